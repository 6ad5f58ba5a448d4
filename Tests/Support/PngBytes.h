#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace quillora::test {

// An image as the PNG bytes a file or the clipboard would carry.
inline QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace quillora::test
