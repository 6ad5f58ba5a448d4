#pragma once

#include "Localization/L10nKey.h"

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// The outline of every pin badge of a document.
enum class PinBadgeShape { circle, roundedSquare, capsule };

namespace PinBadgeShapes {
inline constexpr std::array<PinBadgeShape, 3> allCases = {
    PinBadgeShape::circle, PinBadgeShape::roundedSquare, PinBadgeShape::capsule};
} // namespace PinBadgeShapes

// The case name: also the stored form and the id.
QString rawValue(PinBadgeShape shape);
std::optional<PinBadgeShape> pinBadgeShapeFromRawValue(const QString& text);
L10nKey l10nKey(PinBadgeShape shape);
// The shape's name in the active language (main thread).
QString displayName(PinBadgeShape shape);

} // namespace quillora
