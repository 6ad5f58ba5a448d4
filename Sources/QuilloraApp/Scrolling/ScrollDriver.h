#pragma once

#include "Support/Scheduler.h"

#include <QObject>
#include <QPoint>
#include <QRect>

#include <chrono>
#include <functional>
#include <optional>

namespace quillora {

class SyntheticScroller;

// Auto-scrolling of the program under a capture region: steps of a few wheel clicks, 18 ms
// apart. A wheel click goes to the window under the pointer, so the pointer is put back at the
// region's centre before a click whenever it is elsewhere; only over the heads-up panel is it
// left alone, and nothing is scrolled while it rests there. All delays go through the
// scheduler; main thread only.
class ScrollDriver final : public QObject {
public:
    enum class StepOutcome {
        scrolled, // every click was sent
        pointerOverPanel, // the pointer rests over the heads-up panel: nothing (more) was sent
        unavailable, // no synthetic input in this session
        cancelled, // cancel() or a new begin() came first
    };
    using StepDone = std::function<void(StepOutcome outcome, int clicksSent)>;

    static constexpr std::chrono::milliseconds clickInterval{18};

    ScrollDriver(SyntheticScroller& scroller, Scheduler& scheduler);

    bool isAvailable() const;
    // Takes the region, the heads-up panel and the region's screen (desktop device pixels)
    // and moves the pointer to the region's centre.
    void begin(const QRect& region, const QRect& panel = {}, const QRect& screen = {});
    // Also asked before each click: where the pointer's position cannot be read (Wayland), the
    // panel itself knows the pointer rests over it.
    void setPanelHovered(std::function<bool()> hovered) { m_panelHovered = std::move(hovered); }
    // Sends clicks wheel clicks down, the first at once; done is called once, on the main thread.
    // A step asked for while one runs cancels that one first.
    void step(int clicks, StepDone done);
    // Drops the running step (its done reports cancelled); later clicks are never sent.
    void cancel();
    bool isStepping() const { return m_done != nullptr; }

    // Clicks for a step of about stepPixels, given how far one click moved the content
    // (at least one click).
    static int clicksForStep(int stepPixels, int pixelsPerClick);

private:
    void click(quint64 generation);
    void finish(StepOutcome outcome);
    void park();

    SyntheticScroller& m_scroller;
    Scheduler& m_scheduler;
    QRect m_region;
    QRect m_panel;
    // Where the pointer waits between steps when its position cannot be read (Wayland): beside
    // the region and off the heads-up panel, so that a pointer the compositor draws into its
    // pictures stays out of the frames and pauses nothing; none when the screen has no room.
    std::optional<QPoint> m_park;
    std::function<bool()> m_panelHovered;
    // Every begin, step and cancel opens a new generation; a scheduled click of an older one
    // does nothing.
    quint64 m_generation = 0;
    Scheduler::TaskId m_pending = Scheduler::noTask;
    StepDone m_done;
    int m_clicksLeft = 0;
    int m_clicksSent = 0;
};

} // namespace quillora
