#include "Models/CanvasExpansionFill.h"

#include "Localization/L10n.h"

namespace quillora {

QString rawValue(CanvasExpansionFill fill)
{
    return EnumNameTable::nameOf(CanvasExpansionFills::table, fill);
}

std::optional<CanvasExpansionFill> canvasExpansionFillFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(CanvasExpansionFills::table, text);
}

L10nKey l10nKey(CanvasExpansionFill fill)
{
    return EnumNameTable::keyOf(CanvasExpansionFills::table, fill);
}

QString displayName(CanvasExpansionFill fill)
{
    return L10n::t(l10nKey(fill));
}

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
