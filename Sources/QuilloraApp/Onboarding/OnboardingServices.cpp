/*
 * Binds the first-run window's questions to the session's permissions manager and to a shortcut
 * guide made beforehand.
 */
#include "Onboarding/OnboardingServices.h"

#include "Support/Scheduler.h"

namespace quillora {

OnboardingServices OnboardingServices::system(PermissionsManager& permissions, ShortcutGuideServices shortcuts)
{
    OnboardingServices services;
    // Assigning through the base fills only the inherited part; the members declared in
    // OnboardingServices keep their defaults until set below.
    static_cast<ShortcutGuideServices&>(services) = std::move(shortcuts);
    services.hasScreenRecordingPermission = [&permissions] { return permissions.hasConfirmedScreenAccess(); };
    services.requestScreenRecordingPermission = [&permissions] {
        return permissions.requestScreenRecordingPermission();
    };
    services.lastScreenAccessAnswer = [&permissions] { return permissions.lastScreenAccessAnswer(); };
    // These two are read once, here, while the callbacks above ask the manager at each call.
    services.desktops = permissions.desktops();
    services.screenAccessNeedsConsent = permissions.screenAccessNeedsConsent();
    // No Linux desktop has a screen-capture permission page: the step offers no button to one.
    services.canOpenScreenRecordingSettings = false;
    services.scheduler = &Scheduler::system();
    return services;
}

} // namespace quillora
