/*
 * Reduces the left usableWidth columns of a frame to two grey copies in one pass over its rows.
 * The coarse copy averages blocks in both directions; the fine one averages only across, keeping
 * every frame row. Each coarse row gathers channel sums over its span of frame rows, turns them
 * into luma per column and then averages over column spans, while the fine rows are filled along
 * the way.
 */
#include "Capture/GrayCopies.h"

#include <algorithm>

namespace quillora {

namespace {

// The formats whose pixels are four bytes with the same channel layout, which make reads directly;
// the fourth byte is never used.
bool isPacked32(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
           || format == QImage::Format_ARGB32_Premultiplied;
}

// Luma with integer weights (0.299, 0.587, 0.114 in 1/256) of channel values or sums.
inline std::uint64_t luma256(std::uint64_t red, std::uint64_t green, std::uint64_t blue)
{
    // The weights add up to 256, so white gives 255 * 256 and dividing by 256 returns to the 0 to
    // 255 range.
    return 77 * red + 150 * green + 29 * blue;
}

GrayBuffer blank(int width, int height)
{
    GrayBuffer buffer;
    buffer.width = width;
    buffer.height = height;
    buffer.pixels.resize(std::size_t(width) * std::size_t(height));
    return buffer;
}

} // namespace

std::optional<GrayCopies> GrayCopies::make(const QImage& frame, int usableWidth, int coarseWidth, int coarseHeight,
                                           int fineWidth)
{
    // No copy may be larger than its source in either direction, so each span below covers at
    // least one pixel.
    if (frame.isNull() || usableWidth < 1 || usableWidth > frame.width() || coarseWidth < 1 || coarseHeight < 1
        || coarseWidth > usableWidth || coarseHeight > frame.height() || fineWidth < 1 || fineWidth > usableWidth)
        return std::nullopt;
    const QImage source = isPacked32(frame.format()) ? frame : frame.convertToFormat(QImage::Format_RGB32);
    if (source.isNull())
        return std::nullopt;
    GrayCopies copies{blank(coarseWidth, coarseHeight), blank(fineWidth, source.height())};

    std::vector<int> fineEdges(static_cast<std::size_t>(fineWidth) + 1);
    // Neighbouring spans share an edge, so they cover the columns without gap or overlap: 10
    // columns into 4 give the edges 0, 2, 5, 7, 10. The product is taken in 64 bits before the
    // division.
    for (int j = 0; j <= fineWidth; ++j)
        fineEdges[std::size_t(j)] = int(std::int64_t(j) * usableWidth / fineWidth);
    std::vector<int> coarseEdges(static_cast<std::size_t>(coarseWidth) + 1);
    for (int j = 0; j <= coarseWidth; ++j)
        coarseEdges[std::size_t(j)] = int(std::int64_t(j) * usableWidth / coarseWidth);

    // Per coarse row: channel sums over its span of frame rows, in chunks of up to 257 rows so
    // that 16 bits hold them (a loop the compiler vectorises); their luma per column; the sums
    // over each coarse column's span. The fine row is sampled while the frame row is in cache.
    constexpr int rowsPerChunk = 257;
    const std::size_t bytes = std::size_t(usableWidth) * 4;
    std::vector<std::uint16_t> channelSums(bytes, 0);
    std::vector<std::uint64_t> lumaSums(static_cast<std::size_t>(usableWidth), 0);
    const std::int64_t frameHeight = source.height();
    for (int i = 0; i < coarseHeight; ++i) {
        const int y0 = int(i * frameHeight / coarseHeight);
        // The end of one span is the start of the next, so each frame row is visited once and its
        // fine row written once. 1000 rows into 300 begin with the spans 0 to 3, 3 to 6 and 6 to
        // 10.
        const int y1 = std::max(y0 + 1, int((i + 1) * frameHeight / coarseHeight));
        std::fill(lumaSums.begin(), lumaSums.end(), 0);
        for (int chunk = y0; chunk < y1; chunk += rowsPerChunk) {
            std::uint16_t* acc = channelSums.data();
            // The sums start from zero for each chunk: 257 rows of 255 make 65535, exactly the
            // largest 16-bit value, so one row more could wrap.
            std::fill(acc, acc + bytes, std::uint16_t(0));
            for (int y = chunk; y < std::min(y1, chunk + rowsPerChunk); ++y) {
                const std::uint8_t* line = source.constScanLine(y);
                for (std::size_t k = 0; k < bytes; ++k)
                    acc[k] = std::uint16_t(acc[k] + line[k]);
                const auto* pixels = reinterpret_cast<const QRgb*>(line);
                std::uint8_t* fine = copies.fine.pixels.data() + std::ptrdiff_t(y) * fineWidth;
                for (int j = 0; j < fineWidth; ++j) {
                    const int x0 = fineEdges[std::size_t(j)];
                    const int x1 = std::max(x0 + 1, fineEdges[std::size_t(j) + 1]);
                    std::uint64_t sum = 0;
                    for (int x = x0; x < x1; ++x)
                        sum += luma256((pixels[x] >> 16) & 0xff, (pixels[x] >> 8) & 0xff, pixels[x] & 0xff);
                    const std::uint64_t divisor = std::uint64_t(x1 - x0) * 256;
                    // Adding half the divisor rounds to nearest: greys 10 and 11 sum to 5376, and
                    // (5376 + 256) / 512 gives 11 where plain division gives 10.
                    fine[j] = std::uint8_t((sum + divisor / 2) / divisor);
                }
            }
            // The sums are kept per byte, so the channels are picked by memory order, blue first
            // on a little-endian machine. Luma is linear, so weighting the sums equals summing the
            // weighted pixels.
            for (int x = 0; x < usableWidth; ++x)
                lumaSums[std::size_t(x)] += luma256(acc[4 * x + 2], acc[4 * x + 1], acc[4 * x]);
        }
        std::uint8_t* out = copies.coarse.pixels.data() + std::ptrdiff_t(i) * coarseWidth;
        for (int j = 0; j < coarseWidth; ++j) {
            const int x0 = coarseEdges[std::size_t(j)];
            const int x1 = std::max(x0 + 1, coarseEdges[std::size_t(j) + 1]);
            std::uint64_t sum = 0;
            for (int x = x0; x < x1; ++x)
                sum += lumaSums[std::size_t(x)];
            // Columns times rows of the block, times the 256 of the weights; the rows are the
            // whole span, not the last chunk.
            const std::uint64_t divisor = std::uint64_t(x1 - x0) * std::uint64_t(y1 - y0) * 256;
            out[j] = std::uint8_t((sum + divisor / 2) / divisor);
        }
    }
    return copies;
}

} // namespace quillora
