/*
 * Turns image files into QImages, with a fast path for simple PNGs and QImageReader for the rest.
 * read() and readThumbnail() load a file under a byte limit and call decode(), which tries
 * decodePlainPng() first. That function splits the file into chunks, inflates the image data in
 * one call, undoes the row filters in place and converts the rows to 32-bit pixels, on several
 * threads where it can. It answers none for whatever it does not handle, and decode() then lets Qt
 * try, after testing the size against the limits.
 */
#include "Storage/CaptureImageReader.h"

#include "Platform/ImageLimits.h"
#include "Rendering/BitmapLimits.h"
#include "Rendering/ParallelFor.h"
#include "Storage/AtomicFile.h"
#include "Storage/CaptureThumbnail.h"
#include "Storage/LibraryFolder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>

#include <libdeflate.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace quillora::CaptureImageReader {

namespace {

constexpr std::size_t pageSize = 4096;

std::uint32_t bigEndian32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// Touches every page of a fresh buffer on several threads: one thread taking the page faults of
// tens of megabytes one by one costs more than the decoding.
void prefault(unsigned char* data, std::size_t size)
{
    // Rounded up, so that 4097 bytes count as two pages. The loop writes zeros into the buffer, so
    // it must run before anything is stored there.
    const int pages = int((size + pageSize - 1) / pageSize);
    parallelFor(pages, 256, [&](int begin, int end) {
        for (int page = begin; page < end; ++page)
            data[std::size_t(page) * pageSize] = 0;
    });
}

// One chunk, as pointers into the file's bytes. It owns nothing and is valid only while those
// bytes stay where they are.
struct Chunk {
    const unsigned char* type;
    const unsigned char* data;
    std::uint32_t length;
};

// The chunks of a PNG whose checksums all match, or none.
std::optional<std::vector<Chunk>> readChunks(QByteArrayView file)
{
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    const std::size_t size = std::size_t(file.size());
    if (size < 8 || std::memcmp(bytes, signature, 8) != 0)
        return std::nullopt;
    std::vector<Chunk> chunks;
    std::size_t at = 8;
    while (at < size) {
        if (size - at < 12)
            return std::nullopt;
        const std::uint32_t length = bigEndian32(bytes + at);
        // The first test is PNG's own bound on a chunk length. The second subtracts the 12 bytes
        // of framing before it compares, so that a huge length cannot overflow a sum; it also
        // keeps the checksum read below inside the file.
        if (length > 0x7FFFFFFFu || size - at - 12 < length)
            return std::nullopt;
        const unsigned char* type = bytes + at + 4;
        const std::uint32_t stored = bigEndian32(type + 4 + length);
        // The checksum covers type and data but not the length field, hence 4 more than the
        // length.
        if (std::uint32_t(libdeflate_crc32(0, type, 4 + std::size_t(length))) != stored)
            return std::nullopt;
        chunks.push_back({type, type + 4, length});
        // When the file ends exactly after a chunk, at equals size and the loop is done. One to
        // eleven bytes left over refuse the file.
        at += 12 + std::size_t(length);
    }
    return chunks;
}

bool isType(const Chunk& chunk, const char* type)
{
    return std::memcmp(chunk.type, type, 4) == 0;
}

// PNG's Paeth predictor: picks whichever of left (a), above (b) and upper left (c) is nearest to a
// + b - c. Ties go to a, then b, and that order must stay or the pixels come out wrong. With a 10,
// b 20 and c 15 the estimate is 15, the distances are 5, 5 and 0, and the answer is c.
int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Undoes one row's filter in place; previous is the row above, already unfiltered (null for the
// first row).
void unfilterRow(unsigned char filter, unsigned char* row, const unsigned char* previous, std::size_t length, int bpp)
{
    switch (filter) {
    case 1:
        // The first pixel has no left neighbour, so its bytes stay as they are. The loop must run
        // forwards, since each byte adds the already restored one bpp places before it.
        for (std::size_t i = std::size_t(bpp); i < length; ++i)
            row[i] = static_cast<unsigned char>(row[i] + row[i - bpp]);
        break;
    case 2:
        // Above the first row everything counts as zero, so without a previous row there is
        // nothing to add.
        if (previous)
            for (std::size_t i = 0; i < length; ++i)
                row[i] = static_cast<unsigned char>(row[i] + previous[i]);
        break;
    case 3:
        for (std::size_t i = 0; i < length; ++i) {
            const int left = i >= std::size_t(bpp) ? row[i - bpp] : 0;
            const int up = previous ? previous[i] : 0;
            // The sum is halved as an int, before it is cut to a byte: 200 and 101 give 150, where
            // a sum kept in a byte would have wrapped. Adding to row[i] does wrap modulo 256, as
            // the filter requires.
            row[i] = static_cast<unsigned char>(row[i] + ((left + up) >> 1));
        }
        break;
    case 4:
        for (std::size_t i = 0; i < length; ++i) {
            const int left = i >= std::size_t(bpp) ? row[i - bpp] : 0;
            const int up = previous ? previous[i] : 0;
            const int upLeft = previous && i >= std::size_t(bpp) ? previous[i - bpp] : 0;
            row[i] = static_cast<unsigned char>(row[i] + paeth(left, up, upLeft));
        }
        break;
    default: break;
    }
}

// Packs a row's bytes into Qt's 32-bit pixels, 0xAARRGGBB. Opaque rows get alpha 255, so 255, 128,
// 0 becomes 0xFFFF8000. Alpha is not multiplied into the colours, which is what Format_ARGB32
// expects.
void convertRow(const unsigned char* row, int width, int bpp, quint32* out)
{
    if (bpp == 3) {
        for (int x = 0; x < width; ++x, row += 3)
            out[x] = 0xFF000000u | quint32(row[0]) << 16 | quint32(row[1]) << 8 | quint32(row[2]);
    } else {
        for (int x = 0; x < width; ++x, row += 4)
            out[x] = quint32(row[3]) << 24 | quint32(row[0]) << 16 | quint32(row[1]) << 8 | quint32(row[2]);
    }
}

// The colour profile of an iCCP chunk: a name, a zero byte, compression method 0, then the
// profile deflated with zlib headers.
std::optional<QColorSpace> iccProfile(const Chunk& chunk)
{
    const auto* end = chunk.data + chunk.length;
    // The search stops after 80 bytes, because a profile name has at most 79 before its zero. An
    // empty name is refused below, and the distance to the end is tested before the method byte is
    // read.
    const auto* zero =
        static_cast<const unsigned char*>(std::memchr(chunk.data, 0, std::min<std::size_t>(chunk.length, 80)));
    if (!zero || zero == chunk.data || end - zero < 2 || zero[1] != 0)
        return std::nullopt;
    // Profiles are small: a larger one is refused rather than inflated.
    constexpr std::size_t maxProfileBytes = 4 << 20;
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    // The buffer's size is the limit itself: inflating fails when the profile does not fit, and
    // the caller then gives the file up to Qt.
    QByteArray profile(qsizetype(maxProfileBytes), Qt::Uninitialized);
    std::size_t produced = 0;
    if (!decompressor
        || libdeflate_zlib_decompress(decompressor.get(), zero + 2, std::size_t(end - zero - 2), profile.data(),
                                      maxProfileBytes, &produced)
               != LIBDEFLATE_SUCCESS)
        return std::nullopt;
    profile.truncate(qsizetype(produced));
    const QColorSpace space = QColorSpace::fromIccProfile(profile);
    if (!space.isValid())
        return std::nullopt;
    return space;
}

// Frees the decompressor that decodePlainPng() keeps for each thread when that thread ends.
struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

} // namespace

