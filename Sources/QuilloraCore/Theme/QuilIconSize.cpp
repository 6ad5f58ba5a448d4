/*
 * Derives both the icon font and its pixel square from the same snapped font size, so they grow
 * together.
 */
#include "Theme/QuilIconSize.h"

#include "Theme/QuilUIScale.h"

#include <cmath>

namespace quillora {

double baseSize(QuilIconSize size)
{
    switch (size) {
    case QuilIconSize::compact: return 12.5;
    case QuilIconSize::regular: return 14;
    case QuilIconSize::large: return 18;
    case QuilIconSize::hero: return 26;
    }
    return 14;
}

QFont quilIcon(QuilIconSize size, FontWeight weight, double scale)
{
    return Fonts::make(QuilUIScale::snappedFontSize(baseSize(size), scale), weight, FontDesign::standard);
}

int iconPixels(QuilIconSize size, double scale)
{
    // Large at scale 1 gives 18 * 8 / 7, about 20.57, which rounds to 21.
    return int(std::lround(QuilUIScale::snappedFontSize(baseSize(size), scale) * 8 / 7));
}

} // namespace quillora
