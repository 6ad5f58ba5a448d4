#pragma once

#include "Platform/WindowListSource.h"

struct xcb_connection_t;

namespace quillora {

// The EWMH client list of the window manager (front to back), or the root's children when no
// window manager runs. Window pixels come from XComposite only while a compositor runs:
// without one a window's pixmap is not kept off screen.
class X11WindowList final : public WindowListSource {
public:
    explicit X11WindowList(xcb_connection_t* connection = nullptr);

    std::vector<WindowRecord> windows() override;
    std::optional<QImage> windowPixels(std::uint32_t id) override;

private:
    xcb_connection_t* m_connection;
};

} // namespace quillora
