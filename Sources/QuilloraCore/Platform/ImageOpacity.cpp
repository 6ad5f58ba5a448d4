/*
 * Looks for transparency by scanning alpha bytes, and paints an image that has some onto a white
 * canvas; the scan comes first, so opaque images need no new bitmap.
 */
#include "Platform/ImageOpacity.h"

#include "Models/ColorRGBA.h"
#include "Rendering/ParallelFor.h"

#include <QColorSpace>
#include <QPainter>

#include <atomic>

namespace quillora::ImageOpacity {

namespace {

bool rowsOpaque(const QImage& image, int first, int end)
{
    const int width = image.width();
    for (int y = first; y < end; ++y) {
        const auto* pixels = reinterpret_cast<const quint32*>(image.constScanLine(y));
        // The AND of a row keeps 0xff in its top byte only if every alpha is 0xff: a single 0x80
        // leaves 0x80.
        quint32 combined = 0xffffffffu;
        for (int x = 0; x < width; ++x)
            combined &= pixels[x];
        if ((combined >> 24) != 0xffu)
            return false;
    }
    return true;
}

} // namespace

bool isOpaque(const QImage& image, bool parallel)
{
    if (!image.hasAlphaChannel())
        return true;
    // The scan needs 32-bit pixels with alpha in the top byte.
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        return isOpaque(image.convertToFormat(QImage::Format_ARGB32), parallel);
    if (!parallel)
        return rowsOpaque(image, 0, image.height());
    std::atomic<bool> opaque{true};
    // About 262144 pixels a chunk: 64 rows at a width of 4096, and never below one row.
    const int grain = std::max(1, (1 << 18) / std::max(image.width(), 1));
    parallelFor(image.height(), grain, [&](int begin, int end) {
        // Chunks starting after a transparent find skip their scan.
        if (opaque.load(std::memory_order_relaxed) && !rowsOpaque(image, begin, end))
            opaque.store(false, std::memory_order_relaxed);
    });
    return opaque.load();
}

QImage flattenedOnWhite(const QImage& image)
{
    if (image.isNull() || isOpaque(image))
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    // If the canvas cannot be allocated, the image comes back still transparent.
    if (flat.isNull())
        return image;
    flat.fill(NamedColor::white.toQColor());
    flat.setDotsPerMeterX(image.dotsPerMeterX());
    flat.setDotsPerMeterY(image.dotsPerMeterY());
    flat.setColorSpace(image.colorSpace());
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

} // namespace quillora::ImageOpacity
