/*
 * Cuts a region out of a raw four-byte-per-pixel stream frame and returns it as an opaque image of
 * its own. One function maps a logical region to a pixel rectangle inside the frame; the other
 * checks that rectangle and the buffer's size before it reads, then converts row by row.
 */
#include "Platform/Portal/StreamFrameCopy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quillora {

namespace {

// Byte positions of red, green and blue within a pixel, per order.
struct Layout {
    int red;
    int green;
    int blue;
};

Layout layoutOf(StreamPixelOrder order)
{
    switch (order) {
    case StreamPixelOrder::bgrx:
    case StreamPixelOrder::bgra: return {2, 1, 0};
    case StreamPixelOrder::rgbx:
    case StreamPixelOrder::rgba: return {0, 1, 2};
    case StreamPixelOrder::xrgb:
    case StreamPixelOrder::argb: return {1, 2, 3};
    case StreamPixelOrder::xbgr:
    case StreamPixelOrder::abgr: return {3, 2, 1};
    }
    return {2, 1, 0};
}

} // namespace

std::optional<QImage> copyStreamFrame(const std::uint8_t* data, std::size_t bytes, QSize frame, int stride,
                                      StreamPixelOrder order, const QRect& crop)
{
    if (data == nullptr || frame.isEmpty() || crop.isEmpty() || !QRect(QPoint(0, 0), frame).contains(crop))
        return std::nullopt;
    // The last row needs only its pixels, not a full stride: a 100 by 10 frame with stride 448
    // needs 448 * 9 + 400 = 4432 bytes. Testing the stride first also rules out negative values
    // before the cast to an unsigned type.
    if (stride < 4 * frame.width()
        || std::size_t(stride) * std::size_t(frame.height() - 1) + 4 * std::size_t(frame.width()) > bytes)
        return std::nullopt;
    QImage image(crop.size(), QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    const Layout layout = layoutOf(order);
    for (int y = 0; y < crop.height(); ++y) {
        const std::uint8_t* source = data + std::size_t(crop.y() + y) * std::size_t(stride) + 4 * std::size_t(crop.x());
        auto* target = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        if (order == StreamPixelOrder::bgrx || order == StreamPixelOrder::bgra) {
            // Our own order on little-endian machines: copy, then make every pixel opaque.
            std::memcpy(target, source, 4 * std::size_t(crop.width()));
            for (int x = 0; x < crop.width(); ++x)
                target[x] |= 0xFF000000u;
            continue;
        }
        // The other orders are assembled by shifting into 0xFFRRGGBB; the source's fourth byte is
        // ignored, alpha or not.
        for (int x = 0; x < crop.width(); ++x) {
            const std::uint8_t* pixel = source + 4 * x;
            target[x] = 0xFF000000u | std::uint32_t(pixel[layout.red]) << 16 | std::uint32_t(pixel[layout.green]) << 8
                        | std::uint32_t(pixel[layout.blue]);
        }
    }
    return image;
}

QRect streamCrop(const QRectF& logicalRegion, QSizeF streamLogicalSize, QSize frame, QSize wanted)
{
    // Empty sizes are turned away first, as the scale factors divide by the logical size.
    if (frame.isEmpty() || wanted.isEmpty() || streamLogicalSize.isEmpty())
        return {};
    const double sx = frame.width() / streamLogicalSize.width();
    const double sy = frame.height() / streamLogicalSize.height();
    // The size comes from the wanted pixels rather than the scaled region, so rounding cannot
    // change it; it shrinks only when the frame is smaller.
    const QSize size(std::min(wanted.width(), frame.width()), std::min(wanted.height(), frame.height()));
    // With a 1920 pixel frame over 1280 logical units the scale is 1.5, so x = 100 becomes 150.
    // For a crop 800 wide, x is held to at most 1120, which keeps the rectangle inside the frame
    // as copyStreamFrame demands.
    const int x = std::clamp(int(std::lround(logicalRegion.x() * sx)), 0, frame.width() - size.width());
    const int y = std::clamp(int(std::lround(logicalRegion.y() * sy)), 0, frame.height() - size.height());
    return QRect(QPoint(x, y), size);
}

} // namespace quillora
