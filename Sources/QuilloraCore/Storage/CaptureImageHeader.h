#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QString>

#include <optional>

namespace quillora::CaptureImageHeader {

// What the head of a capture's PNG says, without decoding it: its size and, from a pHYs chunk
// before the image data, its resolution.
struct Header {
    QSize size;
    double horizontalDpi = 72;
    double verticalDpi = 72;
};

// None when the bytes are no PNG, its header chunk is damaged or the size is beyond the bitmap
// limits. Only the chunks before the image data are looked at.
std::optional<Header> parse(QByteArrayView head);

// The head of the file at path (opened without following links and without blocking, and only
// when it is a regular file), parsed.
std::optional<Header> read(const QString& path);

} // namespace quillora::CaptureImageHeader
