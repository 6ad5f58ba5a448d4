/*
 * Sets up panels that stay above other windows without taking focus, and places them. configure()
 * belongs before the first show, because the window manager reads the desktop properties when the
 * window is mapped. Positioning goes through Qt, and through sway's IPC as well when the session
 * has a sway socket.
 */
#include "Platform/FloatingPanel.h"

#include "Platform/Wayland/SwayIpc.h"
#include "Platform/Wayland/SwayPanelMover.h"
#include "Platform/Wayland/SwayTree.h"
#include "Platform/X11/X11Atoms.h"
#include "Platform/X11/X11Connection.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QWidget>

#include <xcb/xcb.h>

namespace quillora::FloatingPanel {

namespace {

// Asks for every desktop before the window is mapped, the way the window manager reads it then:
// desktop 0xFFFFFFFF and the sticky state. Qt keeps state atoms it finds when it maps the window.
void stickToAllDesktops(QWidget* panel)
{
    // Without an X connection there are no window properties to set.
    xcb_connection_t* connection = X11Connection::application();
    if (connection == nullptr)
        return;
    // winId() creates the native window if there is none yet, which gives the properties a window
    // to sit on before the show.
    const auto window = static_cast<xcb_window_t>(panel->winId());
    const std::uint32_t allDesktops = 0xFFFFFFFFu;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, X11Atoms::atom(connection, "_NET_WM_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    const std::uint32_t sticky = X11Atoms::atom(connection, "_NET_WM_STATE_STICKY");
    // Appended rather than replaced, so that state atoms already on the window survive.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, X11Atoms::atom(connection, "_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 1, &sticky);
    xcb_flush(connection);
}

} // namespace

void configure(QWidget* panel, const Options& options)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                            | Qt::NoDropShadowWindowHint;
    if (options.overrideRedirect) {
        flags |= Qt::X11BypassWindowManagerHint;
    }
    if (options.transparentForInput) {
        flags |= Qt::WindowTransparentForInput;
        panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    panel->setWindowFlags(flags);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_TranslucentBackground, options.translucent);
    panel->setFocusPolicy(Qt::NoFocus);
    // Comes last because winId() may create the native window, which must already have its flags
    // and translucency. An override-redirect window is skipped: no window manager handles it, so
    // none would read the request.
    if (options.allDesktops && !options.overrideRedirect)
        stickToAllDesktops(panel);
}

void setFixedGeometry(QWidget* panel, const QRect& geometry)
{
    panel->setFixedSize(geometry.size());
    panel->setGeometry(geometry);
    // Wayland ignores a client's position: sway's IPC moves the panel there instead.
    if (!SwayIpc::sessionSocket().isEmpty()) {
        SwayPanelMover::place(panel, geometry.topLeft());
    }
}

bool moveUnderPointer(const QWidget* panel)
{
    const QString sway = SwayIpc::sessionSocket();
    // True tells a caller that retries on false that there is nothing to wait for.
    if (sway.isEmpty())
        return true;
    const std::optional<QJsonDocument> tree = SwayIpc::ask(sway, SwayIpc::getTree);
    // The panel is recognised by process id and size, so its size must be settled by now. A failed
    // tree request counts as not mapped yet.
    const std::optional<SwayTree::FloatingWindow> window =
        tree ? SwayTree::newestFloatingWindow(tree->object(), QCoreApplication::applicationPid(), panel->size())
             : std::nullopt;
    if (!window)
        return false;
    (void)SwayIpc::ask(sway, SwayIpc::runCommand,
                       QStringLiteral("[con_id=%1] border none, move position cursor").arg(window->id).toUtf8());
    // The command's answer is ignored: true means the move was requested.
    return true;
}

std::optional<std::uint32_t> windowNumber(const QWidget* panel)
{
    // The created test comes before winId(), which would otherwise make a native window as a side
    // effect of asking.
    if (panel == nullptr || !panel->isVisible() || !panel->testAttribute(Qt::WA_WState_Created)) {
        return std::nullopt;
    }
    const auto id = static_cast<std::uint32_t>(panel->winId());
    return id > 0 ? std::optional(id) : std::nullopt;
}

} // namespace quillora::FloatingPanel
