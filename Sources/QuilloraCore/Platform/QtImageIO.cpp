#include "Platform/QtImageIO.h"

#include "Support/Numeric.h"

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
    if (!writer.write(image) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> tiffSizedInPoints(const QImage& image, double scale)
{
    if (image.isNull())
        return std::nullopt;
    QImage sized = image;
    const double dotsPerMeter = 72.0 * Numeric::effectiveScale(scale) / 0.0254;
    sized.setDotsPerMeterX(int(Numeric::roundHalfAwayFromZero(dotsPerMeter)));
    sized.setDotsPerMeterY(int(Numeric::roundHalfAwayFromZero(dotsPerMeter)));
    return write(sized, "tiff");
}

} // namespace quillora::QtImageIO
