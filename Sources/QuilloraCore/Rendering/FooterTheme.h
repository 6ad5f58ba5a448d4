#pragma once

#include "Localization/L10n.h"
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

template <>
struct NameTableOf<FooterTheme> {
    static constexpr const auto& rows = FooterThemes::table;
};

// The card's colours in the theme.
QColor backgroundColor(FooterTheme theme);
QColor dividerColor(FooterTheme theme);
QColor commentTextColor(FooterTheme theme);
QColor watermarkColor(FooterTheme theme);

} // namespace quillora
