#pragma once

#include "Platform/DisplaySource.h"
#include "Platform/SyntheticScroller.h"

struct wl_display;
struct wl_proxy;
struct wl_registry;

namespace quillora {

// Wheel steps through a wlroots compositor's zwlr_virtual_pointer_manager_v1, on a connection of
// our own. Wayland lets no client send input to a chosen surface: the step goes to the surface
// under the pointer, so the pointer is moved into the region (an absolute motion over the output
// layout) before the wheel turns, and that surface is the one scrolled. Nor can a client read the
// pointer's position, so it is never known here. Main thread only.
class WaylandSyntheticScroller final : public SyntheticScroller {
public:
    // One wheel click as the compositor's own wheels report it: 15 pixels, one discrete step.
    static constexpr double wheelClickDistance = 15.0;

    explicit WaylandSyntheticScroller(const DisplaySource& displays);
    ~WaylandSyntheticScroller() override;
    WaylandSyntheticScroller(const WaylandSyntheticScroller&) = delete;
    WaylandSyntheticScroller& operator=(const WaylandSyntheticScroller&) = delete;

    bool isAvailable() const override { return m_manager != nullptr; }
    std::optional<QPoint> pointerPosition() const override { return std::nullopt; }
    void movePointer(QPoint rootPixels) override;
    void wheelDown() override;

private:
    // The virtual device exists from the first use on: its arrival gives the seat a pointer,
    // which clients then bind.
    bool ensurePointer();
    static std::uint32_t timestamp();

    const DisplaySource& m_displays;
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_proxy* m_manager = nullptr;
    wl_proxy* m_pointer = nullptr;

    friend struct WaylandSyntheticScrollerEvents;
};

} // namespace quillora
