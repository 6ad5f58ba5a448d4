#pragma once

#include <QImage>

// The resolution files carry for a capture: a logical pixel is 1/96 inch, so a 2x capture says
// 192 dpi, and other programs (and our own import) show it at its size on the screen. Scales
// below 1 count as 1.
namespace quillora::ImageResolution {

// Marks the image with the resolution of `scale`; an image shared with others is copied first,
// as Qt does for every change.
void setScale(QImage& image, double scale);

// The image marked with the resolution of `scale` without copying its pixels: a view valid only
// while `image` lives unchanged, for handing straight to an encoder.
QImage viewWithScale(const QImage& image, double scale);

} // namespace quillora::ImageResolution
