#include "Platform/PngEncoder.h"

#include "Platform/PngRows.h"

#include <QColorSpace>

#include <libdeflate.h>
#include <zlib.h>

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace quillora::PngEncoder {

namespace {

using Filter = PngRows::Filter;

constexpr std::size_t kIdatChunkBytes = 1 << 20;
constexpr std::size_t kWindowBytes = 32768;
// Text repeats its glyphs within a row: zlib's level 6 finds those matches and halves a terminal's
// file against level 2, while a photograph's noise has none to find, and Huffman coding alone
// gives its size in a third of the time.
constexpr int kScreenLevel = 6;
constexpr int kSingleScreenLevel = 6;
constexpr int kSinglePhotoLevel = 1;

int bandStrategy(const PngRows::Plan& plan)
{
    return plan.photographic ? Z_HUFFMAN_ONLY : Z_DEFAULT_STRATEGY;
}

// A large scratch buffer on transparent huge pages where the kernel offers them: a fresh 40 MB
// buffer otherwise costs tens of milliseconds of page faults before the first byte.
class LargeBuffer {
public:
    explicit LargeBuffer(std::size_t size)
    {
        constexpr std::size_t huge = std::size_t(2) << 20;
        const std::size_t rounded = (size + huge - 1) / huge * huge;
        m_data = static_cast<std::uint8_t*>(std::aligned_alloc(huge, std::max(rounded, huge)));
        if (!m_data)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(m_data, rounded, MADV_HUGEPAGE);
#endif
    }
    ~LargeBuffer()
    {
        std::free(m_data);
    }
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    std::uint8_t* data() const
    {
        return m_data;
    }

private:
    std::uint8_t* m_data = nullptr;
};

void putBigEndian(std::uint8_t* out, quint32 value)
{
    out[0] = std::uint8_t(value >> 24);
    out[1] = std::uint8_t(value >> 16);
    out[2] = std::uint8_t(value >> 8);
    out[3] = std::uint8_t(value);
}

void appendChunk(QByteArray& png, const char* type, const std::uint8_t* data, std::size_t size)
{
    std::uint8_t header[8];
    putBigEndian(header, quint32(size));
    std::memcpy(header + 4, type, 4);
    png.append(reinterpret_cast<const char*>(header), 8);
    if (size)
        png.append(reinterpret_cast<const char*>(data), qsizetype(size));
    // libdeflate_crc32 restarts at 0 when given no buffer, so an empty body must not be passed.
    quint32 checksum = libdeflate_crc32(0, type, 4);
    if (size)
        checksum = libdeflate_crc32(checksum, data, size);
    std::uint8_t crc[4];
    putBigEndian(crc, checksum);
    png.append(reinterpret_cast<const char*>(crc), 4);
}

// The image's colour space, so that a wide-gamut capture keeps its colours: sRGB as its own small
// chunk, any other space as its ICC profile. An image without one stays untagged.
void appendColorSpace(QByteArray& png, const QColorSpace& space)
{
    if (!space.isValid())
        return;
    if (space == QColorSpace(QColorSpace::SRgb)) {
        const std::uint8_t perceptual = 0;
        appendChunk(png, "sRGB", &perceptual, 1);
        return;
    }
    const QByteArray profile = space.iccProfile();
    if (profile.isEmpty())
        return;
    std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(6), &libdeflate_free_compressor);
    if (!compressor)
        return;
    static constexpr char name[] = "ICC Profile";
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), std::size_t(profile.size()));
    std::vector<std::uint8_t> chunk(sizeof name + 1 + bound);
    std::memcpy(chunk.data(), name, sizeof name); // with its terminating zero
    chunk[sizeof name] = 0; // deflate
    const std::size_t size = libdeflate_zlib_compress(
        compressor.get(), profile.constData(), std::size_t(profile.size()), chunk.data() + sizeof name + 1, bound);
    if (size == 0)
        return;
    appendChunk(png, "iCCP", chunk.data(), sizeof name + 1 + size);
}

// Signature, IHDR, pHYs and the colour space; the caller reserves room for the image data.
QByteArray startPng(const QImage& image, const PngRows& rows, std::size_t reserve)
{
    QByteArray png;
    png.reserve(qsizetype(reserve + 128));
    png.append("\x89PNG\r\n\x1a\n", 8);
    std::uint8_t ihdr[13];
    putBigEndian(ihdr, quint32(rows.width()));
    putBigEndian(ihdr + 4, quint32(rows.height()));
    ihdr[8] = 8; // bits per sample
    ihdr[9] = rows.hasAlpha() ? 6 : 2; // RGBA or RGB
    ihdr[10] = ihdr[11] = ihdr[12] = 0; // deflate, adaptive filtering, no interlace
    appendChunk(png, "IHDR", ihdr, sizeof ihdr);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        std::uint8_t phys[9];
        putBigEndian(phys, quint32(image.dotsPerMeterX()));
        putBigEndian(phys + 4, quint32(image.dotsPerMeterY()));
        phys[8] = 1; // metres
        appendChunk(png, "pHYs", phys, sizeof phys);
    }
    appendColorSpace(png, image.colorSpace());
    return png;
}

