/*
 * Looks up the comments card's names and colours per theme. The name functions all read the one
 * table in the header, so saved text, parsing and label share its rows. The four colour functions
 * differ only in the role they hand to footerColor.
 */
#include "Rendering/FooterTheme.h"

#include "Localization/L10n.h"
#include "Theme/QuilloraTheme.h"

namespace quillora {

QString rawValue(FooterTheme theme)
{
    return EnumNameTable::nameOf(FooterThemes::table, theme);
}

std::optional<FooterTheme> footerThemeFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(FooterThemes::table, text);
}

L10nKey l10nKey(FooterTheme theme)
{
    return EnumNameTable::keyOf(FooterThemes::table, theme);
}

QString displayName(FooterTheme theme)
{
    return L10n::t(l10nKey(theme));
}

namespace {

QColor footerColor(QuilloraTheme::ColorRole role, FooterTheme theme)
{
    // The appearance comes from the theme argument alone; a value other than dark takes the light
    // colours.
    return QuilloraTheme::color(role, theme == FooterTheme::dark ? Appearance::dark : Appearance::light);
}

} // namespace

QColor backgroundColor(FooterTheme theme)
{
    return footerColor(QuilloraTheme::ColorRole::footerCard, theme);
}

QColor dividerColor(FooterTheme theme)
{
    return footerColor(QuilloraTheme::ColorRole::footerDivider, theme);
}

QColor commentTextColor(FooterTheme theme)
{
    return footerColor(QuilloraTheme::ColorRole::footerText, theme);
}

QColor watermarkColor(FooterTheme theme)
{
    return footerColor(QuilloraTheme::ColorRole::footerAccent, theme);
}

} // namespace quillora
