#include "Scrolling/ManualStitchLoop.h"

#include "Platform/RegionFrameStream.h"
#include "Scrolling/ScrollFramePoller.h"

namespace quillora {

using namespace std::chrono_literals;
using Mode = ScrollingHUDState::Mode;

ManualStitchLoop::ManualStitchLoop(ScrollSession& session, RegionFrameStream& stream, ScrollFramePoller& frames,
                                   ScrollingHUDState& hudState, Stitch stitch, SetMode setMode)
    : m_stream(stream)
    , m_frames(frames)
    , m_hudState(hudState)
    , m_stitch(std::move(stitch))
    , m_setMode(std::move(setMode))
    , m_steps(session)
{
}

void ManualStitchLoop::run()
{
    m_steps.restart();
    tick();
}

void ManualStitchLoop::tick()
{
    if (!m_frames.checkStream())
        return;
    const Mode mode = m_hudState.mode();
    if (mode == Mode::manualScrolling || mode == Mode::paused) {
        if (std::optional<QImage> frame = m_stream.takeFrame()) {
            const std::optional<ScrollStitchStepResult> result = m_stitch(*frame);
            if (result && result->reachedHeightLimit)
                m_setMode(Mode::reachedLimit);
        }
    } else {
        m_stream.drain();
    }
    m_steps.later(50ms, [this] { tick(); });
}

} // namespace quillora
