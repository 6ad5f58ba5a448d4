// Auto-scroll steps on the manual clock with fake synthetic input.
#include "Scrolling/ScrollDriver.h"

#include "Support/FakeSyntheticScroller.h"
#include "Support/ManualScheduler.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace quillora;
using namespace quillora::test;
using namespace std::chrono_literals;
using Outcome = ScrollDriver::StepOutcome;

namespace {

// Drives ScrollDriver by hand: the fake scroller records pointer moves and clicks, time passes
// only through scheduler.advance, and each finished step adds its outcome and the clicks it sent
// to a list. A test calls begin first, which sets the region, then step, and reads the three
// records between advances. The driver is built from the scroller and the scheduler, so both are
// declared before it and outlive it. The callback from record() points back at the fixture, which
// must stay in place while a step is pending.
struct Fixture {
    FakeSyntheticScroller scroller;
    ManualScheduler scheduler;
    ScrollDriver driver{scroller, scheduler};
    std::vector<std::pair<Outcome, int>> outcomes;

    ScrollDriver::StepDone record()
    {
        return [this](Outcome outcome, int clicks) { outcomes.emplace_back(outcome, clicks); };
    }
};

const QRect region(100, 200, 400, 300);
// The panel starts 14 to the right of the region, so its centre (635, 409) is outside the region.
const QRect panel(514, 250, 244, 320);

} // namespace

TEST(ScrollDriver, BeginPutsThePointerAtTheRegionsCentre)
{
    Fixture f;
    f.driver.begin(region);
    ASSERT_EQ(f.scroller.moves.size(), 1);
    EXPECT_EQ(f.scroller.moves.front(), region.center());
}

TEST(ScrollDriver, AStepSendsItsClicks18MsApart)
{
    Fixture f;
    f.driver.begin(region);
    f.driver.step(3, f.record());
    EXPECT_EQ(f.scroller.clicks, 1) << "the first click goes at once";
    f.scheduler.advance(17ms);
    EXPECT_EQ(f.scroller.clicks, 1);
    f.scheduler.advance(1ms);
    EXPECT_EQ(f.scroller.clicks, 2);
    f.scheduler.advance(18ms);
    EXPECT_EQ(f.scroller.clicks, 3);
    // The step is not over with its last click. The outcome comes one interval later, at 54 ms,
    // after clicks at 0, 18 and 36 ms.
    EXPECT_TRUE(f.outcomes.empty());
    f.scheduler.advance(18ms);
    ASSERT_EQ(f.outcomes.size(), 1u);
    EXPECT_EQ(f.outcomes.front(), std::make_pair(Outcome::scrolled, 3));
    EXPECT_FALSE(f.driver.isStepping());
    // A timer left behind could send a click after the step was reported as done.
    EXPECT_EQ(f.scheduler.pendingCount(), 0);
}

TEST(ScrollDriver, OnlyThePanelUnderThePointerPausesScrolling)
{
    Fixture f;
    f.driver.begin(region, panel);
    // The user takes the mouse elsewhere mid-step: it is put back in the region before the next
    // click, which would otherwise land in whatever window lies under it.
    f.driver.step(3, f.record());
    f.scroller.pointer = QPoint(50, 50);
    f.scheduler.advance(18ms);
    // The first move came from begin, the second is the return to the centre.
    ASSERT_EQ(f.scroller.moves.size(), 2);
    EXPECT_EQ(f.scroller.moves.back(), region.center());
    EXPECT_EQ(f.scroller.clicks, 2);
    // A pointer the user left inside the region stays where it is.
    f.scroller.pointer = QPoint(120, 480);
    f.scheduler.advance(36ms);
    EXPECT_EQ(f.outcomes.back(), std::make_pair(Outcome::scrolled, 3));
    EXPECT_EQ(f.scroller.moves.size(), 2);

    // Over the heads-up panel the rest of the step is not sent, nor is the next one, and the
    // pointer is left there.
    f.driver.step(4, f.record());
    f.scroller.pointer = panel.center();
    f.scheduler.advance(18ms);
    // The number counts clicks really sent: one went out at once, before the pointer reached the
    // panel. The next step finds it there already and reports 0 without waiting for the clock.
    EXPECT_EQ(f.outcomes.back(), std::make_pair(Outcome::pointerOverPanel, 1));
    f.driver.step(4, f.record());
    EXPECT_EQ(f.outcomes.back(), std::make_pair(Outcome::pointerOverPanel, 0));
    EXPECT_EQ(f.scroller.clicks, 4);
    EXPECT_EQ(f.scroller.moves.size(), 2);
}

