#pragma once

#include "Localization/L10nKey.h"
#include "Support/EnumNameTable.h"

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// The outline of every pin badge of a document.
enum class PinBadgeShape { circle, roundedSquare, capsule };

namespace PinBadgeShapes {
inline constexpr EnumNameTable::Row<PinBadgeShape, L10nKey> table[] = {
    {PinBadgeShape::circle, "circle", L10nKey::pinShapeCircle},
    {PinBadgeShape::roundedSquare, "roundedSquare", L10nKey::pinShapeRoundedSquare},
    {PinBadgeShape::capsule, "capsule", L10nKey::pinShapeCapsule},
};
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace PinBadgeShapes

// The case name: also the stored form and the id.
QString rawValue(PinBadgeShape shape);
std::optional<PinBadgeShape> pinBadgeShapeFromRawValue(const QString& text);
L10nKey l10nKey(PinBadgeShape shape);
// The shape's name in the active language (main thread).
QString displayName(PinBadgeShape shape);

} // namespace quillora
