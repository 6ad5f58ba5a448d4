/*
 * Asks a running clipboard manager to save the clipboard, then calls back once so that the caller
 * can go on. The request is made from a hidden window whose id also marks a hand-over in progress.
 * From there a native event filter watches the manager's traffic, and the answer or either of two
 * timers leads to the same finishing step.
 */
#include "Platform/X11/X11ClipboardHandOver.h"

#include "Platform/X11/X11Atoms.h"
#include "Platform/X11/X11Connection.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <utility>

namespace quillora {

X11ClipboardHandOver::X11ClipboardHandOver()
{
    for (auto [timer, interval] : {std::pair{&m_silence, silenceLimit}, std::pair{&m_limit, limit}}) {
        timer->setSingleShot(true);
        timer->setInterval(interval);
        QObject::connect(timer, &QTimer::timeout, [this] { finish(); });
    }
}

X11ClipboardHandOver::~X11ClipboardHandOver()
{
    // A non-zero requestor means that the filter is still installed. A callback still waiting is
    // not run.
    if (m_requestor != 0 && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

void X11ClipboardHandOver::handOver(std::function<void()> done)
{
    xcb_connection_t* connection = X11Connection::application();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // With a hand-over already running, nothing to save or no way to ask, the callback runs at
    // once, before this call returns.
    if (m_requestor != 0 || connection == nullptr || clipboard == nullptr || !clipboard->ownsClipboard()) {
        done();
        return;
    }
    const std::uint32_t manager = X11Atoms::atom(connection, "CLIPBOARD_MANAGER");
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, manager), nullptr);
    const bool managed = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    if (!managed) {
        done();
        return;
    }
    m_done = std::move(done);
    m_requestor = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_requestor, X11Atoms::root(connection), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    QCoreApplication::instance()->installNativeEventFilter(this);
    // No property: the manager saves every target there is.
    xcb_convert_selection(connection, m_requestor, manager, X11Atoms::atom(connection, "SAVE_TARGETS"), XCB_ATOM_NONE,
                          XCB_CURRENT_TIME);
    // No reply is awaited here, so the request must be pushed out of the buffer before the timers
    // start.
    xcb_flush(connection);
    m_silence.start();
    m_limit.start();
}

bool X11ClipboardHandOver::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const int type = event->response_type & 0x7F;
    // The manager fetching a flavour, or taking the next piece of a large one.
    if (type == XCB_SELECTION_REQUEST || type == XCB_PROPERTY_NOTIFY) {
        // Starting a running timer restarts it: a request 100 ms in moves the end of the silence
        // to 250 ms. The overall limit is left alone and still ends the wait.
        m_silence.start();
        return false;
    }
    if (type != XCB_SELECTION_NOTIFY
        || reinterpret_cast<const xcb_selection_notify_event_t*>(event)->requestor != m_requestor) {
        return false;
    }
    // Answered on the event loop's next turn: the filter is not removed from inside itself.
    QMetaObject::invokeMethod(
        &m_limit, [this] { finish(); }, Qt::QueuedConnection);
    return true;
}

void X11ClipboardHandOver::finish()
{
    // A timer can fire while the queued call from the filter is still waiting; whichever comes
    // second finds the requestor cleared and stops here.
    if (m_requestor == 0) {
        return;
    }
    m_silence.stop();
    m_limit.stop();
    QCoreApplication::instance()->removeNativeEventFilter(this);
    if (xcb_connection_t* connection = X11Connection::application()) {
        xcb_destroy_window(connection, m_requestor);
        xcb_flush(connection);
    }
    m_requestor = 0;
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && clipboard->ownsClipboard()) {
        clipboard->clear();
    }
    // The state is reset and the callback moved out before it runs, so it may start another
    // hand-over and store a new callback.
    std::function<void()> done = std::move(m_done);
    m_done = nullptr;
    done();
}

} // namespace quillora
