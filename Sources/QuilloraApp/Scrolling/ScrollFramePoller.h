#pragma once

#include "Scrolling/ScrollLoopSteps.h"
#include "Support/Expected.h"

#include <QImage>
#include <QRect>

#include <chrono>
#include <functional>
#include <optional>

namespace quillora {

class RegionFrameStream;
class Scheduler;
class ScrollSession;

// The region's stream as the loops read it: started once per capture, then polled every 35 ms
// for a frame until one comes or the time is up. A stream that stopped by itself ends the poll
// and is reported through the ended callback instead. Main thread only.
class ScrollFramePoller final {
public:
    using FrameDone = std::function<void(std::optional<QImage>)>;

    // ended: called whenever a poll finds the stream stopped.
    ScrollFramePoller(RegionFrameStream& stream, ScrollSession& session, std::function<void()> ended);

    // Starts the stream over the region, then hands its first frame (none after 800 ms) to
    // firstFrame, unless a loop starts or the session ends first.
    [[nodiscard]] Expected<void> start(const QRect& regionPixels, FrameDone firstFrame);
    // Since start(): a loop may run.
    bool isStarted() const { return m_started; }
    // Drops the wait for the first frame.
    void dropFirstFrame() { m_firstFrameSteps.restart(); }
    // Forgets the start, for the next session.
    void reset();

    // False, after reporting it ended: the stream has stopped.
    bool checkStream();
    // Polls on the loop's steps, so a replaced loop stops polling.
    void waitForFrame(ScrollLoopSteps& steps, std::chrono::milliseconds timeout, FrameDone done);

private:
    RegionFrameStream& m_stream;
    Scheduler& m_scheduler;
    ScrollLoopSteps m_firstFrameSteps;
    std::function<void()> m_ended;
    bool m_started = false;
};

} // namespace quillora
