#include "Scrolling/AutoScrollLoop.h"

#include "Localization/L10n.h"
#include "Platform/RegionFrameStream.h"
#include "Scrolling/ScrollCaptureGeometry.h"
#include "Scrolling/ScrollFramePoller.h"
#include "Scrolling/ScrollSession.h"
#include "Scrolling/UserScrollRule.h"
#include "Support/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace quillora {

using namespace std::chrono_literals;
using Mode = ScrollingHUDState::Mode;

AutoScrollLoop::AutoScrollLoop(ScrollSession& session, ScrollDriver& driver, RegionFrameStream& stream,
                               ScrollFramePoller& frames, ScrollingHUDState& hudState, Hooks hooks)
    : m_session(session)
    , m_driver(driver)
    , m_stream(stream)
    , m_frames(frames)
    , m_hudState(hudState)
    , m_hooks(std::move(hooks))
    , m_steps(session)
{
}

void AutoScrollLoop::reset()
{
    m_lastOwnStep.reset();
    m_pixelsPerClick.reset();
    m_wheelMovedPage = false;
}

void AutoScrollLoop::run(const ScrollCaptureGeometry& geometry)
{
    m_steps.restart();
    // A panel over the region's edge leaves fewer rows to step through and to point at.
    m_scaleFactor = geometry.scaleFactor();
    m_frameRows = geometry.uncoveredPixels().height();
    m_driver.begin(geometry.uncoveredPixels(), geometry.panelPixels(), geometry.screenPixels());
    m_steps.later(280ms, [this] {
        m_stream.drain();
        auto begin = [this] {
            m_stalls = 0;
            m_awaitRedraw = false;
            tick();
        };
        if (m_hooks.stitchedSteps() > 1) {
            begin();
            return;
        }
        // A new first frame, taken after the pointer arrived (hover effects, focus rings).
        m_frames.waitForFrame(m_steps, 500ms, [this, begin](std::optional<QImage> frame) {
            if (frame) {
                m_frameRows = frame->height();
                m_hooks.restitch(*frame);
            }
            begin();
        });
    });
}

void AutoScrollLoop::tick()
{
    if (!m_frames.checkStream())
        return;
    if (m_hudState.mode() != Mode::autoScrolling) {
        m_steps.later(80ms, [this] { tick(); });
        return;
    }
    if (m_awaitRedraw) {
        // The last clicks changed nothing on screen yet: a program slow to redraw gets a turn to
        // catch up before more clicks pile up, since a jump past the region cannot be matched.
        m_awaitRedraw = false;
        m_steps.later(260ms, [this] {
            m_frames.waitForFrame(m_steps, 600ms,
                                  [this](std::optional<QImage> frame) { frameAfterStep(std::move(frame), 0); });
        });
        return;
    }
    // Each step leaves close to half the frame for the next one to be matched by.
    const auto stepPixels = std::max(1, int(std::lround(std::min(m_frameRows * 0.55, 520.0 * m_scaleFactor))));
    // One click first: how far a click scrolls is the receiving program's choice.
    const int clicks = m_pixelsPerClick ? ScrollDriver::clicksForStep(stepPixels, *m_pixelsPerClick) : 1;
    m_stream.drain();
    const quint64 loop = m_steps.generation();
    m_driver.step(clicks, [this, loop](ScrollDriver::StepOutcome outcome, int sent) {
        if (loop == m_steps.generation())
            stepDone(outcome, sent);
    });
}

void AutoScrollLoop::stepDone(ScrollDriver::StepOutcome outcome, int clicksSent)
{
    switch (outcome) {
    case ScrollDriver::StepOutcome::cancelled: return;
    case ScrollDriver::StepOutcome::unavailable:
        m_hooks.setMode(Mode::manualScrolling);
        m_hooks.restartLoop();
        return;
    case ScrollDriver::StepOutcome::pointerOverPanel:
        if (clicksSent == 0) {
            // Waiting for the pointer to leave the panel is no stall.
            m_steps.later(100ms, [this] { tick(); });
            return;
        }
        break;
    case ScrollDriver::StepOutcome::scrolled: break;
    }
    if (clicksSent > 0)
        m_lastOwnStep = m_session.scheduler().now();
    m_steps.later(260ms, [this, clicksSent] {
        m_frames.waitForFrame(m_steps, 600ms, [this, clicksSent](std::optional<QImage> frame) {
            frameAfterStep(std::move(frame), clicksSent);
        });
    });
}

