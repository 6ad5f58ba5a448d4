/*
 * Binds the stored language, theme and interface scale to the running application. Each value is
 * applied once when its function is called and again on its own change signal, so nothing has to
 * be refreshed by hand.
 */
#include "Shell/AppliedLook.h"

#include "Localization/LocalizationManager.h"
#include "Preferences/AppSettings.h"
#include "Theme/AppAppearance.h"

namespace quillora::AppliedLook {

namespace {

// Calls `apply` now and after every emission of `changed`.
template <typename Signal, typename Apply>
void applyAndFollow(AppSettings& settings, Signal changed, Apply apply)
{
    apply();
    // The settings object is both sender and context, so the connection ends with it and the
    // reference held by the callback cannot outlive it.
    QObject::connect(&settings, changed, &settings, apply);
}

} // namespace

void followLanguage(AppSettings& settings)
{
    applyAndFollow(settings, &AppSettings::languagePreferenceChanged,
                   [&settings] { LocalizationManager::shared().applyPreference(settings.languagePreference()); });
}

void followAppearance(AppSettings& settings)
{
    applyAndFollow(settings, &AppSettings::appThemeChanged,
                   [&settings] { AppAppearance::applyTheme(settings.appTheme()); });
    applyAndFollow(settings, &AppSettings::uiScaleChanged,
                   [&settings] { AppAppearance::applyInterfaceScale(settings.uiScale()); });
}

void follow(AppSettings& settings)
{
    followLanguage(settings);
    followAppearance(settings);
}

} // namespace quillora::AppliedLook
