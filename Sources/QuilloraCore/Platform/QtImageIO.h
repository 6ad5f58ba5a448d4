#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace quillora::QtImageIO {

// One image through Qt's own writer for the format ("png", "jpeg", "tiff", ...); quality -1
// keeps the writer's default. None when the writer refuses or writes nothing.
std::optional<QByteArray> write(const QImage& image, const char* format, int quality = -1);

// An uncompressed TIFF with the resolution every file of a capture carries (ImageResolution: 96 dpi
// times the scale, below 1 counting as 1), so that readers size it at pixels / scale logical pixels
// as they do its PNG.
std::optional<QByteArray> tiffWithScale(const QImage& image, double scale);

} // namespace quillora::QtImageIO
