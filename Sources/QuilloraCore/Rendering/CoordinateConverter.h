#pragma once

#include "Support/Point.h"
#include "Support/Rect.h"
#include "Support/Size.h"

namespace quillora {

// Conversions between global screen coordinates with a bottom-left origin (y up from the bottom
// of the primary display), the same with a top-left origin (y down from its top), and the pixel
// grid of a captured image. Pure functions.
namespace CoordinateConverter {

// The pixel rectangle to crop for a logical rectangle (points from the image's top-left corner):
// floor of the scaled origin, ceiling of the scaled size (a scale below 1 counts as 1),
// intersected with the image. Empty or null when nothing of the image is left.
Rect pixelCropRect(const Rect& logicalRect, double scaleFactor, Size imagePixelSize);

// Bottom-left to top-left origin (its own inverse): (minX, H − maxY, width, height) of the
// standardised rectangle.
Rect bottomLeftToTopLeft(const Rect& rect, double primaryDisplayHeight);
Point bottomLeftToTopLeft(Point point, double primaryDisplayHeight);
Rect topLeftToBottomLeft(const Rect& rect, double primaryDisplayHeight);

} // namespace CoordinateConverter
} // namespace quillora