void AutoScrollLoop::frameAfterStep(std::optional<QImage> frame, int clicksSent)
{
    // The frames may be cut shorter than the region once a panel the compositor placed over it
    // shows: a step never runs past the rows they keep.
    if (frame)
        m_frameRows = frame->height();
    const std::optional<ScrollStitchStepResult> result = frame ? m_hooks.stitch(*frame) : std::nullopt;
    if (result && result->reachedHeightLimit) {
        m_hooks.setMode(Mode::reachedLimit);
        m_steps.later(650ms, [this] { m_hooks.finish(); });
        return;
    }
    m_awaitRedraw = clicksSent > 0 && !(result && result->frameMoved);
    if (result && result->appendedPixels >= 1) {
        m_stalls = 0;
        m_wheelMovedPage = true;
        // A late frame shows only part of a step's clicks: a click is never taken for shorter
        // than seen before, or the next steps would run past the region and lose their place.
        if (clicksSent > 0)
            m_pixelsPerClick = std::max({1, result->appendedPixels / clicksSent, m_pixelsPerClick.value_or(0)});
    } else {
        ++m_stalls;
    }
    if (m_stalls > 2 && !m_wheelMovedPage) {
        // A page our wheel never moved has no bottom to have reached: the window ignores the
        // wheel (a pager on a terminal's alternate screen), so the user scrolls it, by keys.
        m_hooks.setMode(Mode::manualScrolling);
        m_hudState.setStatus(L10nKey::scrollHudWheelIgnored);
        m_hooks.restartLoop();
        return;
    }
    if (m_stalls > 2) {
        m_hudState.setStatus(L10nKey::scrollHudBottomReached);
        m_steps.later(500ms, [this] { m_hooks.finish(); });
        return;
    }
    quietLook();
}

void AutoScrollLoop::quietLook(bool again)
{
    // A step whose redraw has not shown yet would pass for the user's scrolling.
    if (!m_watchFramesForUser || m_awaitRedraw || !m_lastOwnStep) {
        tick();
        return;
    }
    Scheduler& scheduler = m_session.scheduler();
    const auto settled = (again ? scheduler.now() : *m_lastOwnStep) + UserScrollRule::ownStepSettle;
    const auto wait = std::max(0ms, settled - scheduler.now());
    m_steps.later(wait, [this, &scheduler, again] {
        m_stream.drain();
        m_frames.waitForFrame(m_steps, 150ms, [this, &scheduler, again](std::optional<QImage> frame) {
            if (frame && m_hudState.mode() == Mode::autoScrolling) {
                const std::optional<ScrollStitchStepResult> result = m_hooks.stitch(*frame);
                UserScrollRule::Look look;
                look.mode = m_hudState.mode();
                look.inputMonitor = !m_watchFramesForUser;
                if (m_lastOwnStep)
                    look.sinceOwnStep = scheduler.now() - *m_lastOwnStep;
                look.ownStepShown = !m_awaitRedraw;
                look.rowsRevealed = result ? result->appendedPixels : 0;
                if (result && result->reachedHeightLimit) {
                    m_hooks.setMode(Mode::reachedLimit);
                    m_steps.later(650ms, [this] { m_hooks.finish(); });
                    return;
                }
                if (UserScrollRule::userScrolled(look)) {
                    // A loaded program may draw the rest of our step after the settle: only a
                    // page that moves on in a second look, with no click of ours between, is
                    // the user's scrolling.
                    if (again)
                        switchToManual();
                    else
                        quietLook(true);
                    return;
                }
            }
            tick();
        });
    });
}

void AutoScrollLoop::switchToManual()
{
    m_hooks.setMode(Mode::manualScrolling);
    m_hooks.restartLoop();
}

} // namespace quillora
