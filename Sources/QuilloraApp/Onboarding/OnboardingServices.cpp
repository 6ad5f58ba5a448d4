#include "Onboarding/OnboardingServices.h"

#include "Support/Scheduler.h"
#include "System/PermissionsManager.h"
#include "System/SystemShortcutSettingsHelper.h"

namespace quillora {

OnboardingServices OnboardingServices::system()
{
    OnboardingServices services;
    services.hasScreenRecordingPermission = [] { return PermissionsManager::hasConfirmedScreenAccess(); };
    services.requestScreenRecordingPermission = [] { return PermissionsManager::requestScreenRecordingPermission(); };
    services.lastScreenAccessAnswer = [] { return PermissionsManager::lastScreenAccessAnswer(); };
    services.desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    services.canOpenScreenRecordingSettings = PermissionsManager::canOpenScreenRecordingSettings();
    services.openScreenRecordingSettings = [] { PermissionsManager::openScreenRecordingSettings(); };
    services.canOpenShortcutSettings = SystemShortcutSettingsHelper::isAvailable();
    services.openShortcutSettings = [] { SystemShortcutSettingsHelper::openScreenshotShortcutsSettings(); };
    services.scheduler = &Scheduler::system();
    return services;
}

} // namespace quillora
