/*
 * Renders the annotation effects that depend on the image or on several items: redaction patches,
 * spotlight dimming, magnifier lenses and image overlays. Logical rectangles are turned into
 * base-image pixels by baseArea, so a patch and the place it returns to are worked out the same
 * way. Redactions take two steps: redactionCovers prepares the covers, and drawRedactionCover
 * paints each one. The prepared covers also go to drawMagnifier, which applies them to its own
 * crop before enlarging it. A drawing function that changes the painter's state restores it before
 * returning.
 */
#include "Rendering/AnnotationRenderer.h"

#include "Rendering/BitmapLimits.h"
#include "Rendering/Blur.h"
#include "Rendering/CoordinateConverter.h"
#include "Rendering/DropShadow.h"
#include "Rendering/Pens.h"
#include "Rendering/Pixelate.h"
#include "Support/Numeric.h"
#include "Theme/QuilloraTheme.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillora::AnnotationRenderer {

namespace {

bool isFinite(const Rect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width)
           && std::isfinite(r.size.height);
}

// Keeps the strength between 0.4 and 2.5. NaN counts as the strongest, so an undefined value hides
// more and not less.
double redactStrength(double strength)
{
    return std::isnan(strength) ? 2.5 : Numeric::clamp(strength, 0.4, 2.5);
}

QImage premultiplied(const QImage& image)
{
    return image.format() == QImage::Format_ARGB32_Premultiplied
               ? image
               : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The pixels of the base image under a logical rectangle; none off the image.
std::optional<QRect> baseArea(const Rect& logical, const QImage& baseImage, double scaleFactor)
{
    if (baseImage.isNull())
        return std::nullopt;
    return BitmapLimits::checkedRect(
        CoordinateConverter::pixelCropRect(logical, scaleFactor, Size(baseImage.width(), baseImage.height())));
}

// Those pixels as a bitmap of their own.
std::optional<QImage> baseCrop(const Rect& logical, const QImage& baseImage, double scaleFactor, QRect* pixels)
{
    // `pixels` is optional and is written only on success, so a caller may read it only after
    // getting a crop.
    const std::optional<QRect> area = baseArea(logical, baseImage, scaleFactor);
    if (!area)
        return std::nullopt;
    QImage crop;
    const QImage::Format format = baseImage.format();
    if (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32) {
        // Straight into the working format, one allocation and one pass.
        crop = QImage(area->size(), QImage::Format_ARGB32_Premultiplied);
        if (crop.isNull())
            return std::nullopt;
        // The top byte of an RGB32 pixel carries no meaning, but the working format reads it as
        // alpha. Setting it turns 0x00123456 into the opaque 0xFF123456; at full alpha
        // premultiplied and plain colours are equal, so nothing else has to change.
        const quint32 opaque = format == QImage::Format_RGB32 ? 0xFF000000u : 0;
        for (int y = 0; y < area->height(); ++y) {
            // The column is added after the cast, so it counts pixels and not bytes. The loop does
            // no bounds check of its own and relies on the area lying inside the image.
            const auto* from = reinterpret_cast<const quint32*>(baseImage.constScanLine(area->y() + y)) + area->x();
            auto* to = reinterpret_cast<quint32*>(crop.scanLine(y));
            for (int x = 0; x < area->width(); ++x)
                to[x] = from[x] | opaque;
        }
    } else {
        // Cutting out first means that only the cropped pixels are converted, not the whole image.
        crop = premultiplied(baseImage.copy(*area));
        if (crop.isNull())
            return std::nullopt;
    }
    if (pixels)
        *pixels = *area;
    return crop;
}

QPainterPath spotlightHole(const QRectF& r, bool isEllipse)
{
    QPainterPath path;
    if (isEllipse) {
        path.addEllipse(r);
    } else {
        // A quarter of the shorter side, at most 10: a 24 by 60 hole gets 6, and a 100 by 80 one
        // gets 10.
        const double radius = std::min(0.25 * std::min(r.width(), r.height()), 10.0);
        path.addRoundedRect(r, radius, radius);
    }
    return path;
}

// Draws the image stretched over the rectangle. When the rectangle covers whole device pixels at
// the image's own size the pixels are copied unfiltered: exact, and much faster than resampling.
void drawStretched(QPainter& painter, const Rect& rect, const QImage& image)
{
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() <= QTransform::TxScale && painter.device()->devicePixelRatioF() == 1) {
        const QRectF d = toDevice.mapRect(rect.toQt());
        // Position and size must match exactly. At a scale of 2, the rectangle (10, 20, 50, 40)
        // becomes (20, 40, 100, 80), so a 100 by 80 image is copied straight to (20, 40). The 1e9
        // limit keeps the casts to int in range, and NaN fails the comparisons and falls through
        // to the resampling call.
        if (d.x() == std::round(d.x()) && d.y() == std::round(d.y()) && d.width() == image.width()
            && d.height() == image.height() && std::abs(d.x()) < 1e9 && std::abs(d.y()) < 1e9) {
            painter.save();
            // The point is already in device pixels; with the world transform still set it would
            // be mapped a second time.
            painter.setWorldTransform(QTransform());
            painter.drawImage(QPoint(int(d.x()), int(d.y())), image);
            painter.restore();
            return;
        }
    }
    painter.drawImage(rect.toQt(), image);
}

} // namespace

