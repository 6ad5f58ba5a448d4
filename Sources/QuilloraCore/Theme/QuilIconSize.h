#pragma once

#include "Localization/Fonts.h"

#include <QFont>

namespace quillora {

// The four sizes of symbol icons. An icon is drawn as a glyph, so its size is a font size.
enum class QuilIconSize { compact, regular, large, hero };

// Logical pixels at the scale 1.
double baseSize(QuilIconSize size);

// The icon font at the interface scale: the base size snapped to half pixels, standard design.
QFont quilIcon(QuilIconSize size, FontWeight weight, double scale);

// The side in whole logical pixels of the square a symbol of that size is drawn in at the
// interface scale: a symbol glyph stands a seventh taller than its font size (16 for regular at 1).
int iconPixels(QuilIconSize size, double scale);

} // namespace quillora
