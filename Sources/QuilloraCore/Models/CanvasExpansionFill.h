#pragma once

#include "Localization/L10nKey.h"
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

// The case name: also the stored form and the id.
QString rawValue(CanvasExpansionFill fill);
std::optional<CanvasExpansionFill> canvasExpansionFillFromRawValue(const QString& text);
L10nKey l10nKey(CanvasExpansionFill fill);
// The fill's name in the active language (main thread).
QString displayName(CanvasExpansionFill fill);
// The sRGB colour of the margins; none for transparent, whose margins stay unpainted.
std::optional<ColorRGBA> fillColor(CanvasExpansionFill fill);

} // namespace quillora
