#pragma once

#include <QImage>

namespace quillora::ImageOpacity {

// Whether every pixel is fully opaque: true at once for formats without alpha, otherwise a scan
// (split over the rendering threads when `parallel`). Encoders leave the alpha channel out then.
bool isOpaque(const QImage& image, bool parallel = true);

} // namespace quillora::ImageOpacity
