#pragma once

#include "Localization/L10n.h"
#include "Support/EnumNameTable.h"
#include "Theme/Appearance.h"

#include <QPalette>
#include <QString>

#include <array>
#include <optional>

namespace quillora {

// The appearance the user chose: always dark, always light, or the desktop's own.
enum class AppThemeMode { obsidianDark, blushLight, system };

namespace AppThemeModes {
struct Row {
    AppThemeMode value;
    const char* name;
    L10nKey key;
    L10nKey subtitleKey;
    const char* symbol;
    std::optional<Appearance> forcedAppearance;
};
inline constexpr Row table[] = {
    {AppThemeMode::obsidianDark, "obsidianDark", L10nKey::themeObsidianDarkName, L10nKey::themeObsidianDarkSubtitle,
     "moon.stars.fill", Appearance::dark},
    {AppThemeMode::blushLight, "blushLight", L10nKey::themeBlushLightName, L10nKey::themeBlushLightSubtitle,
     "sun.max.fill", Appearance::light},
    {AppThemeMode::system, "system", L10nKey::themeSystemName, L10nKey::themeSystemSubtitle, "circle.lefthalf.filled",
     std::nullopt},
};
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace AppThemeModes

template <>
struct NameTableOf<AppThemeMode> {
    static constexpr const auto& rows = AppThemeModes::table;
};

L10nKey subtitleKey(AppThemeMode mode);
// The name and the subtitle in the active language (main thread).
QString subtitle(AppThemeMode mode);
// Name of the symbol shown beside the mode in menus and pickers.
QString sfSymbol(AppThemeMode mode);

// The appearance the mode imposes; none for system, which follows the desktop.
std::optional<Appearance> forcedAppearance(AppThemeMode mode);
// The application palette for the mode: the theme's own palette of the forced appearance, or,
// for system, the palette the program started with (which the caller keeps and passes in).
QPalette themePalette(AppThemeMode mode, const QPalette& startupPalette);

} // namespace quillora
