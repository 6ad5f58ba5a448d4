/*
 * Turns a margin fill into the colour to paint, where an empty result means the margins are left
 * unpainted.
 */
#include "Models/CanvasExpansionFill.h"

#include "Localization/L10n.h"

namespace quillora {

std::optional<ColorRGBA> fillColor(CanvasExpansionFill fill)
{
    switch (fill) {
    case CanvasExpansionFill::white: return ColorRGBA{1, 1, 1, 1};
    case CanvasExpansionFill::dark: return ColorRGBA{0.086, 0.063, 0.106, 1};
    case CanvasExpansionFill::transparent: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace quillora
