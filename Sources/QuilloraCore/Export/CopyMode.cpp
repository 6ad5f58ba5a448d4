#include "Export/CopyMode.h"

#include "Localization/L10n.h"

namespace quillora {

QString rawValue(CopyMode mode)
{
    return EnumNameTable::nameOf(CopyModes::table, mode);
}

std::optional<CopyMode> copyModeFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(CopyModes::table, text);
}

L10nKey nameKey(CopyMode mode)
{
    return EnumNameTable::keyOf(CopyModes::table, mode);
}

L10nKey shortLabelKey(CopyMode mode)
{
    return EnumNameTable::rowOf(CopyModes::table, mode).shortLabelKey;
}

L10nKey subtitleKey(CopyMode mode)
{
    return EnumNameTable::rowOf(CopyModes::table, mode).subtitleKey;
}

QString displayName(CopyMode mode)
{
    return L10n::t(nameKey(mode));
}

QString shortLabel(CopyMode mode)
{
    return L10n::t(shortLabelKey(mode));
}

QString subtitle(CopyMode mode)
{
    return L10n::t(subtitleKey(mode));
}

} // namespace quillora
