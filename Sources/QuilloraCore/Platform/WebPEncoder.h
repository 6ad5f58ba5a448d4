#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace quillora::WebPEncoder {

// Lossy WebP through libwebp at its fastest method, with the quality from 0 to 1 (clamped; a
// quality that is not a number counts as 0.9). Null images and encoder failures give none.
std::optional<QByteArray> encode(const QImage& image, double quality);

} // namespace quillora::WebPEncoder
