#include "LocalizationStartup.h"

#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"
#include "Support/SettingsLocation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QSignalSpy>

namespace quillora::test {

namespace {

LocalizationStartupFacts facts;

// Runs once per process before any test, so the manager's creation is seen from its very start
// whether the tests run together or one per process.
class LocalizationStartup final : public ::testing::Environment {
public:
    void SetUp() override
    {
        AppLanguages::setPreferredLanguagesOverride(QStringList{QStringLiteral("fr-FR")});
        {
            QSettings settings(SettingsLocation::defaultFilePath(), QSettings::IniFormat);
            settings.setValue(QLatin1String(SettingsLocation::appLanguageKey), QStringLiteral("de"));
            settings.sync();
        }
        facts.resolvedBeforeCreation = L10n::resolve(L10nKey::toolSelect);

        LocalizationManager& manager = LocalizationManager::shared();
        QSignalSpy posts(&manager, &LocalizationManager::activeLanguageChanged);
        QCoreApplication::processEvents();
        facts.postsAtCreation = int(posts.count());
        facts.preference = manager.preference();
        facts.activeLanguage = manager.activeLanguage();
        facts.resolvedAfterCreation = L10n::resolve(L10nKey::toolSelect);

        // What the settings object does at launch: hand the manager the stored preference again.
        manager.applyPreference(AppLanguagePreference::fromStorageValue(QStringLiteral("de")));
        QCoreApplication::processEvents();
        facts.postsOnFirstApply = int(posts.count());
    }
};

[[maybe_unused]] ::testing::Environment* const startup = ::testing::AddGlobalTestEnvironment(new LocalizationStartup);

} // namespace

const LocalizationStartupFacts& localizationStartupFacts()
{
    return facts;
}

} // namespace quillora::test
