#include "Models/PinBadgeShape.h"

#include "Localization/L10n.h"
#include "Models/EnumNameTable.h"

namespace quillora {

namespace {

constexpr std::pair<PinBadgeShape, const char*> kNames[] = {
    {PinBadgeShape::circle, "circle"},
    {PinBadgeShape::roundedSquare, "roundedSquare"},
    {PinBadgeShape::capsule, "capsule"},
};

} // namespace

QString rawValue(PinBadgeShape shape)
{
    return EnumNameTable::nameOf(kNames, shape);
}

std::optional<PinBadgeShape> pinBadgeShapeFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(kNames, text);
}

L10nKey l10nKey(PinBadgeShape shape)
{
    switch (shape) {
    case PinBadgeShape::circle: return L10nKey::pinShapeCircle;
    case PinBadgeShape::roundedSquare: return L10nKey::pinShapeRoundedSquare;
    case PinBadgeShape::capsule: return L10nKey::pinShapeCapsule;
    }
    return L10nKey::pinShapeCircle;
}

QString displayName(PinBadgeShape shape)
{
    return L10n::t(l10nKey(shape));
}

} // namespace quillora
