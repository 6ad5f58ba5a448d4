/*
 * Decides what to show at a start or a reopen from the given state alone; showing it is the
 * caller's part.
 */
#include "Shell/LaunchAction.h"

namespace quillora {

LaunchAction launchAction(bool launchedAtLogin, bool hasCompletedOnboarding)
{
    // Tested first, so a login launch opens no window even before onboarding is done.
    if (launchedAtLogin)
        return LaunchAction::stayInTray;
    return hasCompletedOnboarding ? LaunchAction::openEditor : LaunchAction::showOnboarding;
}

LaunchAction reopenAction(bool onboardingWindowOpen, bool hasCompletedOnboarding)
{
    return !onboardingWindowOpen && hasCompletedOnboarding ? LaunchAction::openEditor : LaunchAction::showOnboarding;
}

} // namespace quillora
