/*
 * Replaces each block of an area with its average colour. The area is cut into columns and bands
 * by two edge lists, and every band is then summed row by row and painted into a separate result
 * image. Bands share no output rows, which is what lets parallelFor hand them to several threads
 * without locks.
 */
#include "Rendering/Pixelate.h"

#include "Rendering/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quillora::Pixelate {

namespace {

// Small patches are not worth waking other threads for.
constexpr std::int64_t kParallelPixels = 1 << 18;

// Pixel edges of the blocks along one axis: 0, round(b), round(2b), ..., n.
std::vector<int> edges(int n, double blockSize)
{
    std::vector<int> result{0};
    for (int i = 1;; ++i) {
        // Each edge is rounded from its own multiple, so errors do not add up: n = 10 with blocks
        // of 2.5 gives 0, 3, 5, 8, 10. The loop ends only because the block size is at least 1.
        const double edge = std::round(i * blockSize);
        if (edge >= n) {
            result.push_back(n);
            return result;
        }
        // A repeated edge would make an empty block, whose average would divide by zero.
        if (int(edge) > result.back())
            result.push_back(int(edge));
    }
}

} // namespace

QImage pixelated(const QImage& source, const QRect& area, double blockSize)
{
    const QImage::Format format = source.format();
    // Only the area is converted, not the whole source; the copy starts at its corner, so the
    // rectangle moves to the origin.
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32)
        return pixelated(source.copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                         QRect(QPoint(0, 0), area.size()), blockSize);
    QImage result(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull() || area.isEmpty())
        return result;
    const int width = area.width();
    const int height = area.height();
    // NaN is replaced first because clamp would let it through. The upper bound, the longer side,
    // already gives a single block; it is at least 1 here since empty areas have returned.
    blockSize = std::clamp(std::isnan(blockSize) ? 1.0 : blockSize, 1.0, double(std::max(width, height)));
    const std::vector<int> xs = edges(width, blockSize);
    const std::vector<int> ys = edges(height, blockSize);
    const int columns = int(xs.size()) - 1;
    const int bands = int(ys.size()) - 1;
    // Screen grabs (RGB32) carry no alpha: their pixels count as opaque.
    const std::uint32_t opaque = format == QImage::Format_RGB32 ? 0xFF000000u : 0;
    const bool parallel = std::int64_t(width) * height >= kParallelPixels;
    // Row pointers taken once: scanLine() on a shared image is not for concurrent use.
    uchar* const out = result.bits();
    const qsizetype outStride = result.bytesPerLine();
    // A grain equal to the band count makes parallelFor run everything on the calling thread; with
    // a grain of 1 each band is a chunk of its own.
    parallelFor(bands, parallel ? 1 : bands, [&](int begin, int end) {
        std::vector<std::uint64_t> sums(std::size_t(columns) * 4);
        for (int band = begin; band < end; ++band) {
            const int y0 = ys[band], y1 = ys[band + 1];
            std::fill(sums.begin(), sums.end(), std::uint64_t(0));
            for (int y = y0; y < y1; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(source.constScanLine(area.y() + y)) + area.x();
                for (int c = 0; c < columns; ++c) {
                    // These 32-bit sums cover one row of one block, enough for some 16 million
                    // pixels at 255; the totals over all rows are 64-bit.
                    std::uint32_t b = 0, g = 0, r = 0, a = 0;
                    for (int x = xs[c], x1 = xs[c + 1]; x < x1; ++x) {
                        const std::uint32_t p = row[x] | opaque;
                        b += p & 0xFF;
                        g += (p >> 8) & 0xFF;
                        r += (p >> 16) & 0xFF;
                        a += p >> 24;
                    }
                    std::uint64_t* s = &sums[std::size_t(c) * 4];
                    s[0] += b;
                    s[1] += g;
                    s[2] += r;
                    s[3] += a;
                }
            }
            for (int c = 0; c < columns; ++c) {
                const std::uint64_t count = std::uint64_t(xs[c + 1] - xs[c]) * std::uint64_t(y1 - y0);
                const std::uint64_t* s = &sums[std::size_t(c) * 4];
                // Adding half the count rounds to nearest: a sum of 5 over 2 pixels gives (5 + 1)
                // / 2 = 3. Channel k returns to the byte it was read from.
                std::uint32_t value = 0;
                for (int k = 0; k < 4; ++k)
                    value |= std::uint32_t((s[k] + count / 2) / count) << (8 * k);
                for (int y = y0; y < y1; ++y) {
                    auto* row = reinterpret_cast<std::uint32_t*>(out + y * outStride);
                    std::fill(row + xs[c], row + xs[c + 1], value);
                }
            }
        }
    });
    return result;
}

} // namespace quillora::Pixelate
