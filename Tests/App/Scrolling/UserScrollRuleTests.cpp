/*
 * Runs a table of looks at a captured frame through a rule that decides whether the user, rather
 * than our own automatic step, moved the content. The rule gets all it needs in the look, so the
 * rows don't depend on each other or on their order.
 */
#include "Scrolling/UserScrollRule.h"

#include <gtest/gtest.h>

using namespace quillora;
using namespace std::chrono_literals;
using Mode = ScrollingHUDState::Mode;

TEST(UserScrollRuleTest, OnlyAFrameOfAutoModeThatMovedOnceOurStepSettledIsTheUsers)
{
    struct Row {
        const char* what;
        // In order: the mode, whether a monitor watches the wheel, the time since our last step
        // (nullopt before the first), whether that step's redraw has been shown, and how much the
        // frame revealed.
        UserScrollRule::Look look;
        bool users;
    };
    // A step counts as settled from 480ms on, so 479ms is still ours. Each false row breaks just
    // one condition.
    const Row rows[] = {
        {"moved after our step settled", {Mode::autoScrolling, false, 480ms, true, 30}, true},
        {"moved long after", {Mode::autoScrolling, false, 5s, true, 1}, true},
        {"moved before our first step", {Mode::autoScrolling, false, std::nullopt, true, 30}, true},
        {"still gliding from our step", {Mode::autoScrolling, false, 479ms, true, 30}, false},
        {"our step's redraw not shown yet", {Mode::autoScrolling, false, 900ms, false, 30}, false},
        {"nothing revealed", {Mode::autoScrolling, false, 900ms, true, 0}, false},
        {"a monitor watches the wheel", {Mode::autoScrolling, true, 900ms, true, 30}, false},
        {"manual already", {Mode::manualScrolling, false, 900ms, true, 30}, false},
        {"paused: the user's scrolling is stitched, the mode stays", {Mode::paused, false, 900ms, true, 30}, false},
        {"at the height limit", {Mode::reachedLimit, false, 900ms, true, 30}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(UserScrollRule::userScrolled(row.look), row.users) << row.what;
}