// Measured in image pixels, so it grows with the scale and the blur looks equally strong at any
// density. Strength 1 at an effective scale of 2 gives 20.
double redactBlurRadius(double strength, double scaleFactor)
{
    return redactStrength(strength) * 10 * Numeric::effectiveScale(scaleFactor);
}

// Blocks are at least 6 pixels wide: strength 0.4 at scale 1 gives 4.8 and is raised to 6, while
// strength 1 gives 12.
double redactPixelateBlockSize(double strength, double scaleFactor)
{
    return std::max(redactStrength(strength) * 12 * Numeric::effectiveScale(scaleFactor), 6.0);
}

// Makes the pixels that replace a redacted area, and returns nothing if the rectangle is unusable
// or a bitmap cannot be made. Solid patches take their size from the rectangle alone; the other
// modes need the base image and cover only the part that lies on it.
std::optional<QImage> renderRedactPatch(const Rect& rect, RedactMode mode, double strength, const ColorRGBA& fillColor,
                                        const QImage& baseImage, double scaleFactor)
{
    const Rect r = rect.standardized();
    if (!isFinite(r) || !(r.size.width >= 2 && r.size.height >= 2))
        return std::nullopt;
    if (mode == RedactMode::solid) {
        const double u = Numeric::effectiveScale(scaleFactor);
        // Each side is rounded to whole pixels and is at least 1. A width of 10.25 at scale 2 is
        // 20.5 and becomes 21.
        const std::optional<QSize> size =
            BitmapLimits::checkedSize(std::max(Numeric::roundHalfAwayFromZero(u * r.size.width), 1.0),
                                      std::max(Numeric::roundHalfAwayFromZero(u * r.size.height), 1.0));
        if (!size)
            return std::nullopt;
        QImage patch(*size, QImage::Format_ARGB32_Premultiplied);
        if (patch.isNull())
            return std::nullopt;
        // Opaque whatever the stored alpha: a translucent cover would show what it hides.
        QColor opaque = fillColor.toQColor();
        opaque.setAlphaF(1);
        patch.fill(opaque);
        return patch;
    }
    if (mode == RedactMode::pixelate) {
        const std::optional<QRect> area = baseArea(r, baseImage, scaleFactor);
        if (!area)
            return std::nullopt;
        QImage patch = Pixelate::pixelated(baseImage, *area, redactPixelateBlockSize(strength, scaleFactor));
        return patch.isNull() ? std::nullopt : std::optional<QImage>(std::move(patch));
    }
    // The blur works in place on a separate crop, so the base image stays unchanged and nothing
    // from outside the rectangle is mixed in.
    std::optional<QImage> crop = baseCrop(r, baseImage, scaleFactor, nullptr);
    if (!crop)
        return std::nullopt;
    Blur::gaussian(*crop, redactBlurRadius(strength, scaleFactor), Blur::Edge::clamp);
    return crop;
}

