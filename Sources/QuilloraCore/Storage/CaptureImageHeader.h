#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

namespace quillora::CaptureImageHeader {

// What the head of a capture's PNG says, without decoding it: its size and, from a pHYs chunk
// before the image data, its resolution.
struct Header {
    QSize size;
    double horizontalDpi = 72;
    double verticalDpi = 72;
    // Bits per pixel: the bit depth times the channels of the colour type.
    int bitsPerPixel = 32;
    // The file's length; read() fills it in.
    std::int64_t fileBytes = 0;

    // Whether the file can hold the pixels it claims: the import's bound of pixels against bytes,
    // and the tighter one of PNG itself, whose rows of raw bytes deflate at most 1032 to 1. A
    // file that claims more is damaged or hostile and would only allocate memory to decode.
    bool plausible() const;
};

// None when the bytes are no PNG, its header chunk is damaged (also an unknown bit depth or
// colour type) or the size is beyond the bitmap limits. Only the chunks before the image data
// are looked at.
std::optional<Header> parse(QByteArrayView head);

// The head of the file at path (opened without following links and without blocking, and only
// when it is a regular file), parsed.
std::optional<Header> read(const QString& path);

} // namespace quillora::CaptureImageHeader
