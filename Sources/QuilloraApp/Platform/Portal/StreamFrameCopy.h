#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>

namespace quillora {

// The byte orders of 32-bit video frames a screen-cast stream may send, named by their bytes in
// memory; the x formats leave their fourth byte undefined (often 0).
enum class StreamPixelOrder { bgrx, bgra, rgbx, rgba, xrgb, argb, xbgr, abgr };

// Copies the rectangle crop of one frame (width x height pixels, stride bytes a row, which may be
// more than 4 x width) into an opaque Format_RGB32 image whose fourth byte is 0xFF; none when the
// crop leaves the frame or the stride cannot hold a row.
std::optional<QImage> copyStreamFrame(const std::uint8_t* data, std::size_t bytes, QSize frame, int stride,
                                      StreamPixelOrder order, const QRect& crop);

// The crop of a region in a frame: the region in the stream's logical coordinates, the stream's
// logical size and the frame's pixel size give the pixels; the result keeps the size wanted
// (the region's device pixels) and is moved inside the frame where rounding pushed it out.
QRect streamCrop(const QRectF& logicalRegion, QSizeF streamLogicalSize, QSize frame, QSize wanted);

} // namespace quillora
