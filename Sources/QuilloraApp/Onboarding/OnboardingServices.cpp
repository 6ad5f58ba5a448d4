#include "Onboarding/OnboardingServices.h"

#include "HotKeys/SystemShortcutSettingsHelper.h"
#include "Platform/Clipboard.h"
#include "Platform/SessionBackends.h"
#include "SessionAccess/PermissionsManager.h"
#include "Support/Scheduler.h"

namespace quillora {

OnboardingServices OnboardingServices::system(Clipboard& clipboard)
{
    OnboardingServices services;
    services.hasScreenRecordingPermission = [] { return PermissionsManager::hasConfirmedScreenAccess(); };
    services.requestScreenRecordingPermission = [] { return PermissionsManager::requestScreenRecordingPermission(); };
    services.lastScreenAccessAnswer = [] { return PermissionsManager::lastScreenAccessAnswer(); };
    services.desktops = SessionBackends::shared().desktops;
    services.screenAccessNeedsConsent = PermissionsManager::screenAccessNeedsConsent();
    // No Linux desktop has a screen-capture permission page: the step offers no button to one.
    services.canOpenScreenRecordingSettings = false;
    services.shortcutGuide = ShortcutGuide::forThisSession();
    services.readShortcutGuide = [] { return ShortcutGuide::forThisSession(); };
    services.canOpenShortcutSettings = services.shortcutGuide.settingsProgram.has_value();
    services.openShortcutSettings = [] { SystemShortcutSettingsHelper::openScreenshotShortcutsSettings(); };
    services.copyText = [&clipboard](const QString& text) {
        ClipboardItem item;
        item.add(QStringLiteral("text/plain"), text.toUtf8());
        return clipboard.write(item);
    };
    services.scheduler = &Scheduler::system();
    return services;
}

} // namespace quillora
