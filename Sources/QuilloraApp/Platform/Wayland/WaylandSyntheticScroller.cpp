/*
 * Turns pointer moves and wheel steps into virtual-pointer requests on a Wayland connection of its
 * own. The constructor binds the manager within one registry round trip, and the pointer object is
 * made by the first move or step and then kept. Both input methods pass through ensurePointer, so
 * with no manager, or after a connection error, they return without sending anything.
 */
#include "Platform/Wayland/WaylandSyntheticScroller.h"

#include "Platform/Common/NativeRegion.h"
#include "Platform/Wayland/WlrProtocols.h"

#include <wayland-client.h>

#include <chrono>
#include <cstring>

namespace quillora {

struct WaylandSyntheticScrollerEvents {
    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
    {
        auto* self = static_cast<WaylandSyntheticScroller*>(data);
        // The null check keeps the first manager announced; binding a second would lose the first
        // proxy without destroying it.
        if (std::strcmp(interface, Wlr::virtualPointerManager.name) == 0 && self->m_manager == nullptr)
            self->m_manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &Wlr::virtualPointerManager, 1));
    }
    static void globalRemove(void*, wl_registry*, std::uint32_t) {}
};

namespace {
const wl_registry_listener registryListener = {WaylandSyntheticScrollerEvents::global,
                                               WaylandSyntheticScrollerEvents::globalRemove};
} // namespace

WaylandSyntheticScroller::WaylandSyntheticScroller(const DisplaySource& displays) : m_displays(displays)
{
    m_display = wl_display_connect(nullptr);
    if (m_display == nullptr)
        return;
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, this);
    // The global events are dispatched inside this round trip, so m_manager has its final value
    // afterwards. On failure the connection is unusable: the proxy is freed without a destroy
    // request, and isAvailable turns false.
    if (wl_display_roundtrip(m_display) < 0 && m_manager != nullptr) {
        wl_proxy_destroy(m_manager);
        m_manager = nullptr;
    }
}

WaylandSyntheticScroller::~WaylandSyntheticScroller()
{
    // Children go before their connection. The destroy requests are only queued, hence the flush
    // before disconnecting.
    if (m_pointer != nullptr) {
        wl_proxy_marshal(m_pointer, Wlr::VirtualPointer::destroy);
        wl_proxy_destroy(m_pointer);
    }
    if (m_manager != nullptr) {
        wl_proxy_marshal(m_manager, Wlr::VirtualPointerManager::destroy);
        wl_proxy_destroy(m_manager);
    }
    if (m_registry != nullptr)
        wl_registry_destroy(m_registry);
    if (m_display != nullptr) {
        wl_display_flush(m_display);
        wl_display_disconnect(m_display);
    }
}

std::uint32_t WaylandSyntheticScroller::timestamp()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the value wraps about every 49.7 days.
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool WaylandSyntheticScroller::ensurePointer()
{
    // A manager implies a display, so testing it first keeps a null display away from
    // wl_display_get_error.
    if (m_manager == nullptr || wl_display_get_error(m_display) != 0)
        return false;
    if (m_pointer == nullptr) {
        // No seat named: the compositor's default one.
        m_pointer = wl_proxy_marshal_constructor(m_manager, Wlr::VirtualPointerManager::createVirtualPointer,
                                                 &Wlr::virtualPointer, nullptr, nullptr);
    }
    return m_pointer != nullptr;
}

void WaylandSyntheticScroller::movePointer(QPoint rootPixels)
{
    if (!ensurePointer())
        return;
    const std::vector<DisplayInfo> displays = m_displays.displays();
    const std::optional<NativeRegion> at = locateNativeRegion(displays, QRect(rootPixels, QSize(1, 1)));
    if (!at)
        return;
    // The layout as the compositor spans it: the union of the outputs' logical rectangles.
    QRect layout;
    for (const DisplayInfo& display : displays)
        layout = layout.united(display.qtFrame());
    // The motion is a position within an extent starting at zero. With outputs spanning x from
    // -1920 to 2560, logical x 100 is sent as 2020 of 4480; unshifted, a negative coordinate would
    // wrap to a huge unsigned one.
    const QPoint point = at->logical.topLeft() - layout.topLeft();
    wl_proxy_marshal(m_pointer, Wlr::VirtualPointer::motionAbsolute, timestamp(), std::uint32_t(point.x()),
                     std::uint32_t(point.y()), std::uint32_t(layout.width()), std::uint32_t(layout.height()));
    wl_proxy_marshal(m_pointer, Wlr::VirtualPointer::frame);
    // Waited for, so the wheel turns where the pointer now is; the round trip also reads what
    // the compositor sent this connection.
    wl_display_roundtrip(m_display);
}

void WaylandSyntheticScroller::wheelDown()
{
    if (!ensurePointer())
        return;
    const std::uint32_t time = timestamp();
    // The frame request groups source and step into one event. The step carries both a distance
    // (15.0, or 3840 in 24.8 fixed point) and one click; positive means down.
    wl_proxy_marshal(m_pointer, Wlr::VirtualPointer::axisSource, Wlr::VirtualPointer::wheelSource);
    wl_proxy_marshal(m_pointer, Wlr::VirtualPointer::axisDiscrete, time, Wlr::VirtualPointer::verticalAxis,
                     wl_fixed_from_double(wheelClickDistance), 1);
    wl_proxy_marshal(m_pointer, Wlr::VirtualPointer::frame);
    wl_display_flush(m_display);
}

} // namespace quillora
