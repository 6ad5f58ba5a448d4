#include "Models/CropArea.h"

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

} // namespace quillora::CropArea
