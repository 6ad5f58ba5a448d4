/*
 * Makes a test picture and measures how far two pictures differ. Both functions go through scan
 * lines as raw 32-bit words, so each settles the pixel format first: one by creating the image in
 * it, the other by converting both inputs.
 */
#include "Support/GrabFixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace quillora::test {

QImage zeroPaddedGrab(int width, int height)
{
    // White at the top-left corner, shading gently to the right and downwards: a page, with no
    // sharp edge for a scaled copy to place differently.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The channels run from 255 down to 156: at width 200, x = 199 gives 255 - 99. They
            // never go below 0, so no borrow can spill into a neighbouring channel.
            const std::uint32_t red = 255 - std::uint32_t(100 * x / std::max(1, width));
            const std::uint32_t green = 255 - std::uint32_t(100 * y / std::max(1, height));
            row[x] = (red << 16) | (green << 8) | 0xffu;
        }
    }
    return image;
}

ImageDifference difference(const QImage& a, const QImage& b)
{
    // 256 lies above any real byte difference, and stopping at null images also keeps the mean
    // from dividing by zero.
    if (a.size() != b.size() || a.isNull())
        return {256, 256};
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ImageDifference result;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const std::uint32_t*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const std::uint32_t*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = std::abs(int((p[col] >> shift) & 0xff) - int((q[col] >> shift) & 0xff));
                result.largest = std::max(result.largest, d);
                sum += d;
            }
        }
    }
    result.mean = sum / (4.0 * x.width() * x.height());
    return result;
}

} // namespace quillora::test
