/*
 * Maps a text style to a base size and a default weight, then builds a font from them. The
 * interface scale affects only the size, which is snapped before it reaches Fonts::make. The two
 * quilFont overloads differ only in passing on the text.
 */
#include "Theme/QuilTextStyle.h"

#include "Theme/QuilUIScale.h"

namespace quillora {

double baseSize(QuilTextStyle style)
{
    switch (style) {
    case QuilTextStyle::title: return 18;
    case QuilTextStyle::heading: return 14;
    case QuilTextStyle::body: return 13;
    case QuilTextStyle::caption: return 12;
    }
    // Reached only by a value outside the enumerators, which is sized like body.
    return 13;
}

FontWeight defaultWeight(QuilTextStyle style)
{
    switch (style) {
    case QuilTextStyle::title:
    case QuilTextStyle::heading: return FontWeight::semibold;
    case QuilTextStyle::body:
    case QuilTextStyle::caption: return FontWeight::regular;
    }
    return FontWeight::regular;
}

QFont quilFont(QuilTextStyle style, std::optional<FontWeight> weight, FontDesign design, double scale)
{
    // A title at scale 1.1 is 19.8, snapped to 20.
    return Fonts::make(QuilUIScale::snappedFontSize(baseSize(style), scale), weight.value_or(defaultWeight(style)),
                       design);
}

QFont quilFont(QuilTextStyle style, std::optional<FontWeight> weight, FontDesign design, double scale,
               const QString& text)
{
    return Fonts::make(QuilUIScale::snappedFontSize(baseSize(style), scale), weight.value_or(defaultWeight(style)),
                       design, text);
}

} // namespace quillora
