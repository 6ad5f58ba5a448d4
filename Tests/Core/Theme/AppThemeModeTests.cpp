/*
 * Checks how a theme mode is stored, named and turned into a palette. The raw value is the text
 * form and must survive a round trip, while the names come from localisation keys resolved in the
 * active language. The dark and light modes force an appearance and a fixed palette. The system
 * mode forces neither and hands back the palette it was given.
 */
#include "Theme/AppThemeMode.h"

#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"
#include "Theme/QuilloraTheme.h"

#include <gtest/gtest.h>

using namespace quillora;

TEST(AppThemeMode, RawValuesAreTheCaseNamesMatchedExactly)
{
    // Asserted rather than expected, because the lines below index the first three entries.
    ASSERT_EQ(AppThemeModes::allCases.size(), 3u);
    EXPECT_EQ(AppThemeModes::allCases[0], AppThemeMode::obsidianDark);
    EXPECT_EQ(AppThemeModes::allCases[1], AppThemeMode::blushLight);
    EXPECT_EQ(AppThemeModes::allCases[2], AppThemeMode::system);
    for (AppThemeMode mode : AppThemeModes::allCases)
        EXPECT_EQ(fromRawValue<AppThemeMode>(rawValue(mode)), mode);

    struct Case {
        const char* text;
        std::optional<AppThemeMode> expected;
    };
    // Matching neither folds case nor trims: " system" and "system\n" are rejected just like an
    // unknown word, and the caller gets no value instead of a default.
    const Case cases[] = {
        {"obsidianDark", AppThemeMode::obsidianDark},
        {"blushLight", AppThemeMode::blushLight},
        {"system", AppThemeMode::system},
        {"ObsidianDark", std::nullopt},
        {"obsidiandark", std::nullopt},
        {"BLUSHLIGHT", std::nullopt},
        {"System", std::nullopt},
        {" system", std::nullopt},
        {"system\n", std::nullopt},
        {"", std::nullopt},
        {"dark", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fromRawValue<AppThemeMode>(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(AppThemeMode, KeysSymbolsAndForcedAppearance)
{
    struct Case {
        AppThemeMode mode;
        const char* raw;
        L10nKey name;
        L10nKey subtitle;
        const char* symbol;
        std::optional<Appearance> appearance;
    };
    // The system row has no appearance. That empty optional is what tells a caller to leave the
    // choice open, so it must not become dark or light.
    const Case cases[] = {
        {AppThemeMode::obsidianDark, "obsidianDark", L10nKey::themeObsidianDarkName, L10nKey::themeObsidianDarkSubtitle,
         "moon.stars.fill", Appearance::dark},
        {AppThemeMode::blushLight, "blushLight", L10nKey::themeBlushLightName, L10nKey::themeBlushLightSubtitle,
         "sun.max.fill", Appearance::light},
        {AppThemeMode::system, "system", L10nKey::themeSystemName, L10nKey::themeSystemSubtitle,
         "circle.lefthalf.filled", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(rawValue(c.mode), QLatin1String(c.raw));
        EXPECT_EQ(l10nKey(c.mode), c.name);
        EXPECT_EQ(subtitleKey(c.mode), c.subtitle);
        EXPECT_EQ(sfSymbol(c.mode), QLatin1String(c.symbol));
        EXPECT_EQ(forcedAppearance(c.mode), c.appearance);
    }
}

TEST(AppThemeMode, NamesFollowTheActiveLanguage)
{
    auto& manager = LocalizationManager::shared();
    // The manager is shared, so the preference set last stays in force after the loop. English has
    // to come last: the literal \"System\" checked below is the English name.
    for (AppLanguage language : {AppLanguage::de, AppLanguage::zh, AppLanguage::en}) {
        manager.applyPreference(AppLanguagePreference::specific(language));
        for (AppThemeMode mode : AppThemeModes::allCases) {
            // Both sides must agree after each switch, which fails if a name is kept from the
            // language before.
            EXPECT_EQ(displayName(mode), L10n::resolve(l10nKey(mode), language));
            EXPECT_EQ(subtitle(mode), L10n::resolve(subtitleKey(mode), language));
        }
    }
    EXPECT_EQ(displayName(AppThemeMode::system), QStringLiteral("System"));
}

TEST(AppThemeMode, PaletteOfEachMode)
{
    // Deliberately odd colours, so that a palette which let the startup colours through could not
    // pass for a theme's own.
    QPalette startup;
    startup.setColor(QPalette::Window, QColor(12, 200, 34));
    startup.setColor(QPalette::Highlight, QColor(1, 2, 3));

    const QPalette dark = themePalette(AppThemeMode::obsidianDark, startup);
    const QPalette light = themePalette(AppThemeMode::blushLight, startup);
    EXPECT_EQ(dark, QuilloraTheme::palette(Appearance::dark));
    EXPECT_EQ(light, QuilloraTheme::palette(Appearance::light));
    // The appearance must also be recoverable from a palette alone, without knowing the mode that
    // made it.
    EXPECT_EQ(appearanceOf(dark), Appearance::dark);
    EXPECT_EQ(appearanceOf(light), Appearance::light);
    // The whole palette is compared, so the system mode may not adjust even a single role.
    EXPECT_EQ(themePalette(AppThemeMode::system, startup), startup);
}
