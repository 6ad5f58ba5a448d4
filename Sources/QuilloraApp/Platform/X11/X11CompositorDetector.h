#pragma once

#include "Platform/CompositorDetector.h"

struct xcb_connection_t;

namespace quillora {

// On X11 a compositing manager owns the selection _NET_WM_CM_S<screen>.
class X11CompositorDetector final : public CompositorDetector {
public:
    explicit X11CompositorDetector(xcb_connection_t* connection = nullptr);
    bool isCompositing() const override;

private:
    xcb_connection_t* m_connection;
};

} // namespace quillora
