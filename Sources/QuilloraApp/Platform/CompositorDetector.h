#pragma once

struct xcb_connection_t;

namespace quillora {

// Whether a compositing manager runs (someone owns _NET_WM_CM_S<screen>): translucent panels
// and window pixmaps need one.
class CompositorDetector {
public:
    virtual ~CompositorDetector() = default;
    virtual bool isCompositing() const = 0;
};

class X11CompositorDetector final : public CompositorDetector {
public:
    explicit X11CompositorDetector(xcb_connection_t* connection = nullptr);
    bool isCompositing() const override;

private:
    xcb_connection_t* m_connection;
};

} // namespace quillora
