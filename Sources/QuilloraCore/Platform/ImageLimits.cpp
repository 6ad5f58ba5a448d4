#include "Platform/ImageLimits.h"

#include <QImageReader>

#include <mutex>

namespace quillora::ImageLimits {

void installReaderLimit()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(readerAllocationMegabytes); });
}

bool withinLimits(std::int64_t width, std::int64_t height)
{
    return width >= 1 && height >= 1 && width <= BitmapLimits::maxSide && height <= BitmapLimits::maxSide
           && width * height <= BitmapLimits::maxPixels;
}

std::int64_t maxPixelsPerByte(QByteArrayView format)
{
    // Deflate and LZW expand at most about 1032 times, at up to 8 pixels a byte (1-bit images).
    constexpr std::int64_t dictionaryCoded = 8 * 1032;
    if (format == "webp" || format == "heic" || format == "heif")
        return 0;
    // Huffman-coded JPEG needs a bit or more per 8x8 block; arithmetic coding gets the headroom.
    if (format == "jpeg" || format == "jpg")
        return 4096;
    // Run-length coding: a run of at most 255 pixels in two bytes.
    if (format == "bmp" || format == "dib" || format == "tga")
        return 256;
    return dictionaryCoded;
}

bool plausible(QByteArrayView format, QSize size, std::int64_t fileBytes)
{
    const std::int64_t perByte = maxPixelsPerByte(format);
    if (perByte == 0)
        return true;
    const std::int64_t pixels = std::int64_t(size.width()) * std::int64_t(size.height());
    // Headers and tables come on top of the pixel data: a small allowance for tiny images.
    return pixels <= (std::max<std::int64_t>(fileBytes, 0) + 64) * perByte;
}

bool complete(QByteArrayView format, QByteArrayView data)
{
    if (format != "jpeg" && format != "jpg")
        return true;
    // Inside coded data every 0xFF byte is followed by 0x00 or a restart marker, so the last
    // start-of-scan marker is the last scan's, and the end marker follows it in a whole file.
    const qsizetype scan = data.lastIndexOf(QByteArrayView("\xFF\xDA"));
    return scan >= 0 && data.indexOf(QByteArrayView("\xFF\xD9"), scan + 2) >= 0;
}

} // namespace quillora::ImageLimits
