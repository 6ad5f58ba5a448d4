#pragma once

#include "Support/Point.h"
#include "Support/Rect.h"
#include "Support/Size.h"

namespace quillora {

// From logical pixels to the pixel grid of a captured image. Pure functions.
namespace CoordinateConverter {

// The pixel rectangle to crop for a logical rectangle (points from the image's top-left corner):
// floor of the scaled origin, ceiling of the scaled size (a scale below 1 counts as 1),
// intersected with the image. Empty or null when nothing of the image is left.
Rect pixelCropRect(const Rect& logicalRect, double scaleFactor, Size imagePixelSize);

} // namespace CoordinateConverter
} // namespace quillora
