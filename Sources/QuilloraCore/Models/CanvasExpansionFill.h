#pragma once

#include "Localization/L10n.h"
#include "Models/ColorRGBA.h"
#include "Support/EnumNameTable.h"

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// What the margins of an expanded canvas are painted with.
enum class CanvasExpansionFill { white, dark, transparent };

namespace CanvasExpansionFills {
inline constexpr EnumNameTable::Row<CanvasExpansionFill, L10nKey> table[] = {
    {CanvasExpansionFill::white, "white", L10nKey::canvasFillWhite},
    {CanvasExpansionFill::dark, "dark", L10nKey::canvasFillDark},
    {CanvasExpansionFill::transparent, "transparent", L10nKey::canvasFillTransparent},
};
static_assert(EnumNameTable::rowsAreDistinct(table));
inline constexpr auto allCases = EnumNameTable::casesOf(table);
} // namespace CanvasExpansionFills

template <>
struct NameTableOf<CanvasExpansionFill> {
    static constexpr const auto& rows = CanvasExpansionFills::table;
};

// The sRGB colour of the margins; none for transparent, whose margins stay unpainted.
std::optional<ColorRGBA> fillColor(CanvasExpansionFill fill);

} // namespace quillora
