/*
 * Watches wheel and key presses through a private X connection. Starting connects, checks for
 * XInput 2, notes the XTest devices, selects raw events and only then stores the connection, which
 * also serves as the running flag. From there a socket notifier wakes the reader, which drains the
 * queue, drops synthetic events if so configured, and hands the rest to the base class's report
 * methods.
 */
#include "Platform/X11/X11InputMonitor.h"

#include "Platform/X11/X11KeyCodes.h"
#include "Support/Error.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace quillora {

namespace {

// Replies and events from xcb are malloc'ed and owned by the caller; a null one is never passed to
// free.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The XTest slave devices (named "... XTEST pointer" and "... XTEST keyboard").
QSet<std::uint16_t> xtestDevices(xcb_connection_t* connection)
{
    // Stays empty when the query fails, and then no event is taken for synthetic.
    QSet<std::uint16_t> devices;
    const Reply<xcb_input_xi_query_device_reply_t> reply(
        xcb_input_xi_query_device_reply(connection, xcb_input_xi_query_device(connection, XCB_INPUT_DEVICE_ALL),
                                        nullptr),
        &std::free);
    if (!reply)
        return devices;
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply.get()); it.rem > 0;
         xcb_input_xi_device_info_next(&it)) {
        // The name in the reply has a length but no terminating null, so both are passed.
        const QByteArray name(xcb_input_xi_device_info_name(it.data), xcb_input_xi_device_info_name_length(it.data));
        if (name.contains("XTEST"))
            devices.insert(it.data->deviceid);
    }
    return devices;
}

} // namespace

X11InputMonitor::X11InputMonitor(Synthetic synthetic) : m_synthetic(synthetic) {}

X11InputMonitor::~X11InputMonitor()
{
    stop();
}

Expected<void> X11InputMonitor::start()
{
    // Starting again drops the earlier connection and notifier first, so at most one of each
    // exists.
    stop();
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        // Even a failed xcb_connect returns an object that has to be disconnected.
        xcb_disconnect(connection);
        return Error(ErrorCode::scrollInputNoDisplay, QStringLiteral("cannot connect to the X server"));
    }
    // This reply belongs to xcb's cache and must not be freed, hence the plain pointer.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    // The client's version has to be announced before other XInput 2 requests. From 2.1 on, raw
    // events also arrive during another client's grab.
    const Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr),
        &std::free);
    if (extension == nullptr || !extension->present || !version || version->major_version < 2) {
        xcb_disconnect(connection);
        return Error(ErrorCode::scrollInputNoXInput2, QStringLiteral("the X server has no XInput 2"));
    }
    // The server assigns this opcode, and readEvents() uses it to recognise XInput events among
    // generic ones.
    m_inputOpcode = extension->major_opcode;
    m_xtestDevices = xtestDevices(connection);

    // The request reads the mask words straight after the header, so both sit in one struct; the 1
    // is the count of 32-bit words.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_input_xi_select_events_checked(connection, root, 1, &mask.head));
    if (error != nullptr) {
        std::free(error);
        xcb_disconnect(connection);
        return Error(ErrorCode::scrollInputRefused, QStringLiteral("raw input events refused"));
    }
    m_connection = connection;
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
    // With the notifier as context, destroying it also ends the connection to a lambda that holds
    // this.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
    // Events may already sit in the connection's queue, where the notifier cannot see them.
    readEvents();
    return {};
}

void X11InputMonitor::stop()
{
    // The notifier goes first, as it watches the descriptor that disconnecting closes.
    m_notifier.reset();
    if (m_connection != nullptr) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
}

void X11InputMonitor::readEvents()
{
    // The connection is tested on each pass because a report may lead to stop(), after which
    // polling must not go on.
    while (m_connection != nullptr) {
        const Reply<xcb_generic_event_t> event(xcb_poll_for_event(m_connection), &std::free);
        if (!event)
            return;
        // The top bit only marks events sent by a client, so it is masked off: 0xa3 becomes 0x23,
        // a generic event.
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
            continue;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
        if (generic->extension != m_inputOpcode)
            continue;
        if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
            const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event.get());
            // Events are selected on master devices, so the slave that caused one, such as an
            // XTest device, shows only in sourceid.
            if (m_synthetic == Synthetic::ignore && m_xtestDevices.contains(raw->sourceid))
                continue;
            // X delivers wheel steps as presses of buttons 4 to 7; other buttons are ignored.
            switch (raw->detail) {
            case 4: reportWheel(Wheel::up); break;
            case 5: reportWheel(Wheel::down); break;
            case 6: reportWheel(Wheel::left); break;
            case 7: reportWheel(Wheel::right); break;
            default: break;
            }
        } else if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS) {
            const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event.get());
            if (m_synthetic == Synthetic::ignore && m_xtestDevices.contains(raw->sourceid))
                continue;
            if (const std::optional<Qt::Key> key = X11KeyCodes::key(raw->detail))
                reportKey(*key);
        }
    }
}

} // namespace quillora
