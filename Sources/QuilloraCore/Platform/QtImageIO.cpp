/*
 * Encodes an image into memory through QImageWriter, with a TIFF variant that sets the resolution
 * first.
 */
#include "Platform/QtImageIO.h"

#include "Rendering/ImageResolution.h"

#include <QBuffer>
#include <QImageWriter>

namespace quillora::QtImageIO {

std::optional<QByteArray> write(const QImage& image, const char* format, int quality)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // An empty result counts as failure even when the writer reports success.
    if (!writer.write(image) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> tiffWithScale(const QImage& image, double scale)
{
    // Passes no quality, so the default of -1 applies.
    return write(ImageResolution::viewWithScale(image, scale), "tiff");
}

} // namespace quillora::QtImageIO
