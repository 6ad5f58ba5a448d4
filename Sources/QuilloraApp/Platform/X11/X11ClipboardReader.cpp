/*
 * Reads the clipboard over an X connection of its own, apart from Qt's. A reader opens a hidden
 * window, asks the owner for its list of targets, then fetches the wanted ones in turn through a
 * single property on that window. Waits for the owner's events share one deadline, and the bytes
 * taken count towards one total. The work runs either on a worker thread while the caller keeps
 * processing events, or directly on the calling thread.
 */
#include "Platform/X11/X11ClipboardReader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <utility>
#include <vector>

#include <poll.h>
#include <xcb/xcb.h>

namespace quillora::X11ClipboardReader {

namespace {

using Wanted = std::function<bool(const QString&)>;

// Closes the connection on every way out of readWithin. A connection that failed to open is still
// an object that has to be released, so it is disconnected too.
struct Connection {
    xcb_connection_t* connection = nullptr;
    ~Connection()
    {
        if (connection)
            xcb_disconnect(connection);
    }
};

// Serves one read: open must succeed before read is called, and the deadline and byte count are
// never reset. The connection is borrowed and must outlive the reader.
class Reader {
public:
    Reader(xcb_connection_t* connection, QDeadlineTimer deadline) : m_connection(connection), m_deadline(deadline) {}

    bool open(int screenNumber)
    {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        const xcb_screen_t* screen = screens.rem > 0 ? screens.data : nullptr;
        if (!screen)
            return false;
        m_window = xcb_generate_id(m_connection);
        // Property events must be selected here, or the pieces of an incremental transfer would
        // arrive unnoticed.
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
        m_clipboard = atom("CLIPBOARD");
        m_targets = atom("TARGETS");
        m_incr = atom("INCR");
        m_property = atom("QUILLORA_CLIPBOARD_READ");
        return m_clipboard && m_targets && m_incr && m_property;
    }

    // The complete flag turns true only at the end. A failure midway returns the formats found and
    // the data read so far, marked incomplete. A refused target list counts as empty, which gives
    // a complete snapshot without formats.
    ClipboardSnapshot read(const Wanted& wanted)
    {
        ClipboardSnapshot snapshot{{}, {}, false};
        const std::optional<QByteArray> targets = convert(m_targets);
        if (!targets)
            return snapshot;
        const auto* atoms = reinterpret_cast<const xcb_atom_t*>(targets->constData());
        const qsizetype count = targets->size() / qsizetype(sizeof(xcb_atom_t));
        // All the name requests go out before the first reply is read, which saves a round trip
        // for each target.
        std::vector<xcb_get_atom_name_cookie_t> cookies;
        for (qsizetype i = 0; i < count; ++i)
            cookies.push_back(xcb_get_atom_name(m_connection, atoms[i]));
        std::vector<std::pair<QString, xcb_atom_t>> offered;
        for (qsizetype i = 0; i < count; ++i) {
            xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(m_connection, cookies[std::size_t(i)], nullptr);
            if (!reply)
                continue;
            const QString name = QString::fromUtf8(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
            std::free(reply);
            // If a name appears twice, only its first atom is kept, so no format is fetched again.
            if (!snapshot.formats.contains(name)) {
                snapshot.formats.append(name);
                offered.emplace_back(name, atoms[i]);
            }
        }
        for (const auto& [name, target] : offered) {
            if (!wanted(name))
                continue;
            const std::optional<QByteArray> bytes = convert(target);
            if (!bytes)
                return snapshot;
            snapshot.read.add(name, *bytes);
        }
        snapshot.complete = true;
        return snapshot;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    // The next event that matches, or none once the deadline passes or the connection fails.
    template <typename Matches>
    xcb_generic_event_t* waitFor(Matches matches)
    {
        for (;;) {
            // Events that do not match are freed and lost, so a caller can wait only for something
            // that has yet to be read from the queue.
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                if (matches(event))
                    return event;
                std::free(event);
            }
            if (xcb_connection_has_error(m_connection) || m_deadline.hasExpired())
                return nullptr;
            // The minimum of 1 ms also keeps a negative remaining time, which poll would take as
            // waiting without end, from reaching it.
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&descriptor, 1, int(std::max<qint64>(1, m_deadline.remainingTime())));
        }
    }

