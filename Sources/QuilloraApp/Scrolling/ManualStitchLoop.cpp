/*
 * Runs a loop that books its own next tick: run() forgets what an earlier run left and ticks at
 * once, and a tick passes at most one frame from the stream to the stitch callback. The result
 * either switches the mode at the height limit or goes to showPlace(), which swaps the status text
 * and later puts it back.
 */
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
    m_statusBeforeLost.reset();
    tick();
}

void ManualStitchLoop::showPlace(const ScrollStitchStepResult& result)
{
    const Wording lost(L10nKey::scrollHudLostPlace);
    // The second condition keeps a run of unmatched frames from saving the lost text itself as the
    // one to put back.
    if (result.unmatched && m_hudState.status() != lost) {
        m_statusBeforeLost = m_hudState.status();
        m_hudState.setStatus(lost);
    } else if (result.appendedPixels > 0 && m_statusBeforeLost) {
        // Only what still says the place is lost: a mode chosen meanwhile said its own.
        if (m_hudState.status() == lost)
            m_hudState.setStatus(*m_statusBeforeLost);
        m_statusBeforeLost.reset();
    }
}

void ManualStitchLoop::tick()
{
    // Returning here books no further tick, so the loop stays ended until run() is called again.
    if (!m_frames.checkStream())
        return;
    const Mode mode = m_hudState.mode();
    if (mode == Mode::manualScrolling || mode == Mode::paused) {
        if (std::optional<QImage> frame = m_stream.takeFrame()) {
            const std::optional<ScrollStitchStepResult> result = m_stitch(*frame);
            if (result && result->reachedHeightLimit)
                m_setMode(Mode::reachedLimit);
            else if (result)
                showPlace(*result);
        }
    } else {
        m_stream.drain();
    }
    m_steps.later(50ms, [this] { tick(); });
}

} // namespace quillora