TEST(ScrollDriver, CancelAndANewStepDropTheClicksStillToCome)
{
    Fixture f;
    f.driver.begin(region);
    f.driver.step(5, f.record());
    f.driver.cancel();
    ASSERT_EQ(f.outcomes.size(), 1u);
    // cancel reports at once and still counts the click already sent.
    EXPECT_EQ(f.outcomes.back(), std::make_pair(Outcome::cancelled, 1));
    f.scheduler.advance(500ms);
    EXPECT_EQ(f.scroller.clicks, 1);

    f.driver.step(5, f.record());
    // Starting a step ends the running one first, so its cancelled outcome is already last in the
    // list; the new step's own outcome is due 18 ms later.
    f.driver.step(1, f.record());
    EXPECT_EQ(f.outcomes.back(), std::make_pair(Outcome::cancelled, 1));
    f.scheduler.advance(500ms);
    EXPECT_EQ(f.outcomes.back(), std::make_pair(Outcome::scrolled, 1));
    // One click from each of the three steps so far: the two cut short and the single one that
    // finished.
    EXPECT_EQ(f.scroller.clicks, 3);
    EXPECT_EQ(f.outcomes.size(), 3u);

    // A new region mid-step cancels it too.
    f.driver.step(5, f.record());
    f.driver.begin(QRect(0, 0, 50, 50));
    EXPECT_EQ(f.outcomes.back().first, Outcome::cancelled);
    f.scheduler.advance(500ms);
    EXPECT_EQ(f.scroller.clicks, 4);
}

TEST(ScrollDriver, WithoutSyntheticInputNothingIsSent)
{
    Fixture f;
    f.scroller.available = false;
    EXPECT_FALSE(f.driver.isAvailable());
    f.driver.begin(region);
    f.driver.step(3, f.record());
    // The callback still runs, so a caller waiting for the step is not left hanging.
    EXPECT_EQ(f.outcomes.back(), std::make_pair(Outcome::unavailable, 0));
    EXPECT_TRUE(f.scroller.moves.isEmpty());
    EXPECT_EQ(f.scroller.clicks, 0);
}

TEST(ScrollDriver, ClicksPerStepFollowTheDistanceOfOneClick)
{
    struct Row {
        int stepPixels, pixelsPerClick, clicks;
    };
    // The division rounds down, 165 / 57 to 2, but a step sends at least one click, as for 140 /
    // 200. A distance of 0 counts as 1 pixel, so 300 / 0 gives 300 clicks.
    for (const Row& row : {Row{165, 57, 2}, Row{520, 57, 9}, Row{140, 200, 1}, Row{300, 0, 300}, Row{0, 50, 1}})
        EXPECT_EQ(ScrollDriver::clicksForStep(row.stepPixels, row.pixelsPerClick), row.clicks)
            << row.stepPixels << " / " << row.pixelsPerClick;
}

TEST(ScrollDriver, WhereThePointerCannotBeReadItRestsBesideTheRegionOffThePanel)
{
    const QRect screen(0, 0, 1920, 1080);
    // The resting points lie 48 outside the region's last pixel, level with its centre: 499 + 48 =
    // 547 on the right, 100 - 48 = 52 on the left. In the third row the right point is under the
    // panel and the left one would be at -28, off the screen, so the point below is taken.
    const struct {
        const char* what;
        QRect region;
        QRect panel;
        std::optional<QPoint> rest;
    } rows[] = {
        {"room on the right", region, QRect(1500, 100, 244, 320), QPoint(547, 349)},
        // The panel placed beside the region covers the right-hand point: the left one.
        {"the panel on the right", region, panel, QPoint(52, 349)},
        {"the panel on the right, no room on the left", QRect(20, 200, 400, 300), QRect(434, 250, 244, 320),
         QPoint(219, 547)},
        {"a full-screen region", screen, QRect(838, 380, 244, 320), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Fixture f;
        f.scroller.pointerReadable = false;
        f.driver.begin(row.region, row.panel, screen);
        ASSERT_FALSE(f.scroller.moves.isEmpty());
        // The pointer visits the centre first even when it then moves on to a resting point.
        EXPECT_EQ(f.scroller.moves.front(), row.region.center());
        if (row.rest) {
            ASSERT_EQ(f.scroller.moves.size(), 2);
            EXPECT_EQ(f.scroller.moves.back(), *row.rest);
            EXPECT_FALSE(row.panel.contains(f.scroller.moves.back()));
        } else {
            EXPECT_EQ(f.scroller.moves.size(), 1) << "nowhere to rest: it stays in the region";
        }
    }
}
