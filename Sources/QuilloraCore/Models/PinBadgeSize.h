#pragma once

#include "Support/EnumNameTable.h"

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// The preset badge sizes, used while no custom diameter is set.
enum class PinBadgeSize { small, medium, large };

namespace PinBadgeSizes {
struct Row {
    PinBadgeSize value;
    const char* name;
    const char* label;
    double diameter;
    double fontSize;
};
inline constexpr Row table[] = {
    {PinBadgeSize::small, "small", "S", 24, 13},
    {PinBadgeSize::medium, "medium", "M", 30, 16},
    {PinBadgeSize::large, "large", "L", 38, 20},
};
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace PinBadgeSizes

template <>
struct NameTableOf<PinBadgeSize> {
    static constexpr const auto& rows = PinBadgeSizes::table;
};

// "S", "M", "L": not translated.
QString displayName(PinBadgeSize size);
// Badge diameter in points: 24, 30, 38.
double diameter(PinBadgeSize size);
// Label size in points: 13, 16, 20.
double fontSize(PinBadgeSize size);

} // namespace quillora