QByteArray finishPng(QByteArray png, const std::uint8_t* zlibData, std::size_t size)
{
    for (std::size_t offset = 0; offset < size; offset += kIdatChunkBytes)
        appendChunk(png, "IDAT", zlibData + offset, std::min(kIdatChunkBytes, size - offset));
    appendChunk(png, "IEND", nullptr, 0);
    return png;
}

std::optional<QByteArray> encodeSingle(const QImage& image)
{
    const PngRows rows(image);
    if (rows.isNull() || rows.width() < 1 || rows.height() < 1)
        return std::nullopt;
    const PngRows::Plan plan = rows.choosePlan();
    const Filter filter = plan.filter;
    const std::size_t stride = rows.filteredRowBytes();
    const std::size_t total = stride * std::size_t(rows.height());

    LargeBuffer filtered(total);
    std::vector<std::uint8_t> current(rows.rowBytes()), previous(rows.rowBytes());
    for (int y = 0; y < rows.height(); ++y) {
        std::uint8_t* out = filtered.data() + std::size_t(y) * stride;
        if (filter == Filter::none) {
            out[0] = 0;
            rows.readRow(y, out + 1);
            continue;
        }
        rows.readRow(y, current.data());
        rows.filterRow(filter, current.data(), y > 0 ? previous.data() : nullptr, out);
        std::swap(current, previous);
    }

    std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(plan.photographic ? kSinglePhotoLevel : kSingleScreenLevel),
        &libdeflate_free_compressor);
    if (!compressor)
        return std::nullopt;
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), total);
    std::unique_ptr<std::uint8_t[]> compressed(new std::uint8_t[bound]);
    const std::size_t size =
        libdeflate_zlib_compress(compressor.get(), filtered.data(), total, compressed.get(), bound);
    if (size == 0)
        return std::nullopt;
    return finishPng(startPng(image, rows, size), compressed.get(), size);
}

// One band of rows as raw deflate data, ending on a byte boundary (sync flush) unless it is last.
struct Band {
    int firstRow = 0;
    int endRow = 0;
    // Left uninitialised: only the pages deflate writes are ever touched.
    std::unique_ptr<std::uint8_t[]> deflated;
    std::size_t deflatedBytes = 0;
    uLong adler = 1;
    std::size_t inputBytes = 0;
    bool failed = false;
};

