#include "Platform/Wayland/WaylandRegionFrameStream.h"

#include "Platform/RegionStreamError.h"
#include "Platform/Wayland/NativeRegion.h"
#include "Platform/Wayland/WaylandRegionGrabber.h"

#include <algorithm>
#include <chrono>

namespace quillora {

WaylandRegionFrameStream::~WaylandRegionFrameStream()
{
    stop();
}

Expected<void> WaylandRegionFrameStream::start(const QRect& rootPixels)
{
    stop();
    const std::optional<NativeRegion> region = locateNativeRegion(m_displays.displays(), rootPixels);
    if (!region)
        return regionStreamError(RegionStreamError::regionOffScreen, QStringLiteral("the region is on no screen"));
    // Opened here so that a missing compositor or a region off its outputs is an error of the start.
    Expected<std::unique_ptr<WaylandRegionGrabber>> grabber = WaylandRegionGrabber::open(region->logical);
    if (!grabber)
        return grabber.error();
    {
        const std::lock_guard guard(m_lock);
        m_stopRequested = false;
        m_failure.reset();
    }
    const NewestFrameSlot::Generation generation = m_slot.beginGeneration();
    m_running = true;
    m_thread = std::thread(&WaylandRegionFrameStream::run, this, std::move(*grabber), generation);
    return {};
}

void WaylandRegionFrameStream::stop()
{
    {
        const std::lock_guard guard(m_lock);
        m_stopRequested = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // Whatever the thread offered before it saw the stop is stale from here on.
    m_slot.beginGeneration();
    const std::lock_guard guard(m_lock);
    m_failure.reset();
}

std::optional<Error> WaylandRegionFrameStream::failure() const
{
    const std::lock_guard guard(m_lock);
    return m_failure;
}

void WaylandRegionFrameStream::run(std::unique_ptr<WaylandRegionGrabber> grabber,
                                   NewestFrameSlot::Generation generation)
{
    // A frame every 50 ms at most, the wait cut short by stop(); the connection closes with the
    // grabber, on this thread.
    constexpr auto interval = std::chrono::milliseconds(1000 / framesPerSecond);
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        Expected<QImage> frame = grabber->grab();
        if (!frame) {
            const std::lock_guard guard(m_lock);
            if (!m_stopRequested)
                m_failure = frame.error();
            break;
        }
        m_slot.offer(std::move(*frame), generation);
        next = std::max(next + interval, std::chrono::steady_clock::now());
        std::unique_lock lock(m_lock);
        if (m_wake.wait_until(lock, next, [this] { return m_stopRequested; }))
            break;
    }
    grabber.reset();
    m_running = false;
}

} // namespace quillora
