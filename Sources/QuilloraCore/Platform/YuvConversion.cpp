/*
 * Converts opaque 32-bit RGB pixels to planar YUV 4:2:0 in integer arithmetic. The picture is
 * split into pairs of rows that are shared out among threads; a pair fills two luma rows and one
 * row of each chroma plane, so threads never write to the same row.
 */
#include "Platform/YuvConversion.h"

#include "Rendering/ParallelFor.h"

#include <algorithm>

namespace quillora::YuvConversion {

namespace {

// 16-bit fixed-point coefficients for luma and 18-bit ones for chroma, whose inputs are sums of
// four pixels; offsets include rounding.
struct Coefficients {
    int yr, yg, yb, yOffset;
    int ur, ug, ub;
    int vr, vg, vb;
};

// The luma weights add up to 65536, so white gives exactly 255 and luma needs no clamp.
constexpr Coefficients kFull = {19595, 38470, 7471, 1 << 15, -11059, -21709, 32768, 32768, -27439, -5329};
// The luma weights add up to 56318, which with the offset of 16 takes black to 16 and white to
// 235.
constexpr Coefficients kVideo = {16839, 33059,  6420, (1 << 15) + (16 << 16), -9719, -19081, 28800,
                                 28800, -24116, -4684};

// The chroma weights of each plane add up to zero, so any grey lands exactly on 128.
constexpr int kChromaOffset = (128 << 18) + (1 << 17);

void convertRows(const QImage& image, const Coefficients& k, const Planes& planes, int firstPair, int endPair)
{
    const int w = image.width(), h = image.height();
    for (int pair = firstPair; pair < endPair; ++pair) {
        // With an odd height the last row is paired with itself, which keeps reads and luma writes
        // in bounds.
        const int y0 = 2 * pair, y1 = std::min(y0 + 1, h - 1);
        const auto* top = reinterpret_cast<const QRgb*>(image.constScanLine(y0));
        const auto* bottom = reinterpret_cast<const QRgb*>(image.constScanLine(y1));
        std::uint8_t* lumaTop = planes.y + std::size_t(y0) * std::size_t(planes.yStride);
        std::uint8_t* lumaBottom = planes.y + std::size_t(y1) * std::size_t(planes.yStride);
        std::uint8_t* u = planes.u + std::size_t(pair) * std::size_t(planes.uStride);
        std::uint8_t* v = planes.v + std::size_t(pair) * std::size_t(planes.vStride);
        const auto luma = [&k](QRgb p) {
            return std::uint8_t((k.yr * qRed(p) + k.yg * qGreen(p) + k.yb * qBlue(p) + k.yOffset) >> 16);
        };
        for (int x = 0; x < w; x += 2) {
            const int x1 = std::min(x + 1, w - 1);
            const QRgb a = top[x], b = top[x1], c = bottom[x], d = bottom[x1];
            lumaTop[x] = luma(a);
            lumaTop[x1] = luma(b);
            lumaBottom[x] = luma(c);
            lumaBottom[x1] = luma(d);
            const int r = qRed(a) + qRed(b) + qRed(c) + qRed(d);
            const int g = qGreen(a) + qGreen(b) + qGreen(c) + qGreen(d);
            const int bl = qBlue(a) + qBlue(b) + qBlue(c) + qBlue(d);
            // Pure blue in full range reaches (32768 * 1020 + kChromaOffset) >> 18 = 256, which
            // would wrap to 0 without the clamp.
            u[x / 2] = std::uint8_t(std::clamp((k.ur * r + k.ug * g + k.ub * bl + kChromaOffset) >> 18, 0, 255));
            v[x / 2] = std::uint8_t(std::clamp((k.vr * r + k.vg * g + k.vb * bl + kChromaOffset) >> 18, 0, 255));
        }
    }
}

} // namespace

void toYuv420(const QImage& image, Range range, const Planes& planes)
{
    const Coefficients& k = range == Range::full ? kFull : kVideo;
    // Rounded up so that an odd last row gets its chroma too: 5 rows make 3 pairs.
    const int pairs = (image.height() + 1) / 2;
    parallelFor(pairs, 32, [&](int begin, int end) { convertRows(image, k, planes, begin, end); });
}

} // namespace quillora::YuvConversion
