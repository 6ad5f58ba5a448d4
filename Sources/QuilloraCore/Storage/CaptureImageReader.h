#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <optional>

namespace quillora::CaptureImageReader {

// A capture's image file, exactly as QImageReader reads it (RGB32 for opaque PNGs, ARGB32 with
// alpha, the resolution of a pHYs chunk, the colour space of an sRGB or iCCP chunk). PNGs of the
// plain form this program writes (8-bit RGB or RGBA, not interlaced, only IHDR, pHYs, sRGB,
// iCCP, IDAT and IEND) are decoded here, several times faster than Qt's reader; every other or
// unusual file goes to QImageReader, with 16 bits per channel brought down to 8. None when the
// file is missing, no regular file, too large for the library, beyond the bitmap limits,
// implausibly large for its size, or does not decode.
std::optional<QImage> read(const QString& path);

// The same for a thumbnail file: also none when it is larger than thumbnails are made.
std::optional<QImage> readThumbnail(const QString& path);

// Decodes the bytes of an image file with no side longer than maxSide.
std::optional<QImage> decode(const QByteArray& data, int maxSide);

// The fast path alone: none when the data is not a plain PNG or anything about it is off (a
// checksum, the amount of image data, the allocation limit), which read() leaves to Qt.
std::optional<QImage> decodePlainPng(QByteArrayView data);

} // namespace quillora::CaptureImageReader
