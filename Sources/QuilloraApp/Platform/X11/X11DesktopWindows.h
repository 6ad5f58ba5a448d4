#pragma once

#include "Platform/DesktopWindows.h"

#include <xcb/xcb.h>

namespace quillora {

// EWMH requests and round trips on Qt's own X connection.
class X11DesktopWindows final : public DesktopWindows {
public:
    explicit X11DesktopWindows(xcb_connection_t* connection) : m_connection(connection) {}

    // _NET_ACTIVE_WINDOW with source 2 (a pager), which most window managers honour despite
    // their focus-stealing prevention.
    bool requestActivation(std::uint32_t window) override;
    // Desktop 0xFFFFFFFF and the sticky state, set before the window is mapped, the way the
    // window manager reads them then; Qt keeps state atoms it finds when it maps the window.
    void stickToAllDesktops(QWidget& panel) override;
    void sync() override;
    bool knowsWindowFrames() const override { return true; }
    // The widget's own geometry can lag behind a panel placed straight through the server.
    std::optional<QRect> windowFrame(std::uint32_t window) const override;
    // From the root's children, which are every top-level window (a window manager's frames
    // too), and the compositing manager's selection.
    bool onlyRootBeneath(const QRect& nativeRect, const std::set<std::uint32_t>& leaving) const override;

private:
    xcb_connection_t* m_connection;
};

} // namespace quillora
