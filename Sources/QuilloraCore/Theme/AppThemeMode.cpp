#include "Theme/AppThemeMode.h"

#include "Localization/L10n.h"
#include "Theme/QuilloraTheme.h"

namespace quillora {

QString rawValue(AppThemeMode mode)
{
    switch (mode) {
    case AppThemeMode::obsidianDark: return QStringLiteral("obsidianDark");
    case AppThemeMode::blushLight: return QStringLiteral("blushLight");
    case AppThemeMode::system: return QStringLiteral("system");
    }
    return QStringLiteral("system");
}

std::optional<AppThemeMode> appThemeModeFromRawValue(const QString& text)
{
    for (AppThemeMode mode : AppThemeModes::allCases)
        if (rawValue(mode) == text)
            return mode;
    return std::nullopt;
}

L10nKey l10nKey(AppThemeMode mode)
{
    switch (mode) {
    case AppThemeMode::obsidianDark: return L10nKey::themeObsidianDarkName;
    case AppThemeMode::blushLight: return L10nKey::themeBlushLightName;
    case AppThemeMode::system: return L10nKey::themeSystemName;
    }
    return L10nKey::themeSystemName;
}

L10nKey subtitleKey(AppThemeMode mode)
{
    switch (mode) {
    case AppThemeMode::obsidianDark: return L10nKey::themeObsidianDarkSubtitle;
    case AppThemeMode::blushLight: return L10nKey::themeBlushLightSubtitle;
    case AppThemeMode::system: return L10nKey::themeSystemSubtitle;
    }
    return L10nKey::themeSystemSubtitle;
}

QString displayName(AppThemeMode mode)
{
    return L10n::t(l10nKey(mode));
}

QString subtitle(AppThemeMode mode)
{
    return L10n::t(subtitleKey(mode));
}

QString sfSymbol(AppThemeMode mode)
{
    switch (mode) {
    case AppThemeMode::obsidianDark: return QStringLiteral("moon.stars.fill");
    case AppThemeMode::blushLight: return QStringLiteral("sun.max.fill");
    case AppThemeMode::system: return QStringLiteral("circle.lefthalf.filled");
    }
    return QStringLiteral("circle.lefthalf.filled");
}

std::optional<Appearance> forcedAppearance(AppThemeMode mode)
{
    switch (mode) {
    case AppThemeMode::obsidianDark: return Appearance::dark;
    case AppThemeMode::blushLight: return Appearance::light;
    case AppThemeMode::system: return std::nullopt;
    }
    return std::nullopt;
}

QPalette themePalette(AppThemeMode mode, const QPalette& startupPalette)
{
    if (const auto appearance = forcedAppearance(mode))
        return QuilloraTheme::palette(*appearance);
    return startupPalette;
}

} // namespace quillora
