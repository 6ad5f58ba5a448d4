#include "Platform/Common/PacedRegionStream.h"

#include <algorithm>
#include <chrono>

namespace quillora {

PacedRegionStream::~PacedRegionStream()
{
    stop();
}

void PacedRegionStream::launch(Grab grab)
{
    {
        const std::lock_guard guard(m_lock);
        m_stopRequested = false;
        m_failure.reset();
    }
    const NewestFrameSlot::Generation generation = m_slot.beginGeneration();
    m_running = true;
    m_thread = std::thread(&PacedRegionStream::run, this, std::move(grab), generation);
}

void PacedRegionStream::stop()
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

std::optional<Error> PacedRegionStream::failure() const
{
    const std::lock_guard guard(m_lock);
    return m_failure;
}

void PacedRegionStream::run(Grab grab, NewestFrameSlot::Generation generation)
{
    // The wait between frames is cut short by stop().
    constexpr auto interval = std::chrono::milliseconds(1000 / framesPerSecond);
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        Expected<QImage> frame = grab();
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
    grab = nullptr;
    m_running = false;
}

} // namespace quillora
