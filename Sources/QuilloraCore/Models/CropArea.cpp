#include "Models/CropArea.h"

#include <algorithm>

namespace quillora::CropArea {

Rect visible(const std::optional<Rect>& crop, const Rect& canvas)
{
    if (!crop)
        return canvas;
    // A null intersection has no size, so it falls back to the canvas as well.
    const Rect clipped = crop->standardized().intersected(canvas);
    if (clipped.width() >= minimumSide && clipped.height() >= minimumSide)
        return clipped;
    return canvas;
}

Rect pinCentres(const Rect& area, double badgeDiameter)
{
    const Rect whole = area.standardized();
    const double insetX = std::min(badgeDiameter / 2, whole.width() / 2);
    const double insetY = std::min(badgeDiameter / 2, whole.height() / 2);
    return Rect(whole.minX() + insetX, whole.minY() + insetY, whole.width() - 2 * insetX, whole.height() - 2 * insetY);
}

} // namespace quillora::CropArea
