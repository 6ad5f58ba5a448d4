#include "Models/CanvasExpansionFill.h"

#include "Localization/L10n.h"
#include "Models/EnumNameTable.h"

namespace quillora {

namespace {

constexpr std::pair<CanvasExpansionFill, const char*> kNames[] = {
    {CanvasExpansionFill::white, "white"},
    {CanvasExpansionFill::dark, "dark"},
    {CanvasExpansionFill::transparent, "transparent"},
};

} // namespace

QString rawValue(CanvasExpansionFill fill)
{
    return EnumNameTable::nameOf(kNames, fill);
}

std::optional<CanvasExpansionFill> canvasExpansionFillFromRawValue(const QString& text)
{
    return EnumNameTable::caseNamed(kNames, text);
}

L10nKey l10nKey(CanvasExpansionFill fill)
{
    switch (fill) {
    case CanvasExpansionFill::white: return L10nKey::canvasFillWhite;
    case CanvasExpansionFill::dark: return L10nKey::canvasFillDark;
    case CanvasExpansionFill::transparent: return L10nKey::canvasFillTransparent;
    }
    return L10nKey::canvasFillWhite;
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
