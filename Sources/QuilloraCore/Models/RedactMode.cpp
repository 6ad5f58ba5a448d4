/*
 * Finds a redaction mode's raw name or localisation key in its table, parses a raw name back to a
 * mode, and translates the key for display.
 */
#include "Models/RedactMode.h"

#include "Localization/L10n.h"

namespace quillora {

QString rawValue(RedactMode mode)
{
    return EnumNameTable::nameOf(RedactModes::table, mode);
}

std::optional<RedactMode> redactModeFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(RedactModes::table, text);
}

L10nKey l10nKey(RedactMode mode)
{
    return EnumNameTable::keyOf(RedactModes::table, mode);
}

QString displayName(RedactMode mode)
{
    return L10n::t(l10nKey(mode));
}

} // namespace quillora
