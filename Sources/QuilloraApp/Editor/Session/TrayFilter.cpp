/*
 * Turns a tray filter into its raw name, its text key or its translated label, and a raw name back
 * into a filter, through one shared table.
 */
#include "Editor/Session/TrayFilter.h"

#include "Localization/L10n.h"

namespace quillora {

QString rawValue(TrayFilter filter)
{
    return EnumNameTable::nameOf(TrayFilters::table, filter);
}

std::optional<TrayFilter> trayFilterFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(TrayFilters::table, text);
}

L10nKey l10nKey(TrayFilter filter)
{
    return EnumNameTable::keyOf(TrayFilters::table, filter);
}

QString displayName(TrayFilter filter)
{
    return L10n::t(l10nKey(filter));
}

} // namespace quillora
