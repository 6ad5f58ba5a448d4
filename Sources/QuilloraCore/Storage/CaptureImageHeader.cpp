/*
 * Learns a PNG's size, pixel depth and resolution from its first bytes, without inflating pixel
 * data. read() opens the file, takes at most headBytes from its front and hands them to parse(),
 * which checks the header chunk and then walks the chunks after it. The file length is known only
 * to read(), so a Header straight from parse() has fileBytes 0, and plausible() then judges it as
 * an empty file.
 */
#include "Storage/CaptureImageHeader.h"

#include "Platform/ImageLimits.h"
#include "Rendering/BitmapLimits.h"

#include <QFile>

#include <libdeflate.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillora::CaptureImageHeader {

namespace {

// The chunks before the image data fit in this much: a colour profile is the largest of them.
constexpr std::size_t headBytes = 256 * 1024;

std::uint32_t bigEndian32(const unsigned char* p)
{
    // The bytes are widened before the shift, because a byte promoted to int and shifted by 24
    // could reach the sign bit. The bytes 00 00 00 0D give 13.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// The channels of a colour type, 0 for one PNG does not define.
int channels(unsigned char colourType)
{
    switch (colourType) {
    case 0:
    case 3: return 1;
    case 4: return 2;
    case 2: return 3;
    case 6: return 4;
    default: return 0;
    }
}

} // namespace

bool Header::plausible() const
{
    if (!ImageLimits::plausible("png", size, fileBytes))
        return false;
    // Each row starts with its filter byte; an interlaced image holds a little more, never less.
    const std::int64_t rowBytes = 1 + (std::int64_t(size.width()) * bitsPerPixel + 7) / 8;
    // A 1000 by 1000 image at 32 bits has rows of 4001 bytes, 4001000 in all, so the file must
    // have at least 3813 bytes to pass.
    const std::int64_t rawBytes = rowBytes * size.height();
    constexpr std::int64_t deflateLimit = 1032;
    return rawBytes <= (std::max<std::int64_t>(fileBytes, 0) + 64) * deflateLimit;
}

std::optional<Header> parse(QByteArrayView head)
{
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
    // The checksum covers the chunk's type and data, 17 bytes from offset 12, and is stored right
    // after them at offset 29.
    const std::size_t size = std::size_t(head.size());
    // The signature, then the header chunk: length 13, "IHDR", 13 bytes and its checksum.
    if (size < 33 || std::memcmp(bytes, signature, 8) != 0 || bigEndian32(bytes + 8) != 13
        || std::memcmp(bytes + 12, "IHDR", 4) != 0
        || std::uint32_t(libdeflate_crc32(0, bytes + 12, 17)) != bigEndian32(bytes + 29))
        return std::nullopt;
    const std::uint32_t width = bigEndian32(bytes + 16);
    const std::uint32_t height = bigEndian32(bytes + 20);
    const std::optional<QSize> checked = BitmapLimits::checkedSize(double(width), double(height));
    if (!checked)
        return std::nullopt;
    const int depth = bytes[24];
    const int channelCount = channels(bytes[25]);
    if (channelCount == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
        return std::nullopt;
    Header header{*checked};
    header.bitsPerPixel = depth * channelCount;
    std::size_t at = 33;
    // Twelve bytes are the smallest chunk: length, type and checksum. The subtraction cannot wrap,
    // since at starts within size and each step stays within what is left.
    while (size - at >= 12) {
        const std::uint32_t length = bigEndian32(bytes + at);
        const unsigned char* type = bytes + at + 4;
        // A chunk cut off by the end of the head ends the walk without failing, so the defaults
        // for the resolution stay.
        if (length > size - at - 12 || std::memcmp(type, "IDAT", 4) == 0)
            break;
        // Pixels per unit across and down, then the unit: 1 is the metre.
        if (std::memcmp(type, "pHYs", 4) == 0 && length == 9 && type[12] == 1
            && std::uint32_t(libdeflate_crc32(0, type, 13)) == bigEndian32(type + 13)) {
            // A metre is 1 / 0.0254 inches, so 3780 pixels per metre give 96.012 dpi.
            header.horizontalDpi = bigEndian32(type + 4) * 0.0254;
            header.verticalDpi = bigEndian32(type + 8) * 0.0254;
            break;
        }
        at += 12 + std::size_t(length);
    }
    return header;
}

std::optional<Header> read(const QString& path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    // The test is made on the open descriptor, so it holds for the very file that is read below,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray head(qsizetype(headBytes), Qt::Uninitialized);
    std::size_t total = 0;
    // A read may return fewer bytes than asked, so it is repeated until the head is full or the
    // file ends. After a read error, parse() gets what arrived so far.
    while (total < headBytes) {
        const ssize_t got = ::read(fd, head.data() + total, headBytes - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += std::size_t(got);
    }
    ::close(fd);
    std::optional<Header> header = parse(QByteArrayView(head.constData(), qsizetype(total)));
    // The length comes from the file's status, as total stops at headBytes.
    if (header)
        header->fileBytes = std::int64_t(status.st_size);
    return header;
}

} // namespace quillora::CaptureImageHeader
