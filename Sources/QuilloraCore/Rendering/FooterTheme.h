#pragma once

#include "Localization/L10nKey.h"
#include "Support/EnumNameTable.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>

namespace quillora {

// The look of the comments card: light (blush) or dark (obsidian).
enum class FooterTheme { light, dark };

namespace FooterThemes {
inline constexpr EnumNameTable::Row<FooterTheme, L10nKey> table[] = {
    {FooterTheme::light, "light", L10nKey::footerThemeLight},
    {FooterTheme::dark, "dark", L10nKey::footerThemeDark},
};
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace FooterThemes

// The case name: also the stored form and the id.
QString rawValue(FooterTheme theme);
std::optional<FooterTheme> footerThemeFromRawValue(const QString& text);
L10nKey l10nKey(FooterTheme theme);
// The theme's name in the active language (main thread).
QString displayName(FooterTheme theme);

// The card's colours in the theme.
QColor backgroundColor(FooterTheme theme);
QColor dividerColor(FooterTheme theme);
QColor commentTextColor(FooterTheme theme);
QColor watermarkColor(FooterTheme theme);

} // namespace quillora