// Pairs a redaction with what will be painted over it, and returns nothing for other kinds of
// item. The fill is set before a patch is tried, so an empty `patch` already means a flat cover in
// the opaque colour.
std::optional<RedactionCover> redactionCover(const AnnotationItem& item, const QImage& baseImage, double scaleFactor)
{
    const auto* redact = item.kind.as<AnnotationKind::Redact>();
    if (!redact)
        return std::nullopt;
    RedactionCover cover{redact->rect.standardized(), QImage(), Rect(), QColor()};
    // Solid covers and the failure path alike: the opaque colour, never letting the original through.
    cover.fill = item.style.color.toQColor();
    cover.fill.setAlphaF(1);
    if (redact->mode == RedactMode::solid)
        return cover;
    if (std::optional<QImage> patch = renderRedactPatch(cover.rect, redact->mode, item.style.redactStrength,
                                                        item.style.color, baseImage, scaleFactor)) {
        // The patch holds the pixels of the part over the image: it goes back exactly there.
        if (const std::optional<QRect> area = baseArea(cover.rect, baseImage, scaleFactor);
            area && area->size() == patch->size()) {
            const double s = Numeric::effectiveScale(scaleFactor);
            cover.patch = std::move(*patch);
            // Dividing by the scale turns whole image pixels back into logical units: the area
            // (21, 10, 100, 50) at scale 2 becomes (10.5, 5, 50, 25). The redaction's own
            // rectangle may fall between pixels or reach beyond the image, and the patch would
            // then be stretched.
            cover.patchRect = Rect(area->x() / s, area->y() / s, area->width() / s, area->height() / s);
        }
    }
    return cover;
}

// Keeps the order of the items, so where redactions overlap the later one is painted on top.
std::vector<RedactionCover> redactionCovers(const QList<AnnotationItem>& items, const QImage& baseImage,
                                            double scaleFactor)
{
    std::vector<RedactionCover> covers;
    for (const AnnotationItem& item : items)
        if (std::optional<RedactionCover> cover = redactionCover(item, baseImage, scaleFactor))
            covers.push_back(std::move(*cover));
    return covers;
}

// Paints with whatever opacity the painter has, so callers must leave it at 1 for the cover to be
// opaque.
void drawRedactionCover(const RedactionCover& cover, QPainter& painter)
{
    if (!isFinite(cover.rect))
        return;
    painter.save();
    // Whole device pixels: an edge pixel is either covered or left as it was, never half-blended
    // with what lies beneath, and the result does not depend on where the device begins.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!cover.patch.isNull())
        drawStretched(painter, cover.patchRect, cover.patch);
    else
        painter.fillRect(cover.rect.toQt(), cover.fill);
    painter.restore();
}

// Darkens the canvas once for all spotlights together. Dimming per item would darken the other
// holes and add up outside them.
void drawSpotlights(const QList<AnnotationItem>& items, const Rect& canvasBounds, QPainter& painter)
{
    QList<QPainterPath> holes;
    QPainterPath clear;
    double dim = 0;
    for (const AnnotationItem& item : items) {
        const auto* spotlight = item.kind.as<AnnotationKind::Spotlight>();
        if (!spotlight)
            continue;
        const Rect r = spotlight->rect.standardized();
        if (!isFinite(r) || !(r.size.width >= 4 && r.size.height >= 4))
            continue;
        // The strongest request counts for the whole canvas: 0.3 and 0.6 together give 0.6. Each
        // value is first held between 0.15 and 0.88.
        dim = std::max(dim, Numeric::clamp(spotlight->dimOpacity, 0.15, 0.88));
        // The single holes are kept next to their union because each one is outlined in full
        // below, even where it overlaps another.
        holes.append(spotlightHole(r.toQt(), spotlight->isEllipse));
        clear = clear.united(holes.back());
    }
    if (holes.isEmpty() || !isFinite(canvasBounds))
        return;
    // The holes are one clear area: where two overlap, the overlap stays clear.
    QPainterPath dimming;
    dimming.addRect(canvasBounds.standardized().toQt());
    dimming = dimming.subtracted(clear);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(dimming,
                     QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::canvasShade), dim));
    painter.setPen(
        Pens::make(QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::canvasMark), 0.85), 1.5));
    painter.setBrush(Qt::NoBrush);
    for (const QPainterPath& hole : holes)
        painter.drawPath(hole);
    painter.restore();
}

