#pragma once

#include "Localization/L10nKey.h"
#include "Models/ColorRGBA.h"

#include <QString>

#include <array>
#include <optional>

namespace quillora {

// What the margins of an expanded canvas are painted with.
enum class CanvasExpansionFill { white, dark, transparent };

namespace CanvasExpansionFills {
inline constexpr std::array<CanvasExpansionFill, 3> allCases = {
    CanvasExpansionFill::white, CanvasExpansionFill::dark, CanvasExpansionFill::transparent};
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
