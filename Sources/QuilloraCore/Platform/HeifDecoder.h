#pragma once

#include "Support/Expected.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace quillora::HeifDecoder {

// Whether the bytes look like a HEIF file libheif can read.
bool canDecode(const QByteArray& data);

// The primary image, with the file's rotation and mirroring applied by libheif, its colour space
// (embedded profile or colour codes) and the resolution of its Exif block. Refused (an error,
// nothing decoded) when it, or anything decoding it would allocate (a grid or overlay canvas, a
// tile, a coded picture), is larger than maxPixels or maxSide pixels a side.
Expected<QImage> decode(const QByteArray& data, std::int64_t maxPixels, std::int64_t maxSide);

} // namespace quillora::HeifDecoder
