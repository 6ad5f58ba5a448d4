#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace quillora::HeifEncoder {

// HEIC (HEVC in HEIF) through libheif's x265 encoder with the quality from 0 to 1 (clamped; a
// quality that is not a number counts as 0.9), tuned for speed: a fast x265 preset, and large
// opaque images split into a grid of tiles encoded on all cores. Null images and encoder failures
// give none.
std::optional<QByteArray> encode(const QImage& image, double quality);

// Whether libheif has an HEVC encoder.
bool isAvailable();

} // namespace quillora::HeifEncoder
