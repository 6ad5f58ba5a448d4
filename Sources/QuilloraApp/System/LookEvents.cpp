/*
 * Runs one handler whenever the appearance, the active language or the UI scale changes, for as
 * long as the context object lives.
 */
#include "System/LookEvents.h"

#include "Localization/LocalizationManager.h"
#include "System/AppSettings.h"
#include "Theme/AppearanceValue.h"

namespace quillora {

void followLook(QObject* context, const AppSettings& settings, std::function<void()> handler)
{
    // Each connection holds its own copy of the handler; nothing runs until the first change.
    const auto run = [handler = std::move(handler)] { handler(); };
    QObject::connect(&AppearanceValue::shared(), &AppearanceValue::appearanceChanged, context, run);
    QObject::connect(&LocalizationManager::shared(), &LocalizationManager::activeLanguageChanged, context, run);
    QObject::connect(&settings, &AppSettings::uiScaleChanged, context, run);
}

} // namespace quillora
