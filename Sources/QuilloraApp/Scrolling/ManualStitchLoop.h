#pragma once

#include "Capture/ScrollStitchStepResult.h"
#include "Scrolling/ScrollLoopSteps.h"
#include "Scrolling/ScrollingHUDState.h"

#include <QImage>

#include <functional>
#include <optional>

namespace quillora {

class RegionFrameStream;
class ScrollFramePoller;
class ScrollSession;

// Manual and paused modes: every 50 ms the newest frame of the user's own scrolling is stitched.
// A frame that moved past what the stitched part shows makes the panel say the place is lost
// until a frame is added again. At the height limit frames are dropped and the panel says so
// until the user finishes; in other modes they are drained. Main thread only.
class ManualStitchLoop final {
public:
    using Stitch = std::function<std::optional<ScrollStitchStepResult>(const QImage&)>;
    using SetMode = std::function<void(ScrollingHUDState::Mode)>;

    ManualStitchLoop(ScrollSession& session, RegionFrameStream& stream, ScrollFramePoller& frames,
                     ScrollingHUDState& hudState, Stitch stitch, SetMode setMode);

    void run();
    // Drops every step of the running loop.
    void stop() { m_steps.restart(); }

private:
    void tick();
    void showPlace(const ScrollStitchStepResult& result);

    RegionFrameStream& m_stream;
    ScrollFramePoller& m_frames;
    ScrollingHUDState& m_hudState;
    Stitch m_stitch;
    SetMode m_setMode;
    ScrollLoopSteps m_steps;
    // What the panel said before it said the place was lost.
    std::optional<Wording> m_statusBeforeLost;
};

} // namespace quillora
