#include "Rendering/Blur.h"

#include "Rendering/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quillora::Blur {

namespace {

constexpr double kMaxSigma = 1000;
// Bytes per vertical strip: the strip's running sums stay in the first-level cache.
constexpr int kStripBytes = 256;
// Below this many pixels waking other threads costs more than it saves (shadow masks).
constexpr std::int64_t kParallelPixels = 1 << 18;

// Chunks of one when the image is worth spreading over threads, else a single chunk.
int grainFor(const QImage& image, int chunks)
{
    return std::int64_t(image.width()) * image.height() >= kParallelPixels ? 1 : chunks;
}

// Hot loops get an AVX2 clone where the processor has it; clang's fuzz build takes the portable
// code.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QUILLORA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QUILLORA_VECTOR_CLONES
#endif

// Box widths up to this use 16-bit sums, twice as many per vector as 32-bit ones.
constexpr int kMaxNarrowWidth = 127;

// Both kernels divide a window sum by the (odd) width w with rounding, exactly for constant
// input and monotonically, so a constant or opaque area stays so and a premultiplied colour
// channel never exceeds its alpha.
// Narrow: ((sum + w/2) * ceil(65536 / w)) >> 16; exact for w <= 127, where 255 * w + w/2 fits.
QUILLORA_VECTOR_CLONES
void emitAndSlide(std::uint16_t* sums, std::uint8_t* out, const std::uint8_t* in, const std::uint8_t* gone, int n,
                  std::uint16_t half, std::uint16_t multiplier)
{
    for (int j = 0; j < n; ++j) {
        out[j] = std::uint8_t((std::uint32_t(std::uint16_t(sums[j] + half)) * multiplier) >> 16);
        sums[j] = std::uint16_t(sums[j] + in[j] - gone[j]);
    }
}

// Wide: (sum * round(2^24 / w) + 2^23) >> 24; exact and free of overflow for w below 65793.
QUILLORA_VECTOR_CLONES
void emitAndSlide(std::uint32_t* sums, std::uint8_t* out, const std::uint8_t* in, const std::uint8_t* gone, int n,
                  std::uint32_t half, std::uint32_t multiplier)
{
    for (int j = 0; j < n; ++j) {
        out[j] = std::uint8_t((sums[j] * multiplier + half) >> 24);
        sums[j] += std::uint32_t(in[j]) - std::uint32_t(gone[j]);
    }
}

template <typename Sum>
QUILLORA_VECTOR_CLONES void addRow(Sum* sums, const std::uint8_t* row, int n)
{
    for (int j = 0; j < n; ++j)
        sums[j] = Sum(sums[j] + row[j]);
}

inline int clampIndex(int i, int n)
{
    return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

// One box pass of radius r down a strip of `height` rows, each `n` bytes wide; `zeros` stands
// for the rows beyond a transparent edge.
template <typename Sum>
void boxColumns(const std::uint8_t* src, std::ptrdiff_t srcStride, std::uint8_t* dst, std::ptrdiff_t dstStride, int n,
                int height, int radius, bool clamp, Sum* sums, const std::uint8_t* zeros)
{
    const std::uint32_t width = std::uint32_t(2 * radius + 1);
    const bool narrow = sizeof(Sum) == 2;
    const Sum half = narrow ? Sum(width / 2) : Sum(1u << 23);
    const Sum multiplier = narrow ? Sum((65536 + width - 1) / width) : Sum(((1u << 24) + width / 2) / width);
    std::fill(sums, sums + n, Sum(0));
    for (int i = -radius; i <= radius; ++i) {
        if (!clamp && (i < 0 || i >= height))
            continue;
        addRow(sums, src + clampIndex(i, height) * srcStride, n);
    }
    for (int y = 0; y < height; ++y) {
        const int in = y + radius + 1;
        const int out = y - radius;
        const std::uint8_t* inRow = nullptr;
        const std::uint8_t* outRow = nullptr;
        if (clamp) {
            inRow = src + std::min(in, height - 1) * srcStride;
            outRow = src + std::max(out, 0) * srcStride;
        } else {
            inRow = in < height ? src + in * srcStride : zeros;
            outRow = out >= 0 ? src + out * srcStride : zeros;
        }
        emitAndSlide(sums, dst + y * dstStride, inRow, outRow, n, half, multiplier);
    }
}

// The three passes over one strip: src -> a -> b -> dst.
template <typename Sum>
void threePasses(std::uint8_t* strip, std::ptrdiff_t stride, std::uint8_t* a, std::uint8_t* b,
                 std::ptrdiff_t bufferStride, int n, int height, const std::array<int, 3>& radii, bool clamp,
                 const std::uint8_t* zeros)
{
    Sum sums[kStripBytes];
    boxColumns<Sum>(strip, stride, a, bufferStride, n, height, radii[0], clamp, sums, zeros);
    boxColumns<Sum>(a, bufferStride, b, bufferStride, n, height, radii[1], clamp, sums, zeros);
    boxColumns<Sum>(b, bufferStride, strip, stride, n, height, radii[2], clamp, sums, zeros);
}

void threePasses(std::uint8_t* strip, std::ptrdiff_t stride, std::uint8_t* a, std::uint8_t* b,
                 std::ptrdiff_t bufferStride, int n, int height, const std::array<int, 3>& radii, bool clamp,
                 const std::uint8_t* zeros)
{
    if (2 * std::max({radii[0], radii[1], radii[2]}) + 1 <= kMaxNarrowWidth)
        threePasses<std::uint16_t>(strip, stride, a, b, bufferStride, n, height, radii, clamp, zeros);
    else
        threePasses<std::uint32_t>(strip, stride, a, b, bufferStride, n, height, radii, clamp, zeros);
}

// Rows are blurred a block at a time: the block is transposed so that its rows become columns,
// run through the same vectorised column passes, and transposed back. The block stays in the
// second-level cache; a plain sliding sum along each row runs several times slower.
template <typename Pixel>
void blurRows(QImage& image, const std::array<int, 3>& radii, bool clamp)
{
    constexpr int kBlockRows = 128 / int(sizeof(Pixel));
    constexpr int kTile = 32;
    const int width = image.width();
    const int height = image.height();
    const std::ptrdiff_t stride = image.bytesPerLine();
    std::uint8_t* bits = image.bits();
    const int blocks = (height + kBlockRows - 1) / kBlockRows;
    // Captures by value: byte stores may alias anything, so captured references would be
    // reloaded on every iteration.
    parallelFor(blocks, grainFor(image, blocks), [=](int begin, int end) {
        constexpr int rowBytes = kBlockRows * int(sizeof(Pixel));
        std::vector<Pixel> t(std::size_t(width) * kBlockRows), a(t.size()), b(t.size());
        const std::vector<std::uint8_t> zeros(std::size_t(rowBytes), 0);
        for (int block = begin; block < end; ++block) {
            const int y0 = block * kBlockRows;
            const int rows = std::min(height, y0 + kBlockRows) - y0;
            const int n = rows * int(sizeof(Pixel));
            // Transposed in tiles of kTile columns, so both sides of the copy stay in the cache.
            Pixel* const buffer = t.data();
            for (int x0 = 0; x0 < width; x0 += kTile) {
                const int x1 = std::min(width, x0 + kTile);
                for (int r = 0; r < rows; ++r) {
                    const Pixel* __restrict from = reinterpret_cast<const Pixel*>(bits + (y0 + r) * stride);
                    Pixel* __restrict to = buffer + r;
                    for (int x = x0; x < x1; ++x)
                        to[std::ptrdiff_t(x) * kBlockRows] = from[x];
                }
            }
            threePasses(reinterpret_cast<std::uint8_t*>(t.data()), rowBytes, reinterpret_cast<std::uint8_t*>(a.data()),
                        reinterpret_cast<std::uint8_t*>(b.data()), rowBytes, n, width, radii, clamp, zeros.data());
            for (int x0 = 0; x0 < width; x0 += kTile) {
                const int x1 = std::min(width, x0 + kTile);
                for (int r = 0; r < rows; ++r) {
                    const Pixel* __restrict from = buffer + r;
                    Pixel* __restrict to = reinterpret_cast<Pixel*>(bits + (y0 + r) * stride);
                    for (int x = x0; x < x1; ++x)
                        to[x] = from[std::ptrdiff_t(x) * kBlockRows];
                }
            }
        }
    });
}

void blurColumns(QImage& image, int bytesPerPixel, const std::array<int, 3>& radii, bool clamp)
{
    const int width = image.width();
    const int height = image.height();
    const std::ptrdiff_t stride = image.bytesPerLine();
    std::uint8_t* bits = image.bits();
    const int stripPixels = kStripBytes / bytesPerPixel;
    const int strips = (width + stripPixels - 1) / stripPixels;
    parallelFor(strips, grainFor(image, strips), [=](int begin, int end) {
        std::vector<std::uint8_t> a(std::size_t(kStripBytes) * height), b(a.size());
        const std::vector<std::uint8_t> zeros(std::size_t(kStripBytes), 0);
        for (int strip = begin; strip < end; ++strip) {
            const int x0 = strip * stripPixels;
            const int n = (std::min(width, x0 + stripPixels) - x0) * bytesPerPixel;
            threePasses(bits + std::ptrdiff_t(x0) * bytesPerPixel, stride, a.data(), b.data(), kStripBytes, n, height,
                        radii, clamp, zeros.data());
        }
    });
}

} // namespace

std::array<int, 3> boxRadii(double sigma)
{
    if (!(sigma > 0))
        return {0, 0, 0};
    sigma = std::min(sigma, kMaxSigma);
    // Widths wl (odd) and wl + 2 chosen so that three boxes have the Gaussian's variance.
    constexpr int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const double m = (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4);
    const int lowerCount = int(std::lround(m));
    std::array<int, 3> radii{};
    for (int i = 0; i < n; ++i)
        radii[i] = ((i < lowerCount ? lower : lower + 2) - 1) / 2;
    return radii;
}

int reach(double sigma)
{
    const auto r = boxRadii(sigma);
    return r[0] + r[1] + r[2];
}

void gaussian(QImage& image, double sigma, Edge edge)
{
    if (image.isNull() || !(sigma >= 0.5))
        return;
    const int bytesPerPixel = image.format() == QImage::Format_ARGB32_Premultiplied ? 4
                              : image.format() == QImage::Format_Alpha8             ? 1
                                                                                    : 0;
    if (bytesPerPixel == 0)
        return;
    const auto radii = boxRadii(sigma);
    const bool clamp = edge == Edge::clamp;
    if (bytesPerPixel == 4)
        blurRows<std::uint32_t>(image, radii, clamp);
    else
        blurRows<std::uint8_t>(image, radii, clamp);
    blurColumns(image, bytesPerPixel, radii, clamp);
}

} // namespace quillora::Blur
