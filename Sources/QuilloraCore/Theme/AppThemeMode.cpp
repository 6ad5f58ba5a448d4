/*
 * Answers questions about a mode from its row in the shared table, so the functions need no branch
 * per mode.
 */
#include "Theme/AppThemeMode.h"

#include "Localization/L10n.h"
#include "Theme/QuilloraTheme.h"

namespace quillora {

L10nKey subtitleKey(AppThemeMode mode)
{
    return EnumNameTable::rowOf(AppThemeModes::table, mode).subtitleKey;
}

QString subtitle(AppThemeMode mode)
{
    return L10n::t(subtitleKey(mode));
}

QString sfSymbol(AppThemeMode mode)
{
    return QLatin1String(EnumNameTable::rowOf(AppThemeModes::table, mode).symbol);
}

std::optional<Appearance> forcedAppearance(AppThemeMode mode)
{
    return EnumNameTable::rowOf(AppThemeModes::table, mode).forcedAppearance;
}

QPalette themePalette(AppThemeMode mode, const QPalette& startupPalette)
{
    // Only system has no forced appearance in the table, so it alone reaches the startup palette
    // below.
    if (const auto appearance = forcedAppearance(mode))
        return QuilloraTheme::palette(*appearance);
    return startupPalette;
}

} // namespace quillora
