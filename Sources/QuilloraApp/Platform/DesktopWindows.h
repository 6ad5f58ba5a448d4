#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <set>

class QWidget;

namespace quillora {

// What the session's window manager does for our own windows beyond what Qt asks of it: X11's
// EWMH requests and server round trips, sway's IPC, or nothing (this base). The session's is
// built with its other backends (BackendLoader::load) and handed to the windows and panels that
// ask. Main thread only.
class DesktopWindows {
public:
    virtual ~DesktopWindows() = default;

    // Asks the window manager, as a pager would, to bring a top-level window forward; false
    // where no such request exists.
    virtual bool requestActivation(std::uint32_t window)
    {
        (void)window;
        return false;
    }
    // Focuses our window with that title where the compositor lets its IPC do it (sway).
    virtual void focusWindowTitled(QWidget& window, const QString& title)
    {
        (void)window;
        (void)title;
    }
    // Keeps a panel on every desktop, asked before it is mapped.
    virtual void stickToAllDesktops(QWidget& panel) { (void)panel; }
    // Moves a panel where the compositor ignores a client's position (sway's IPC, KWin's scripting).
    virtual void placePanel(QWidget& panel, QPoint topLeft)
    {
        (void)panel;
        (void)topLeft;
    }
    // Centres a shown panel on the pointer where only the compositor knows where it is (sway);
    // false while the compositor has not mapped it yet, true once moved, and elsewhere at once.
    virtual bool moveUnderPointer(const QWidget& panel)
    {
        (void)panel;
        return true;
    }
    // Returns once the server has carried out every request sent before.
    virtual void sync() {}
    // Whether the server tells where a window stands (X11; Wayland tells a client nothing).
    virtual bool knowsWindowFrames() const { return false; }
    // Where the server has the window, in root pixels; none when it cannot say.
    virtual std::optional<QRect> windowFrame(std::uint32_t window) const
    {
        (void)window;
        return std::nullopt;
    }
    // Whether, once the listed windows leave the rectangle (root pixels), the server alone paints
    // it: no other window stands there and no compositor runs, so that it is painted as it will
    // stay once the server has answered. False where it cannot say.
    virtual bool onlyRootBeneath(const QRect& nativeRect, const std::set<std::uint32_t>& leaving) const
    {
        (void)nativeRect;
        (void)leaving;
        return false;
    }
    // The pointer as the compositor tells it where Qt's is unknown outside our windows (sway's
    // focused output); `qtPointer` where it tells nothing.
    virtual QPoint pointer(QPoint qtPointer) const { return qtPointer; }
};

} // namespace quillora
