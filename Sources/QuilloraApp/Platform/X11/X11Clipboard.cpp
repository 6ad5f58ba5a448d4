#include "Platform/X11/X11Clipboard.h"

#include "Platform/X11/X11Atoms.h"
#include "Platform/X11/X11Connection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <xcb/xcb.h>

#include <cstdlib>

namespace quillora {

namespace {

// Whether the server names a window made on Qt's connection as the CLIPBOARD owner: a window's
// id carries the resource base of the connection that made it.
bool ownedByQt(xcb_connection_t* connection)
{
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, X11Atoms::atom(connection, "CLIPBOARD")), nullptr);
    if (reply == nullptr)
        return false;
    const xcb_window_t owner = reply->owner;
    std::free(reply);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    return owner != XCB_WINDOW_NONE && (owner & ~setup->resource_id_mask) == setup->resource_id_base;
}

} // namespace

X11Clipboard::X11Clipboard(Clipboard& qt) : m_qt(qt) {}

X11Clipboard::~X11Clipboard()
{
    if (m_window == 0)
        return;
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (xcb_connection_t* connection = X11Connection::application()) {
        xcb_destroy_window(connection, m_window);
        xcb_flush(connection);
    }
}

bool X11Clipboard::write(const ClipboardItem& item)
{
    xcb_connection_t* connection = X11Connection::application();
    if (connection == nullptr)
        return m_qt.write(item);
    static_cast<void>(refreshServerTime());
    const bool written = m_qt.write(item);
    return written && ownedByQt(connection);
}

bool X11Clipboard::holdsOwnWrite() const
{
    xcb_connection_t* connection = X11Connection::application();
    return connection != nullptr ? ownedByQt(connection) : m_qt.holdsOwnWrite();
}

bool X11Clipboard::refreshServerTime()
{
    xcb_connection_t* connection = X11Connection::application();
    if (connection == nullptr || QCoreApplication::instance() == nullptr)
        return false;
    if (m_window == 0) {
        m_window = xcb_generate_id(connection);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, X11Atoms::root(connection), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        m_refreshAtom = X11Atoms::atom(connection, "_QUILLORA_TIME");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    m_refreshed = false;
    // Appending nothing changes nothing but still brings a PropertyNotify stamped with the
    // server's time; Qt takes its connection time from that event as it handles it.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, m_window, m_refreshAtom, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection);
    const QDeadlineTimer deadline(refreshLimitMs);
    while (!m_refreshed && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    return m_refreshed;
}

bool X11Clipboard::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window == m_window && notify->atom == m_refreshAtom)
            m_refreshed = true;
    }
    // Qt goes on with the event: that is where its connection takes the time.
    return false;
}

} // namespace quillora
