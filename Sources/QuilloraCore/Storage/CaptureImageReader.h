#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <optional>

namespace quillora::CaptureImageReader {

// A capture's image file, exactly as QImageReader reads it (RGB32 for opaque PNGs, ARGB32 with
// alpha, the resolution of a pHYs chunk). PNGs of the plain form this program writes (8-bit RGB
// or RGBA, not interlaced, only IHDR, pHYs, IDAT and IEND) are decoded here, several times
// faster than Qt's reader; every other or unusual file goes to QImageReader. None when the file
// is missing or does not decode.
std::optional<QImage> read(const QString& path);

// The fast path alone: none when the data is not a plain PNG or anything about it is off (a
// checksum, the amount of image data, the allocation limit), which read() leaves to Qt.
std::optional<QImage> decodePlainPng(QByteArrayView data);

} // namespace quillora::CaptureImageReader