// The checks run from cheap to costly: the chunk list, the header, the limits, the chunks before
// the image data, and only then the large allocation and the inflating. Each refusal gives none,
// so no half-decoded image is returned.
std::optional<QImage> decodePlainPng(QByteArrayView file)
{
    const std::optional<std::vector<Chunk>> chunks = readChunks(file);
    // Three chunks are the least a usable file can have: header, one of image data, and end.
    if (!chunks || chunks->size() < 3 || !isType(chunks->front(), "IHDR") || chunks->front().length != 13
        || !isType(chunks->back(), "IEND") || chunks->back().length != 0)
        return std::nullopt;

    const unsigned char* header = chunks->front().data;
    const std::uint32_t width = bigEndian32(header);
    const std::uint32_t height = bigEndian32(header + 4);
    const unsigned char depth = header[8];
    const unsigned char colorType = header[9];
    // Eight bits per channel as RGB or RGBA give pixels of 3 or 4 whole bytes, which the filters
    // and convertRow() rely on. The last three bytes are the compression, filter and interlace
    // methods; a non-zero interlace byte would mean another row layout.
    if (depth != 8 || (colorType != 2 && colorType != 6) || header[10] != 0 || header[11] != 0 || header[12] != 0)
        return std::nullopt;
    const std::optional<QSize> size = BitmapLimits::checkedSize(double(width), double(height));
    if (!size)
        return std::nullopt;
    // Qt refuses images beyond its allocation limit: leave those to it.
    const std::uint64_t imageBytes = std::uint64_t(width) * height * 4;
    // Qt gives this limit in megabytes, with 0 for no limit, so the byte count is shifted by 20 to
    // compare.
    const int limit = QImageReader::allocationLimit();
    if (limit > 0 && (imageBytes >> 20) > std::uint64_t(limit))
        return std::nullopt;

    // pHYs (in metres) and a colour space before the image data, then only image data.
    std::optional<std::pair<int, int>> dotsPerMeter;
    // A default QColorSpace is invalid, which here means that none was seen yet. A second colour
    // space, like a second pHYs, therefore falls through to the last branch and sends the file to
    // Qt.
    QColorSpace colorSpace;
    std::size_t index = 1;
    // Stopping one short of the end leaves out the IEND chunk, which was checked above.
    for (; index + 1 < chunks->size() && !isType((*chunks)[index], "IDAT"); ++index) {
        const Chunk& chunk = (*chunks)[index];
        if (isType(chunk, "pHYs") && !dotsPerMeter) {
            if (chunk.length != 9 || chunk.data[8] != 1)
                return std::nullopt;
            const std::uint32_t x = bigEndian32(chunk.data);
            const std::uint32_t y = bigEndian32(chunk.data + 4);
            // QImage keeps the resolution as int, so larger values cannot be passed on.
            if (x == 0 || y == 0 || x > INT_MAX || y > INT_MAX)
                return std::nullopt;
            dotsPerMeter = std::make_pair(int(x), int(y));
        } else if (isType(chunk, "sRGB") && !colorSpace.isValid()) {
            if (chunk.length != 1)
                return std::nullopt;
            colorSpace = QColorSpace(QColorSpace::SRgb);
        } else if (isType(chunk, "iCCP") && !colorSpace.isValid()) {
            std::optional<QColorSpace> profile = iccProfile(chunk);
            if (!profile)
                return std::nullopt;
            colorSpace = std::move(*profile);
        } else {
            return std::nullopt;
        }
    }
    std::vector<const Chunk*> data;
    for (; index + 1 < chunks->size(); ++index) {
        if (!isType((*chunks)[index], "IDAT"))
            return std::nullopt;
        data.push_back(&(*chunks)[index]);
    }
    if (data.empty())
        return std::nullopt;
    // libdeflate needs the whole stream in one piece. A single IDAT is used where it lies in the
    // file; several are copied together, as the stream may be split between them at any byte.
    // joined has to outlive stream, which may point into it.
    QByteArray joined;
    const unsigned char* stream = data.front()->data;
    std::size_t streamSize = data.front()->length;
    if (data.size() > 1) {
        std::size_t total = 0;
        for (const Chunk* chunk : data)
            total += chunk->length;
        joined.reserve(qsizetype(total));
        for (const Chunk* chunk : data)
            joined.append(reinterpret_cast<const char*>(chunk->data), chunk->length);
        stream = reinterpret_cast<const unsigned char*>(joined.constData());
        streamSize = std::size_t(joined.size());
    }

    const int bpp = colorType == 2 ? 3 : 4;
    const std::size_t rowBytes = std::size_t(width) * std::size_t(bpp);
    // Each row is preceded by its filter byte. An RGB image of 100 by 50 has rows of 300 bytes, a
    // stride of 301 and 15050 bytes in all.
    const std::size_t stride = rowBytes + 1;
    const std::size_t filteredBytes = stride * height;
    // Deflate expands at most 1032 times: a larger image cannot be in the data, so nothing is
    // allocated for it.
    if (filteredBytes / 1032 > streamSize + 1)
        return std::nullopt;
    std::unique_ptr<unsigned char[]> filtered(new (std::nothrow) unsigned char[filteredBytes]);
    if (!filtered)
        return std::nullopt;
    prefault(filtered.get(), filteredBytes);
    static thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor)
        return std::nullopt;
    std::size_t consumed = 0;
    std::size_t produced = 0;
    // Exactly the image's rows from exactly the stream; Qt copes with more or less, so such files
    // go to it.
    if (libdeflate_zlib_decompress_ex(decompressor.get(), stream, streamSize, filtered.get(), filteredBytes, &consumed,
                                      &produced)
            != LIBDEFLATE_SUCCESS
        || consumed != streamSize || produced != filteredBytes)
        return std::nullopt;

    // Filters 0 and 1 use nothing outside their own row. One row with a filter of 2 to 4 is enough
    // to make the whole image go in order. Unknown filters are refused here, before any row is
    // changed.
    bool rowsIndependent = true;
    for (std::uint32_t y = 0; y < height; ++y) {
        const unsigned char filter = filtered[std::size_t(y) * stride];
        if (filter > 4)
            return std::nullopt;
        rowsIndependent = rowsIndependent && filter <= 1;
    }
    // Filters that read the row above go row by row; the others row by row on several threads.
    if (!rowsIndependent)
        for (std::uint32_t y = 0; y < height; ++y) {
            // Going downwards matters: the row above must already be restored when this one reads
            // it. Stepping back one stride from this row's first pixel byte gives that of the row
            // above.
            unsigned char* row = filtered.get() + std::size_t(y) * stride;
            unfilterRow(row[0], row + 1, y > 0 ? row + 1 - stride : nullptr, rowBytes, bpp);
        }

    QImage image(*size, bpp == 3 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    if (image.isNull())
        return std::nullopt;
    // QImage leaves its pixels uninitialised, so zeroing bytes in them loses nothing, and the loop
    // below then writes each pixel.
    prefault(image.bits(), std::size_t(image.sizeInBytes()));
    parallelFor(int(height), 64, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            unsigned char* row = filtered.get() + std::size_t(y) * stride;
            // Rows done in the loop above must not be unfiltered again, as that would add their
            // neighbours twice. Here the row above is passed as null, since filters 0 and 1 do not
            // look at it.
            if (rowsIndependent)
                unfilterRow(row[0], row + 1, nullptr, rowBytes, bpp);
            convertRow(row + 1, int(width), bpp, reinterpret_cast<quint32*>(image.scanLine(y)));
        }
    });
    if (dotsPerMeter) {
        image.setDotsPerMeterX(dotsPerMeter->first);
        image.setDotsPerMeterY(dotsPerMeter->second);
    }
    if (colorSpace.isValid())
        image.setColorSpace(colorSpace);
    return image;
}

