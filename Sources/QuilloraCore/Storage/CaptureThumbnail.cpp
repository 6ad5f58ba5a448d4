#include "Storage/CaptureThumbnail.h"

#include "Models/CropArea.h"
#include "Rendering/AnnotationRenderer.h"
#include "Support/Numeric.h"

#include <QColorSpace>

#include <algorithm>

namespace quillora::CaptureThumbnail {

namespace {

// A document that the renderer turns into the base image's own pixels: nothing drawn, no crop,
// no margins.
bool isPlain(const AnnotationDocumentState& state)
{
    const CanvasExpansion& m = state.canvasExpansion;
    return state.annotations.isEmpty() && !state.cropRect && m.top == 0 && m.left == 0 && m.bottom == 0 && m.right == 0;
}

// The kept part as a crop in annotation points that the renderer turns into exactly these
// pixels: edges a quarter pixel inside, so that its floor and ceiling land on them.
Rect cropForPixels(const QRect& pixels, const CanvasExpansion& margins, double k)
{
    return Rect((pixels.x() + 0.25) / k - margins.left, (pixels.y() + 0.25) / k - margins.top,
                (pixels.width() - 0.5) / k, (pixels.height() - 0.5) / k);
}

// The top-left `kept` part of the image: for the renderer's formats a view over its pixels in
// their own format (no copy of a large bitmap); for any other format a copy, which keeps colour
// tables.
QImage topPart(const QImage& image, QSize kept)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        return image.copy(QRect(QPoint(0, 0), kept));
    return QImage(image.constBits(), kept.width(), kept.height(), image.bytesPerLine(), image.format());
}

// The flattened image whose top-left `kept` part the thumbnail shows, rendering no more than
// that part where the document allows; none when the renderer gives nothing.
std::optional<QImage> flattenedTop(const QImage& baseImage, const AnnotationDocumentState& state, double scaleFactor)
{
    const std::optional<QRect> frame = flattenedFrame(baseImage.size(), state, scaleFactor);
    if (!frame)
        return std::nullopt;
    const QSize kept = keptSize(frame->size());
    if (kept.height() < frame->height()) {
        const double k = Numeric::effectiveScale(scaleFactor);
        const QRect top(frame->topLeft(), kept);
        AnnotationDocumentState partial = state;
        partial.cropRect = cropForPixels(top, state.canvasExpansion, k);
        // The renderer ignores crops under 4 points a side; such a part is rendered whole.
        if (partial.cropRect->size.width >= CropArea::minimumSide
            && partial.cropRect->size.height >= CropArea::minimumSide) {
            std::optional<QImage> image = AnnotationRenderer::render(baseImage, partial, scaleFactor);
            if (image && image->size() == kept)
                return image;
        }
    }
    return AnnotationRenderer::render(baseImage, state, scaleFactor);
}

} // namespace

QSize keptSize(QSize flattened)
{
    const int w = flattened.width();
    const int h = flattened.height();
    if (std::int64_t(h) <= 2 * std::int64_t(w))
        return flattened;
    const double portrait = std::max(1.0, Numeric::roundHalfAwayFromZero(1.25 * w));
    return {w, int(std::min(double(h), portrait))};
}

QSize targetSize(QSize kept)
{
    const double w = kept.width();
    const double h = kept.height();
    const double scale = std::min(double(maxSide) / std::max(w, h), 1.0);
    return {int(std::max(1.0, Numeric::roundHalfAwayFromZero(scale * w))),
            int(std::max(1.0, Numeric::roundHalfAwayFromZero(scale * h)))};
}

std::optional<QRect> flattenedFrame(QSize baseSize, const AnnotationDocumentState& state, double scaleFactor)
{
    // The renderer's own geometry at the capture's scale: the canvas with its margins, rounded to
    // whole pixels, then the crop's floor and ceiling, used when it is at least 4 points a side.
    if (baseSize.width() < 1 || baseSize.height() < 1)
        return std::nullopt;
    const double k = Numeric::effectiveScale(scaleFactor);
    const std::optional<AnnotationRenderer::OutputGeometry> geometry =
        AnnotationRenderer::outputGeometry(baseSize, state, k, k);
    if (!geometry)
        return std::nullopt;
    const Rect& output = geometry->output;
    const std::optional<int> x = Numeric::toIntChecked(output.origin.x);
    const std::optional<int> y = Numeric::toIntChecked(output.origin.y);
    if (!x || !y)
        return std::nullopt;
    return QRect(QPoint(*x, *y), geometry->size);
}

QImage render(const QImage& baseImage, const AnnotationDocumentState& state, double scaleFactor)
{
    // The renderer would give these pixels back as they are, RGB32 made opaque premultiplied
    // ARGB, so they are scaled without rendering; Qt's conversion of RGB32 sets the alpha byte
    // whatever the grab left in it.
    const bool plain =
        isPlain(state)
        && (baseImage.format() == QImage::Format_ARGB32_Premultiplied || baseImage.format() == QImage::Format_RGB32);
    const std::optional<QImage> flattened = plain ? std::nullopt : flattenedTop(baseImage, state, scaleFactor);
    const QImage& image = flattened ? *flattened : baseImage;
    if (image.width() < 1 || image.height() < 1)
        return {};
    const QSize kept = keptSize(image.size());
    const QSize target = targetSize(kept);
    // A view borrows pixels that may go when this returns, so the result must own its own.
    const QImage top = topPart(image, kept);
    QImage result = target == kept ? top.copy() : top.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    result = result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (baseImage.colorSpace().isValid())
        result.setColorSpace(baseImage.colorSpace());
    return result;
}

} // namespace quillora::CaptureThumbnail
