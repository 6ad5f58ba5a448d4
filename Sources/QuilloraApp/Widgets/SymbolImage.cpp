/*
 * Turns a fractional symbol size into the whole one that the icon lookup takes.
 */
#include "Widgets/SymbolImage.h"

#include "Theme/Icons.h"

#include <cmath>

namespace quillora::SymbolImage {

QPixmap pixmap(const QString& symbolName, double size, const QColor& colour, double devicePixelRatio)
{
    // Halves round away from zero: 13.5 asks for 14 and 13.4 for 13.
    return Icons::named(symbolName, int(std::lround(size)), colour, devicePixelRatio);
}

QPixmap pixmap(const QString& symbolName, double size, const QColor& colour)
{
    return Icons::named(symbolName, int(std::lround(size)), colour);
}

} // namespace quillora::SymbolImage
