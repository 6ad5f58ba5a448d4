#pragma once

#include "Support/Expected.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace quillora::HeifDecoder {

// Whether the bytes look like a HEIF file libheif can read.
bool canDecode(const QByteArray& data);

// The primary image, with the file's rotation and mirroring applied by libheif. Refused (an
// error, nothing decoded) when it is larger than maxPixels or maxSide pixels a side.
Expected<QImage> decode(const QByteArray& data, std::int64_t maxPixels, std::int64_t maxSide);

} // namespace quillora::HeifDecoder
