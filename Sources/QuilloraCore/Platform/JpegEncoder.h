#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace quillora::JpegEncoder {

// Baseline JPEG through Qt's writer with the quality from 0 to 1 (clamped; a quality that is not
// a number counts as 0.9). A large image is written as horizontal strips on several threads and
// the strips' scans are joined with restart markers into one ordinary JPEG: every strip uses the
// same standard tables, and a restart resets the decoder exactly as a fresh image does.
std::optional<QByteArray> encode(const QImage& image, double quality);

} // namespace quillora::JpegEncoder