std::optional<QImage> decode(const QByteArray& data, int maxSide)
{
    // A plain PNG with too long a side is refused at once, as Qt would only find the same size.
    if (std::optional<QImage> image = decodePlainPng(data)) {
        if (image->width() > maxSide || image->height() > maxSide)
            return std::nullopt;
        return image;
    }
    ImageLimits::installReaderLimit();
    // QBuffer wants a pointer to a non-const array. The copy shares its bytes with data, as the
    // buffer is only read.
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is asked for before the pixels are decoded, so that an oversized or implausible
    // image is turned away before read() allocates for it. Formats that cannot tell their size
    // give an invalid one and are refused too.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide
        || !ImageLimits::withinLimits(size.width(), size.height())
        || !ImageLimits::plausible(reader.format(), size, data.size()) || !ImageLimits::complete(reader.format(), data))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // 16-bit PNGs read as 64-bit pixels; the program works in 8 bits per channel.
    if (image.depth() > 32)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Converting allocates a second image and can fail, so the result is tested once more.
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> read(const QString& path)
{
    // The byte limit applies before decoding, the side limit in decode().
    const std::optional<QByteArray> data = AtomicFile::read(path, LibraryFolder::maxImageBytes);
    if (!data)
        return std::nullopt;
    return decode(*data, int(BitmapLimits::maxSide));
}

std::optional<QImage> readThumbnail(const QString& path)
{
    const std::optional<QByteArray> data = AtomicFile::read(path, LibraryFolder::maxThumbnailBytes);
    if (!data)
        return std::nullopt;
    return decode(*data, CaptureThumbnail::maxSide);
}

} // namespace quillora::CaptureImageReader
