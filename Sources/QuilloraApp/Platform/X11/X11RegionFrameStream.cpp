#include "Platform/X11/X11RegionFrameStream.h"

#include "Platform/X11/X11RegionGrabber.h"

#include <algorithm>
#include <chrono>

namespace quillora {

X11RegionFrameStream::~X11RegionFrameStream()
{
    stop();
}

Expected<void> X11RegionFrameStream::start(const QRect& rootPixels)
{
    stop();
    // Opened here so that a region off screen or a missing server is an error of the start.
    Expected<std::unique_ptr<X11RegionGrabber>> grabber = X11RegionGrabber::open(rootPixels);
    if (!grabber)
        return grabber.error();
    {
        const std::lock_guard guard(m_lock);
        m_stopRequested = false;
        m_failure.reset();
    }
    const NewestFrameSlot::Generation generation = m_slot.beginGeneration();
    m_running = true;
    m_thread = std::thread(&X11RegionFrameStream::run, this, std::move(*grabber), generation);
    return {};
}

void X11RegionFrameStream::stop()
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

std::optional<Error> X11RegionFrameStream::failure() const
{
    const std::lock_guard guard(m_lock);
    return m_failure;
}

void X11RegionFrameStream::run(std::unique_ptr<X11RegionGrabber> grabber, NewestFrameSlot::Generation generation)
{
    // The stream paces itself: a frame every 50 ms at most, the wait cut short by stop().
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
        // Offered without the stream's lock held; stop() opens a new generation after joining,
        // so a frame that lands here during a stop is dropped.
        m_slot.offer(std::move(*frame), generation);
        next = std::max(next + interval, std::chrono::steady_clock::now());
        std::unique_lock lock(m_lock);
        if (m_wake.wait_until(lock, next, [this] { return m_stopRequested; }))
            break;
    }
    m_running = false;
}

} // namespace quillora
