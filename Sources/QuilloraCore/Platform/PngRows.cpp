/*
 * Packs 32-bit image rows into PNG pixel bytes, filters them, and finds a good filter by deflating
 * a sample. The constructor settles the pixel format and the opacity, and these fix the packing
 * routine, the bytes per pixel and the buffer sizes used afterwards. Callers pass readRow() output
 * to filterRow() together with the unfiltered row above. choosePlan() does the same on sampled
 * rows, so its trial sizes come from the real filtering code.
 */
#include "Platform/PngRows.h"

#include "Platform/ImageOpacity.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUILLORA_PNG_SSSE3 1
#endif

namespace quillora {

namespace {

// 0xAARRGGBB words (stored B, G, R, A) to R, G, B bytes.
void packRgbScalar(const quint32* pixels, int count, std::uint8_t* out)
{
    for (int x = 0; x < count; ++x) {
        const quint32 p = pixels[x];
        out[0] = std::uint8_t(p >> 16);
        out[1] = std::uint8_t(p >> 8);
        out[2] = std::uint8_t(p);
        out += 3;
    }
}

#ifdef QUILLORA_PNG_SSSE3
// The target attribute allows SSSE3 instructions in this function alone, so call it only after
// hasSsse3() has said yes.
__attribute__((target("ssse3"))) void packRgbSsse3(const quint32* pixels, int count, std::uint8_t* out)
{
    // Each -1 writes a zero byte; those last four bytes of the store are overwritten by the next
    // step or by the scalar tail.
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = 0;
    // Each step stores 16 bytes of which 12 are kept, so stop while 4 spare bytes remain in the row.
    for (; x + 6 <= count; x += 4) {
        const __m128i bgra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm_shuffle_epi8(bgra, order));
    }
    // Between two and five pixels remain once the loop has run. With 10 pixels it runs at x = 0
    // and 4, leaving 2; at 5 left, a 16-byte store would pass the 15 bytes still in the row.
    packRgbScalar(pixels + x, count - x, out + 3 * x);
}

__attribute__((target("ssse3"))) void packRgbaSsse3(const quint32* pixels, int count, std::uint8_t* out)
{
    // Alpha is already the fourth byte of each pixel, so only red and blue trade places.
    const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    int x = 0;
    // Four pixels are 16 bytes both in and out, so unlike the RGB loop this one can run up to the
    // last whole group.
    for (; x + 4 <= count; x += 4) {
        const __m128i bgra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_shuffle_epi8(bgra, order));
    }
    for (; x < count; ++x) {
        const quint32 p = pixels[x];
        std::uint8_t* o = out + 4 * x;
        o[0] = std::uint8_t(p >> 16);
        o[1] = std::uint8_t(p >> 8);
        o[2] = std::uint8_t(p);
        o[3] = std::uint8_t(p >> 24);
    }
}

bool hasSsse3()
{
    // The language runs this initialiser once even when several threads arrive together; later
    // calls just read the answer.
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return supported;
}
#endif

void packRgb(const quint32* pixels, int count, std::uint8_t* out)
{
#ifdef QUILLORA_PNG_SSSE3
    if (hasSsse3())
        return packRgbSsse3(pixels, count, out);
#endif
    packRgbScalar(pixels, count, out);
}

// Straight-alpha 0xAARRGGBB words to R, G, B, A bytes.
void packRgba(const quint32* pixels, int count, std::uint8_t* out)
{
#ifdef QUILLORA_PNG_SSSE3
    if (hasSsse3())
        return packRgbaSsse3(pixels, count, out);
#endif
    for (int x = 0; x < count; ++x) {
        const quint32 p = pixels[x];
        out[0] = std::uint8_t(p >> 16);
        out[1] = std::uint8_t(p >> 8);
        out[2] = std::uint8_t(p);
        out[3] = std::uint8_t(p >> 24);
        out += 4;
    }
}

// Premultiplied words to straight R, G, B, A bytes; opaque runs take the plain shuffle.
void packPremultipliedRgba(const quint32* pixels, int count, std::uint8_t* out)
{
    // Each pass takes an opaque run, possibly empty, then a run with other alphas, so x moves on
    // by at least one pixel. A premultiplied red of 10 at alpha 51 becomes 10 * 255 / 51 = 50.
    int x = 0;
    while (x < count) {
        int run = x;
        while (run < count && (pixels[run] >> 24) == 0xffu)
            ++run;
        packRgba(pixels + x, run - x, out + 4 * x);
        x = run;
        for (; x < count && (pixels[x] >> 24) != 0xffu; ++x) {
            const QRgb p = qUnpremultiply(pixels[x]);
            std::uint8_t* o = out + 4 * x;
            o[0] = std::uint8_t(qRed(p));
            o[1] = std::uint8_t(qGreen(p));
            o[2] = std::uint8_t(qBlue(p));
            o[3] = std::uint8_t(qAlpha(p));
        }
    }
}

} // namespace

