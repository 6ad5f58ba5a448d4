#pragma once

#include <QImage>

namespace quillora::ImageOpacity {

// Whether every pixel is fully opaque: true at once for formats without alpha, otherwise a scan
// (split over the rendering threads when `parallel`). Encoders leave the alpha channel out then.
bool isOpaque(const QImage& image, bool parallel = true);

// The image on white where it is not opaque, as the editor shows it, for formats without alpha
// (where transparent pixels would turn black); opaque images come back as they are.
QImage flattenedOnWhite(const QImage& image);

} // namespace quillora::ImageOpacity
