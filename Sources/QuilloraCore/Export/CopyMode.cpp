/*
 * Finds a copy mode's row in the table for its text keys and looks the text up on each call, so
 * nothing is cached when the language changes.
 */
#include "Export/CopyMode.h"

#include "Localization/L10n.h"

namespace quillora {

L10nKey shortLabelKey(CopyMode mode)
{
    return EnumNameTable::rowOf(CopyModes::table, mode).shortLabelKey;
}

L10nKey subtitleKey(CopyMode mode)
{
    return EnumNameTable::rowOf(CopyModes::table, mode).subtitleKey;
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