PngRows::PngRows(const QImage& image, bool parallel)
{
    if (image.isNull())
        return;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: m_image = image; break;
    default:
        // Two target formats are enough, since readRow() only has to tell premultiplied pixels
        // from straight ones.
        m_image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        break;
    }
    // Must follow the conversion, and must not change later: rowBytes() depends on it, and callers
    // size their buffers by that.
    m_opaque = ImageOpacity::isOpaque(m_image, parallel);
}

void PngRows::readRow(int y, std::uint8_t* out) const
{
    const auto* pixels = reinterpret_cast<const quint32*>(m_image.constScanLine(y));
    // Opacity is tested first because at alpha 255 premultiplied and straight colours are equal,
    // so all three formats can share the RGB packing.
    if (m_opaque)
        packRgb(pixels, width(), out);
    else if (m_image.format() == QImage::Format_ARGB32_Premultiplied)
        packPremultipliedRgba(pixels, width(), out);
    else
        packRgba(pixels, width(), out);
}

// Both input rows must be unfiltered pixels, and out needs filteredRowBytes() bytes that do not
// overlap them.
void PngRows::filterRow(Filter filter, const std::uint8_t* row, const std::uint8_t* previous, std::uint8_t* out) const
{
    if (filter == Filter::adaptive) {
        Filter best = Filter::none;
        std::uint64_t smallest = UINT64_MAX;
        const std::size_t n = rowBytes();
        for (const Filter candidate : {Filter::none, Filter::sub, Filter::up, Filter::average, Filter::paeth}) {
            filterRow(candidate, row, previous, out);
            std::uint64_t sum = 0;
            // Skips the type byte and reads each output byte as signed, so 250 counts as 6. The
            // strict comparison below lets the earlier candidate win a tie.
            for (std::size_t i = 1; i <= n; ++i)
                sum += std::uint64_t(std::abs(int(std::int8_t(out[i]))));
            if (sum < smallest) {
                smallest = sum;
                best = candidate;
            }
        }
        // Paeth was tried last and its output is still in out; another winner has to be filtered
        // again.
        if (best != Filter::paeth)
            filterRow(best, row, previous, out);
        return;
    }
    const std::size_t n = rowBytes();
    const std::size_t bpp = std::size_t(bytesPerPixel());
    // The up filter of the first row is no filter, as the row above counts as zeros.
    if (filter == Filter::up && !previous)
        filter = Filter::none;
    // Written after the change from up to none, so that the type byte names the filter really
    // applied.
    out[0] = std::uint8_t(filter);
    std::uint8_t* o = out + 1;
    switch (filter) {
    case Filter::none: std::memcpy(o, row, n); break;
    case Filter::sub:
        // The first pixel has no left neighbour, which counts as zeros, so it is copied as it is.
        std::memcpy(o, row, std::min(bpp, n));
        // Differences wrap modulo 256: 3 - 5 is stored as 254, and a decoder adding 5 gets 3
        // again.
        for (std::size_t i = bpp; i < n; ++i)
            o[i] = std::uint8_t(row[i] - row[i - bpp]);
        break;
    case Filter::up:
        for (std::size_t i = 0; i < n; ++i)
            o[i] = std::uint8_t(row[i] - previous[i]);
        break;
    case Filter::average:
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned left = i >= bpp ? row[i - bpp] : 0u;
            const unsigned above = previous ? previous[i] : 0u;
            // The sum is taken in unsigned, as it can reach 510. With 200 on the left and 101
            // above the prediction is 150, so 160 is stored as 10.
            o[i] = std::uint8_t(row[i] - ((left + above) >> 1));
        }
        break;
    case Filter::paeth:
        for (std::size_t i = 0; i < n; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0;
            const int b = previous ? previous[i] : 0;
            const int c = previous && i >= bpp ? previous[i - bpp] : 0;
            // With a = 10, b = 20 and c = 12, p is 18 and the distances are 8, 2 and 6, so b
            // predicts. Ties must go to a, then b, then c, the order PNG decoders use.
            const int p = a + b - c;
            const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            o[i] = std::uint8_t(row[i] - (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
        }
        break;
    case Filter::adaptive: break;
    }
}

PngRows::Plan PngRows::choosePlan(int threads) const
{
    constexpr std::array<Filter, 5> candidates = {Filter::none, Filter::up, Filter::sub, Filter::average,
                                                  Filter::adaptive};
    // Screen content shrinks tens of times; photographs, even smooth ones, less than this.
    constexpr std::size_t photographicRatio = 3;
    const int h = height();
    // Too little to sample gives the default plan: no filter, not photographic.
    if (h < 2 || width() < 1)
        return {};
    // About one row in sixty, in eight evenly spaced stripes of consecutive rows.
    const int stripes = std::min(h, 8);
    // A height of 4800 gives 8 stripes of 10 rows, one in sixty; a height of 1080 gets the minimum
    // of 2 rows each.
    const int rowsPerStripe = std::max(2, h / (60 * stripes));

    std::vector<int> sampleRows;
    for (int s = 0; s < stripes; ++s) {
        // Spreads the stripes from the first row to the last: at height 1080 they start at 0, 154,
        // 308 and so on to 1078. The product is 64-bit so that tall images do not overflow it.
        const int first = int(qint64(std::max(h - rowsPerStripe, 0)) * s / std::max(stripes - 1, 1));
        // Stripes overlap in short images; taking only rows beyond the last one keeps the list
        // ascending and without duplicates.
        for (int r = first; r < std::min(first + rowsPerStripe, h); ++r)
            if (sampleRows.empty() || r > sampleRows.back())
                sampleRows.push_back(r);
    }

    // The sampled rows with the row above each, so every candidate filters exactly as in the file.
    const std::size_t rowSize = rowBytes();
    std::vector<std::uint8_t> raw(rowSize * sampleRows.size()), above(rowSize * sampleRows.size());
    std::vector<bool> hasAbove(sampleRows.size());
    for (std::size_t i = 0; i < sampleRows.size(); ++i) {
        readRow(sampleRows[i], raw.data() + i * rowSize);
        hasAbove[i] = sampleRows[i] > 0;
        if (hasAbove[i])
            readRow(sampleRows[i] - 1, above.data() + i * rowSize);
    }

    std::array<std::size_t, candidates.size()> sizes{};
    // Runs on several threads at once: each trial writes only its own element of sizes and merely
    // reads the other shared data.
    const auto trial = [&](std::size_t c) {
        std::vector<std::uint8_t> filtered(filteredRowBytes() * sampleRows.size());
        for (std::size_t i = 0; i < sampleRows.size(); ++i)
            filterRow(candidates[c], raw.data() + i * rowSize, hasAbove[i] ? above.data() + i * rowSize : nullptr,
                      filtered.data() + i * filteredRowBytes());
        // Level 1 keeps the trials quick. A compressor holds working state, so each trial
        // allocates its own.
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
        if (!compressor) {
            // The largest value loses to any real size, so a failed trial cannot be chosen unless
            // all fail.
            sizes[c] = SIZE_MAX;
            return;
        }
        std::vector<std::uint8_t> compressed(libdeflate_deflate_compress_bound(compressor, filtered.size()));
        const std::size_t size = libdeflate_deflate_compress(compressor, filtered.data(), filtered.size(),
                                                             compressed.data(), compressed.size());
        libdeflate_free_compressor(compressor);
        sizes[c] = size == 0 ? SIZE_MAX : size;
    };
    std::vector<std::thread> workers;
    // Candidate 0 stays on the calling thread, which would otherwise sit idle until the joins.
    for (std::size_t c = 1; c < candidates.size() && threads > 1; ++c)
        workers.emplace_back(trial, c);
    for (std::size_t c = 0; c < candidates.size(); ++c)
        if (c == 0 || threads <= 1)
            trial(c);
    for (std::thread& worker : workers)
        worker.join();

    // On equal sizes the earlier candidate wins.
    const auto best = std::min_element(sizes.begin(), sizes.end());
    if (*best == SIZE_MAX)
        return {};
    const std::size_t sampleBytes = filteredRowBytes() * sampleRows.size();
    // Of 90,000 sampled bytes, a best size of 40,000 is photographic (120,000 is more), while
    // 20,000 is not.
    return {candidates[std::size_t(best - sizes.begin())], *best * photographicRatio > sampleBytes};
}

} // namespace quillora