void drawMagnifier(Point center, double radius, double zoom, const std::optional<Point>& sourceOffset,
                   const AnnotationStyle& style, const QImage& baseImage, double scaleFactor, QPainter& painter,
                   std::span<const RedactionCover> redactions)
{
    if (!(radius >= 12))
        return;
    // The zoom is held between 1.25 and 4. NaN fails the comparison and becomes 4.
    const double z = zoom < 4 ? std::max(zoom, 1.25) : 4.0;
    const Rect lens(center.x - radius, center.y - radius, 2 * radius, 2 * radius);
    if (!isFinite(lens))
        return;
    QPainterPath circle;
    circle.addEllipse(lens.toQt());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const DropShadow shadow{
        QPointF(0, 4), 14,
        QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::canvasShade), 0.38)};
    const auto fillLens = [&](QPainter& p) {
        p.fillPath(circle, QuilloraTheme::color(QuilloraTheme::ColorRole::canvasMark));
    };
    // Drawn before the clip is set, because the shadow falls outside the circle.
    shadow.paint(painter, lens.toQt(), fillLens);
    fillLens(painter);
    painter.restore();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(circle, Qt::IntersectClip);
    const Point offset = sourceOffset.value_or(Point(0, 0));
    // The part of the canvas that fills the lens, centred on the lens plus the offset. With a
    // radius of 60 and a zoom of 2 it is 60 wide and is shown 120 wide.
    const Rect sampled =
        Rect(center.x + offset.x - radius / z, center.y + offset.y - radius / z, 2 * radius / z, 2 * radius / z)
            .standardized();
    // Shows through wherever the sampled square lies off the image.
    painter.fillRect(lens.toQt(), QuilloraTheme::color(QuilloraTheme::ColorRole::lensBackdrop));
    QRect pixels;
    if (std::optional<QImage> crop = baseCrop(sampled, baseImage, scaleFactor, &pixels)) {
        const double s = Numeric::effectiveScale(scaleFactor);
        // The lens shows what the export shows of the image: redactions applied first.
        if (!redactions.empty()) {
            QPainter cropPainter(&*crop);
            // Maps logical units to crop pixels, scaling first and then moving by the crop's
            // origin. At scale 2 with the crop starting at pixel 100, logical x 60 lands on 20.
            cropPainter.setTransform(QTransform::fromScale(s, s) * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
            const Rect sampledArea = Rect(pixels.x() / s, pixels.y() / s, pixels.width() / s, pixels.height() / s);
            for (const RedactionCover& cover : redactions)
                if (cover.rect.intersects(sampledArea))
                    drawRedactionCover(cover, cropPainter);
        }
        // The target follows from the pixels actually cropped, so a crop cut short by the image
        // edge is not stretched to fill the lens. At zoom 2, if the sampled square starts at -10
        // and the image at 0, the picture begins 20 from the lens's left edge.
        const QRectF target(lens.origin.x + z * (pixels.x() / s - sampled.origin.x),
                            lens.origin.y + z * (pixels.y() / s - sampled.origin.y), z * pixels.width() / s,
                            z * pixels.height() / s);
        painter.drawImage(target, *crop);
    }
    painter.restore();

    // The clip is gone again, so the ring can reach beyond the circle.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(
        Pens::make(QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::canvasMark), 0.96), 4.5));
    painter.drawPath(circle);
    painter.setPen(Pens::make(style.color.toQColor(), 2.4));
    // Lies from 0.2 to 2.6 inside the edge, on top of the wider ring, which remains visible as a
    // rim around it.
    painter.drawEllipse(lens.insetBy(1.4, 1.4).toQt());
    painter.restore();
}

// Stretches the image to fill the rectangle without keeping its proportions. A cached image saves
// decoding; one that is present but null draws nothing and is not decoded again.
void drawImageOverlay(const Rect& rect, const QByteArray& pngData, const std::optional<QImage>& cachedImage,
                      QPainter& painter)
{
    const Rect r = rect.standardized();
    if (!isFinite(r) || !(r.size.width >= 2 && r.size.height >= 2))
        return;
    const std::optional<QImage> image = cachedImage ? cachedImage : decodeOverlayImage(pngData);
    if (!image || image->isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawStretched(painter, r, *image);
    painter.restore();
}

std::optional<QImage> decodeOverlayImage(const QByteArray& data)
{
    if (data.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The size comes from the reader before any pixels are decoded, so an image over the limits is
    // refused before memory is taken for it. Data whose size cannot be read is refused too.
    if (!size.isValid() || !BitmapLimits::checkedSize(size.width(), size.height()))
        return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

} // namespace quillora::AnnotationRenderer
