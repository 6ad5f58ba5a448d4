#pragma once

namespace quillora {

// What the program shows when it starts or is asked to come forward.
enum class LaunchAction { stayInTray, openEditor, showOnboarding };

// A login launch stays in the tray; otherwise the editor once onboarding is done.
LaunchAction launchAction(bool launchedAtLogin, bool hasCompletedOnboarding);
// A reopen request (a second launch without files) while onboarding is open brings it forward.
LaunchAction reopenAction(bool onboardingWindowOpen, bool hasCompletedOnboarding);

} // namespace quillora
