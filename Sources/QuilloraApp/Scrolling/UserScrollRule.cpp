/*
 * Attributes newly revealed rows to the user once our own last wheel step can no longer explain
 * them.
 */
#include "Scrolling/UserScrollRule.h"

namespace quillora::UserScrollRule {

bool userScrolled(const Look& look)
{
    if (look.mode != ScrollingHUDState::Mode::autoScrolling || look.inputMonitor || look.rowsRevealed <= 0)
        return false;
    if (!look.ownStepShown)
        return false;
    // At 479 ms the movement still counts as ours, at 480 as the user's.
    return !look.sinceOwnStep || *look.sinceOwnStep >= ownStepSettle;
}

} // namespace quillora::UserScrollRule