void compressBand(const PngRows& rows, const PngRows::Plan& plan, Band& band, bool last)
{
    const Filter filter = plan.filter;
    const std::size_t stride = rows.filteredRowBytes();
    constexpr int kRowsPerStep = 8;
    std::vector<std::uint8_t> filtered(stride * kRowsPerStep);
    std::vector<std::uint8_t> current(rows.rowBytes()), previous(rows.rowBytes());

    z_stream stream{};
    if (deflateInit2(&stream, kScreenLevel, Z_DEFLATED, -15, 9, bandStrategy(plan)) != Z_OK) {
        band.failed = true;
        return;
    }
    const auto filterInto = [&](int y, std::uint8_t* out) {
        rows.readRow(y, current.data());
        rows.filterRow(filter, current.data(), y > 0 ? previous.data() : nullptr, out);
        std::swap(current, previous);
    };

    // The tail of the previous band as the dictionary, so matches reach across the band boundary
    // just as they would in one stream.
    const int contextRows = std::min(int((kWindowBytes + stride - 1) / stride), band.firstRow);
    const int contextFirst = band.firstRow - contextRows;
    if (contextRows > 0) {
        std::vector<std::uint8_t> context(stride * unsigned(contextRows));
        if (contextFirst > 0)
            rows.readRow(contextFirst - 1, previous.data());
        for (int y = contextFirst; y < band.firstRow; ++y)
            filterInto(y, context.data() + std::size_t(y - contextFirst) * stride);
        const std::size_t dictionary = std::min(context.size(), kWindowBytes);
        deflateSetDictionary(&stream, context.data() + context.size() - dictionary, uInt(dictionary));
    } else if (band.firstRow > 0) {
        rows.readRow(band.firstRow - 1, previous.data());
    }

    band.inputBytes = stride * std::size_t(band.endRow - band.firstRow);
    const std::size_t capacity = deflateBound(&stream, uLong(band.inputBytes)) + 64;
    band.deflated.reset(new std::uint8_t[capacity]);
    stream.next_out = band.deflated.get();
    stream.avail_out = uInt(capacity);

    for (int y = band.firstRow; y < band.endRow; y += kRowsPerStep) {
        const int count = std::min(kRowsPerStep, band.endRow - y);
        for (int r = 0; r < count; ++r)
            filterInto(y + r, filtered.data() + std::size_t(r) * stride);
        const std::size_t bytes = std::size_t(count) * stride;
        band.adler = libdeflate_adler32(quint32(band.adler), filtered.data(), bytes);
        stream.next_in = filtered.data();
        stream.avail_in = uInt(bytes);
        const bool end = y + count >= band.endRow;
        const int flush = end ? (last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH;
        const int result = deflate(&stream, flush);
        if (result == Z_STREAM_ERROR || stream.avail_in != 0 || (flush == Z_FINISH && result != Z_STREAM_END)) {
            band.failed = true;
            break;
        }
    }
    band.deflatedBytes = capacity - stream.avail_out;
    deflateEnd(&stream);
}

std::optional<QByteArray> encodeBands(const QImage& image, int threads)
{
    const PngRows rows(image, true);
    if (rows.isNull() || rows.width() < 1 || rows.height() < 1)
        return std::nullopt;
    const PngRows::Plan plan = rows.choosePlan(threads);

    // Several bands per thread even out bands that compress at different speeds.
    const int h = rows.height();
    const int rowsPerBand = std::max(16, (h + threads * 4 - 1) / (threads * 4));
    std::vector<Band> bands;
    for (int y = 0; y < h; y += rowsPerBand)
        bands.push_back(Band{y, std::min(y + rowsPerBand, h)});

    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < bands.size(); i = next++)
            compressBand(rows, plan, bands[i], i + 1 == bands.size());
    };
    std::vector<std::thread> workers;
    const int extra = std::min<int>(threads, int(bands.size())) - 1;
    for (int t = 0; t < extra; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();

    std::size_t size = 6;
    uLong adler = 1;
    for (const Band& band : bands) {
        if (band.failed)
            return std::nullopt;
        size += band.deflatedBytes;
        adler = adler32_combine(adler, band.adler, z_off_t(band.inputBytes));
    }
    std::vector<std::uint8_t> stream;
    stream.reserve(size);
    stream.push_back(0x78); // deflate, 32 KiB window
    stream.push_back(plan.photographic ? 0x01 : 0x9C); // "fastest" or "default" level, check bits
    for (const Band& band : bands)
        stream.insert(stream.end(), band.deflated.get(), band.deflated.get() + band.deflatedBytes);
    std::uint8_t check[4];
    putBigEndian(check, quint32(adler));
    stream.insert(stream.end(), check, check + 4);
    return finishPng(startPng(image, rows, stream.size()), stream.data(), stream.size());
}

int coreCount()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// The threads other than the caller that are ready to run now, machine-wide (the kernel's
// count in /proc/loadavg, "running/total"); none where it cannot be read.
int othersRunnable()
{
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (file == nullptr)
        return 0;
    double averages[3];
    int runnable = 0;
    int total = 0;
    const int read =
        std::fscanf(file, "%lf %lf %lf %d/%d", &averages[0], &averages[1], &averages[2], &runnable, &total);
    std::fclose(file);
    return read == 5 ? std::max(0, runnable - 1) : 0;
}

// The scheduler shares busy cores among the threads ready to run: with one thread a core the
// encode got a fifth of a machine at a load of 37 on 15 cores and waited on its slowest band.
// As many threads as the others that are runnable (three a core at most) give it about half for
// its moment; on a quiet machine it is one a core.
int threadsForMachine()
{
    const int cores = coreCount();
    return std::clamp(othersRunnable(), cores, 3 * cores);
}

} // namespace

std::optional<QByteArray> encode(const QImage& image)
{
    try {
        return encodeSingle(image);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<QByteArray> encodeParallel(const QImage& image, int threads)
{
    try {
        return encodeBands(image, threads > 0 ? threads : threadsForMachine());
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

std::optional<QByteArray> encodeFastest(const QImage& image)
{
    constexpr qint64 kParallelPixels = qint64(1) << 20;
    if (coreCount() > 1 && qint64(image.width()) * image.height() >= kParallelPixels)
        return encodeParallel(image);
    return encode(image);
}

} // namespace quillora::PngEncoder
