#include "Rendering/CoordinateConverter.h"

#include "Support/Numeric.h"

#include <cmath>

namespace quillora::CoordinateConverter {

Rect pixelCropRect(const Rect& logicalRect, double scaleFactor, Size imagePixelSize)
{
    const Rect r = logicalRect.standardized();
    const double s = Numeric::effectiveScale(scaleFactor);
    // Origin and size are rounded each on their own, not derived from the rounded far edge.
    const Rect pixels(std::floor(s * r.minX()), std::floor(s * r.minY()), std::ceil(s * r.size.width),
                      std::ceil(s * r.size.height));
    return pixels.intersected(Rect(0, 0, imagePixelSize.width, imagePixelSize.height));
}

} // namespace quillora::CoordinateConverter
