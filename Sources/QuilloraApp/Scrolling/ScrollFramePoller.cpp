/*
 * Waits for frames without blocking: a poll either settles the wait or books the next one on the
 * caller's ScrollLoopSteps, so restarting those steps drops the wait without calling done.
 */
#include "Scrolling/ScrollFramePoller.h"

#include "Platform/RegionFrameStream.h"
#include "Scrolling/ScrollSession.h"
#include "Support/Scheduler.h"

#include <memory>

namespace quillora {

using namespace std::chrono_literals;

ScrollFramePoller::ScrollFramePoller(RegionFrameStream& stream, ScrollSession& session, std::function<void()> ended)
    : m_stream(stream)
    , m_scheduler(session.scheduler())
    , m_firstFrameSteps(session)
    , m_ended(std::move(ended))
{
}

Expected<void> ScrollFramePoller::start(const QRect& regionPixels, FrameDone firstFrame)
{
    // Set before the first poll, which runs inside this call and may already hand over a frame; a
    // failed start leaves it set until reset().
    m_started = true;
    if (Expected<void> started = m_stream.start(regionPixels); !started)
        return started;
    m_firstFrameSteps.restart();
    waitForFrame(m_firstFrameSteps, 800ms, std::move(firstFrame));
    return {};
}

void ScrollFramePoller::reset()
{
    m_started = false;
    m_firstFrameSteps.restart();
}

bool ScrollFramePoller::checkStream()
{
    if (m_stream.isRunning())
        return true;
    if (m_ended)
        m_ended();
    return false;
}

void ScrollFramePoller::waitForFrame(ScrollLoopSteps& steps, std::chrono::milliseconds timeout, FrameDone done)
{
    const auto deadline = m_scheduler.now() + timeout;
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [this, &steps, deadline, done = std::move(done), weakPoll = std::weak_ptr(poll)] {
        if (!checkStream())
            return;
        // Tested before a frame is taken: with 800 ms, polls come at 0, 35, up to 770 ms at the
        // earliest, and the one at 805 gives up even if a frame is ready.
        if (m_scheduler.now() >= deadline) {
            done(std::nullopt);
            return;
        }
        if (std::optional<QImage> frame = m_stream.takeFrame()) {
            done(std::move(frame));
            return;
        }
        // Capturing the shared pointer itself would make the function own itself and never be
        // freed.
        if (auto next = weakPoll.lock())
            steps.later(35ms, [next] { (*next)(); });
    };
    // The first poll holds the chain; each scheduled poll holds the next.
    (*poll)();
}

} // namespace quillora
