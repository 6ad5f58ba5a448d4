#include "Platform/WindowActivation.h"

#include "Platform/Wayland/SwayIpc.h"
#include "Platform/Wayland/SwayTree.h"
#include "Platform/X11/X11Connection.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace quillora::WindowActivation {

namespace {

void sendActivation(xcb_connection_t* connection, xcb_window_t window)
{
    const char name[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom->atom;
    event.data.data32[0] = 2; // source: pager
    event.data.data32[1] = XCB_CURRENT_TIME;
    std::free(atom);
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

// Until the window is mapped, at 50 ms steps: 2 s in all.
constexpr int swayFocusAttempts = 40;

void focusOverSway(const QString& sway, const QString& title, const QPointer<QWidget>& window, int attemptsLeft)
{
    if (!window || !window->isVisible())
        return;
    if (const std::optional<QJsonDocument> tree = SwayIpc::ask(sway, SwayIpc::getTree)) {
        if (const auto id = SwayTree::windowOf(tree->object(), QCoreApplication::applicationPid(), title)) {
            (void)SwayIpc::ask(sway, SwayIpc::runCommand,
                               QByteArrayLiteral("[con_id=") + QByteArray::number(*id) + "] focus");
            return;
        }
    }
    if (attemptsLeft > 1)
        QTimer::singleShot(50, window, [=] { focusOverSway(sway, title, window, attemptsLeft - 1); });
}

} // namespace

void bringToFront(QWidget& window)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    if (xcb_connection_t* connection = X11Connection::application()) {
        sendActivation(connection, xcb_window_t(window.winId()));
        return;
    }
    // Wayland lets no client raise itself without a token from an input event, which a request
    // from another process (--action) never has: sway's IPC focuses the window instead. A window
    // shown just now is mapped a moment later, and sway does not focus it by itself while a
    // full-screen window of ours (the overlay) is still up: it is focused once it is there.
    const QString sway = SwayIpc::sessionSocket();
    const QString title = window.windowHandle() ? window.windowHandle()->title() : window.windowTitle();
    if (sway.isEmpty() || title.isEmpty())
        return;
    focusOverSway(sway, title, QPointer<QWidget>(&window), swayFocusAttempts);
}

void requestActivation(std::uint32_t window)
{
    if (xcb_connection_t* connection = X11Connection::application())
        sendActivation(connection, xcb_window_t(window));
}

} // namespace quillora::WindowActivation