    // Takes the property off our window, deleting it; none when it is gone or too large.
    std::optional<std::pair<xcb_atom_t, QByteArray>> takeProperty()
    {
        // The length is in units of 4 bytes, rounded down: with 10 bytes of the allowance left, 2
        // units or 8 bytes are requested. Anything beyond shows up as bytes_after and makes the
        // result none.
        const std::uint32_t longs = std::uint32_t(std::min<qint64>(maximumBytes - m_bytes, 1 << 28) / 4);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, longs),
            nullptr);
        if (!reply)
            return std::nullopt;
        const bool whole = reply->bytes_after == 0;
        const QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        const xcb_atom_t type = reply->type;
        std::free(reply);
        // Adds up over every property taken, the target list and incremental pieces included, so
        // the maximum holds for the whole read and not for each format.
        m_bytes += bytes.size();
        if (!whole || m_bytes > maximumBytes)
            return std::nullopt;
        return std::pair{type, bytes};
    }

    // None means failure: deadline passed, connection lost or too much data. An empty array means
    // that the owner refused the target or had nothing in it. Callers rely on the difference,
    // since only the first ends the read.
    std::optional<QByteArray> convert(xcb_atom_t target)
    {
        xcb_convert_selection(m_connection, m_window, m_clipboard, target, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        // Matching the window alone is enough because conversions run one at a time and a failed
        // one ends the read, so no late answer can be taken for the next target's.
        xcb_generic_event_t* event = waitFor([this](xcb_generic_event_t* e) {
            return (e->response_type & 0x7f) == XCB_SELECTION_NOTIFY
                   && reinterpret_cast<xcb_selection_notify_event_t*>(e)->requestor == m_window;
        });
        if (!event)
            return std::nullopt;
        const xcb_atom_t property = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property;
        std::free(event);
        if (property == XCB_ATOM_NONE)
            return QByteArray();
        std::optional<std::pair<xcb_atom_t, QByteArray>> first = takeProperty();
        xcb_flush(m_connection);
        if (!first)
            return std::nullopt;
        // For an incremental transfer the first value is not data. Taking it deleted the property,
        // which tells the owner to begin.
        if (first->first != m_incr)
            return first->second;
        // Incremental: the owner writes one piece after another, each after we took the last;
        // an empty piece ends it.
        QByteArray whole;
        for (;;) {
            // Our own deletions raise property events too, so only new values count. The event for
            // the first write came before the selection answer and was dropped while waiting for
            // that.
            xcb_generic_event_t* piece = waitFor([this](xcb_generic_event_t* e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(e);
                return notify->window == m_window && notify->atom == m_property
                       && notify->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!piece)
                return std::nullopt;
            std::free(piece);
            const std::optional<std::pair<xcb_atom_t, QByteArray>> next = takeProperty();
            // Sends on anything still buffered before the next wait, which only listens.
            xcb_flush(m_connection);
            if (!next)
                return std::nullopt;
            if (next->second.isEmpty())
                return whole;
            whole += next->second;
        }
    }

    xcb_connection_t* m_connection;
    QDeadlineTimer m_deadline;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = XCB_ATOM_NONE;
    xcb_atom_t m_targets = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    qint64 m_bytes = 0;
};

// Touches no state outside its own connection, which lets it run on any thread. The connection is
// declared before the reader and so is closed after it.
ClipboardSnapshot readWithin(const Wanted& wanted, QDeadlineTimer deadline)
{
    int screenNumber = 0;
    Connection connection{xcb_connect(nullptr, &screenNumber)};
    if (xcb_connection_has_error(connection.connection))
        return {{}, {}, false};
    Reader reader(connection.connection, deadline);
    if (!reader.open(screenNumber))
        return {{}, {}, false};
    return reader.read(wanted);
}

} // namespace

// The filter is copied into the task and called on the worker thread, so it must not depend on the
// caller's thread. An exception thrown there comes out of the final get.
ClipboardSnapshot read(const Wanted& wanted, std::chrono::milliseconds limit)
{
    // Fixed before the thread starts, so the time it takes to start counts as well.
    const QDeadlineTimer deadline(limit);
    std::future<ClipboardSnapshot> reading = std::async(std::launch::async, readWithin, wanted, deadline);
    // Timers, sockets and painting go on meanwhile; user input waits for the answer.
    while (reading.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        // Rests up to 10 ms when no events are pending, so the loop does not spin, yet wakes as
        // soon as the result is there.
        reading.wait_for(std::chrono::milliseconds(10));
    }
    return reading.get();
}

// Runs everything, the filter included, on the calling thread, and processes no Qt events there
// until it returns.
ClipboardSnapshot readBlocking(const Wanted& wanted, std::chrono::milliseconds limit)
{
    return readWithin(wanted, QDeadlineTimer(limit));
}

} // namespace quillora::X11ClipboardReader
