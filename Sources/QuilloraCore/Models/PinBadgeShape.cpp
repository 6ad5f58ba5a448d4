/*
 * Looks up a badge shape's raw name and localisation key in the shared table, in both directions
 * for the name, and translates the key for display.
 */
#include "Models/PinBadgeShape.h"

#include "Localization/L10n.h"

namespace quillora {

QString rawValue(PinBadgeShape shape)
{
    return EnumNameTable::nameOf(PinBadgeShapes::table, shape);
}

std::optional<PinBadgeShape> pinBadgeShapeFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(PinBadgeShapes::table, text);
}

L10nKey l10nKey(PinBadgeShape shape)
{
    return EnumNameTable::keyOf(PinBadgeShapes::table, shape);
}

QString displayName(PinBadgeShape shape)
{
    return L10n::t(l10nKey(shape));
}

} // namespace quillora
