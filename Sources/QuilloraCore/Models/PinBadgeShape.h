/*
 * Defines the pin badge shapes and a compile-time table that ties each one to its raw name and
 * localisation key. Lookups and the list of cases both work from that table.
 */
#pragma once

#include "Localization/L10n.h"
#include "Support/EnumNameTable.h"

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// The outline of every pin badge of a document.
enum class PinBadgeShape { circle, roundedSquare, capsule };

namespace PinBadgeShapes {
// NumberingOptions stores shapes in JSON by raw name, so renaming one would make existing data
// fail to read.
inline constexpr EnumNameTable::Row<PinBadgeShape, L10nKey> table[] = {
    {PinBadgeShape::circle, "circle", L10nKey::pinShapeCircle},
    {PinBadgeShape::roundedSquare, "roundedSquare", L10nKey::pinShapeRoundedSquare},
    {PinBadgeShape::capsule, "capsule", L10nKey::pinShapeCapsule},
};
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace PinBadgeShapes

template <>
struct NameTableOf<PinBadgeShape> {
    static constexpr const auto& rows = PinBadgeShapes::table;
};

} // namespace quillora
