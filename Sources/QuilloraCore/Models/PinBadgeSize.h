#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// The preset badge sizes, used while no custom diameter is set.
enum class PinBadgeSize { small, medium, large };

namespace PinBadgeSizes {
inline constexpr std::array<PinBadgeSize, 3> allCases = {PinBadgeSize::small, PinBadgeSize::medium,
                                                         PinBadgeSize::large};
} // namespace PinBadgeSizes

// The case name: also the stored form and the id.
QString rawValue(PinBadgeSize size);
std::optional<PinBadgeSize> pinBadgeSizeFromRawValue(const QString& text);
// "S", "M", "L": not translated.
QString displayName(PinBadgeSize size);
// Badge diameter in points: 24, 30, 38.
double diameter(PinBadgeSize size);
// Label size in points: 13, 16, 20.
double fontSize(PinBadgeSize size);

} // namespace quillora
