#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace quillora::QtImageIO {

// One image through Qt's own writer for the format ("png", "jpeg", "tiff", ...); quality -1
// keeps the writer's default. None when the writer refuses or writes nothing.
std::optional<QByteArray> write(const QImage& image, const char* format, int quality = -1);

// An uncompressed TIFF whose resolution is 72 dpi times the scale (below 1 counts as 1), so that
// readers size it at pixels / scale points.
std::optional<QByteArray> tiffSizedInPoints(const QImage& image, double scale);

} // namespace quillora::QtImageIO
