/*
 * Scrolls by sending wheel clicks one at a time through the scheduler. begin() stores the areas,
 * step() stores the count and callback, and click() sends one click and schedules itself again.
 * However a step ends, finish() reports the outcome with the clicks sent so far.
 */
#include "Scrolling/ScrollDriver.h"

#include "Platform/SyntheticScroller.h"

#include <algorithm>

namespace quillora {

ScrollDriver::ScrollDriver(SyntheticScroller& scroller, Scheduler& scheduler)
    : m_scroller(scroller)
    , m_scheduler(scheduler)
{
}

bool ScrollDriver::isAvailable() const
{
    return m_scroller.isAvailable();
}

void ScrollDriver::begin(const QRect& region, const QRect& panel, const QRect& screen)
{
    constexpr int parkDistance = 48;
    cancel();
    m_region = region;
    m_panel = panel;
    m_park.reset();
    // Beside the region, never on the heads-up panel: a pointer resting there pauses every step.
    const QPoint beside[] = {
        QPoint(region.right() + parkDistance, region.center().y()),
        QPoint(region.left() - parkDistance, region.center().y()),
        QPoint(region.center().x(), region.bottom() + parkDistance),
        QPoint(region.center().x(), region.top() - parkDistance),
    };
    // The first point that fits wins, in the order right, left, below, above. An empty screen
    // contains no point, so the pointer is then never parked.
    for (const QPoint& point : beside) {
        if (screen.contains(point) && !panel.contains(point)) {
            m_park = point;
            break;
        }
    }
    if (m_scroller.isAvailable() && !region.isEmpty()) {
        m_scroller.movePointer(region.center());
        park();
    }
}

void ScrollDriver::park()
{
    if (m_park && !m_scroller.pointerPosition())
        m_scroller.movePointer(*m_park);
}

void ScrollDriver::step(int clicks, StepDone done)
{
    cancel();
    m_done = std::move(done);
    // A count of zero or less ends as scrolled inside this call, so done may run before step()
    // returns.
    m_clicksLeft = std::max(clicks, 0);
    m_clicksSent = 0;
    if (!m_scroller.isAvailable()) {
        finish(StepOutcome::unavailable);
        return;
    }
    click(m_generation);
}

void ScrollDriver::cancel()
{
    ++m_generation;
    m_scheduler.cancel(m_pending);
    m_pending = Scheduler::noTask;
    if (m_done)
        finish(StepOutcome::cancelled);
}

void ScrollDriver::click(quint64 generation)
{
    m_pending = Scheduler::noTask;
    if (generation != m_generation)
        return;
    // Checked one interval after the last click, so three clicks go out at 0, 18 and 36 ms and
    // done follows at about 54 ms.
    if (m_clicksLeft == 0) {
        park();
        finish(StepOutcome::scrolled);
        return;
    }
    const std::optional<QPoint> pointer = m_scroller.pointerPosition();
    if ((pointer && m_panel.contains(*pointer)) || (m_panelHovered && m_panelHovered())) {
        finish(StepOutcome::pointerOverPanel);
        return;
    }
    if (!pointer || !m_region.contains(*pointer))
        m_scroller.movePointer(m_region.center());
    m_scroller.wheelDown();
    --m_clicksLeft;
    ++m_clicksSent;
    m_pending = m_scheduler.schedule(clickInterval, this, [this, generation] { click(generation); });
}

void ScrollDriver::finish(StepOutcome outcome)
{
    // Moved out before the call, so done may start the next step without that step cancelling this
    // one.
    StepDone done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(outcome, m_clicksSent);
}

int ScrollDriver::clicksForStep(int stepPixels, int pixelsPerClick)
{
    // Rounds down: 500 pixels at 120 a click gives 4. A pixelsPerClick of zero counts as 1, which
    // avoids dividing by zero.
    return std::max(1, stepPixels / std::max(1, pixelsPerClick));
}

} // namespace quillora
