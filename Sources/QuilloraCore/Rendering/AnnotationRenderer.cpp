#include "Rendering/AnnotationRenderer.h"

#include "Models/CanvasExpansionFill.h"
#include "Models/CropArea.h"
#include "Rendering/BitmapLimits.h"
#include "Rendering/ImageResolution.h"
#include "Rendering/ParallelFor.h"
#include "Support/Numeric.h"

#include <QColorSpace>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace quillora::AnnotationRenderer {

namespace {

// How far beyond a lens its drop shadow can reach, in points (offset 4, blur 14, generously).
constexpr double kLensShadowReach = 48;
// The output is drawn in about this many bands of rows, each at least this high.
constexpr int kBandsPerImage = 32;
constexpr int kMinimumBandRows = 64;

bool isFinite(const Rect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width)
           && std::isfinite(r.size.height);
}

bool isWhole(double v)
{
    return v == std::floor(v);
}

} // namespace

std::optional<OutputGeometry> outputGeometry(QSize baseSize, const AnnotationDocumentState& state, double s, double k)
{
    const double w = baseSize.width() / s;
    const double h = baseSize.height() / s;
    const CanvasExpansion& margins = state.canvasExpansion;
    const Rect canvas(-margins.left, -margins.top, w + margins.left + margins.right, h + margins.top + margins.bottom);
    if (!isFinite(canvas))
        return std::nullopt;
    const std::optional<int> fullWidth =
        Numeric::toIntChecked(std::max(Numeric::roundHalfAwayFromZero(k * canvas.size.width), 1.0));
    const std::optional<int> fullHeight =
        Numeric::toIntChecked(std::max(Numeric::roundHalfAwayFromZero(k * canvas.size.height), 1.0));
    if (!fullWidth || !fullHeight)
        return std::nullopt;

    // Only the cropped part is ever allocated and drawn.
    Rect output(0, 0, *fullWidth, *fullHeight);
    if (state.cropRect) {
        const Rect crop = state.cropRect->standardized();
        if (crop.size.width >= CropArea::minimumSide && crop.size.height >= CropArea::minimumSide) {
            const Rect moved = crop.offsetBy(margins.left, margins.top).standardized();
            const Rect pixels(std::floor(k * moved.origin.x), std::floor(k * moved.origin.y),
                              std::ceil(k * moved.size.width), std::ceil(k * moved.size.height));
            const Rect kept = pixels.intersected(output);
            if (isFinite(kept) && !kept.isEmpty())
                output = kept;
        }
    }
    const std::optional<QSize> size = BitmapLimits::checkedSize(output.size.width, output.size.height);
    if (!size)
        return std::nullopt;
    return OutputGeometry{canvas, *fullWidth, *fullHeight, output, *size};
}

namespace {

// Fills every part of the image outside `keep` (the area the base image will be copied over).
void fillOutside(QImage& image, const QRect& keep, const QColor& color)
{
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRegion outside = QRegion(image.rect()).subtracted(QRegion(keep));
    for (const QRect& r : outside)
        painter.fillRect(r, color);
}

// The part of the canvas that lands on the output bitmap, and everything that maps onto it.
struct OutputFrame {
    QImage image;
    // Pixels per point, and where the base image's top-left corner lies in output pixels.
    double scale = 1;
    double originX = 0;
    double originY = 0;
    // The logical area the output shows.
    Rect visible;
};

std::optional<OutputFrame> makeFrame(const QImage& baseImage, const AnnotationDocumentState& state, double s,
                                     std::optional<double> outputScaleOverride, Rect* canvasOut)
{
    const double k = Numeric::effectiveScale(outputScaleOverride.value_or(s));
    const std::optional<OutputGeometry> geometry = outputGeometry(baseImage.size(), state, s, k);
    if (!geometry)
        return std::nullopt;
    *canvasOut = geometry->canvas;
    const Rect& output = geometry->output;
    const QSize& size = geometry->size;

    OutputFrame frame;
    frame.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (frame.image.isNull())
        return std::nullopt;
    frame.scale = k;
    // The base image sits round(k × left) from the left edge and round(k × bottom) above the
    // bottom edge; its drawn size is exactly its pixel size when k is the capture's scale.
    const double imageHeight = baseImage.height();
    const double drawnHeight = k == s ? imageHeight : imageHeight / s * k;
    const CanvasExpansion& margins = state.canvasExpansion;
    frame.originX = Numeric::roundHalfAwayFromZero(k * margins.left) - output.origin.x;
    frame.originY =
        geometry->fullHeight - Numeric::roundHalfAwayFromZero(k * margins.bottom) - drawnHeight - output.origin.y;
    frame.visible = Rect(-frame.originX / k, -frame.originY / k, size.width() / k, size.height() / k);
    return frame;
}

// Where the base image goes and how: copied pixel for pixel when it lands unscaled on whole
// pixels and nothing shows through it (the background is then painted only around it, so every
// pixel is written once), else drawn over the background.
struct BasePlacement {
    QRectF target;
    QColor background;
    bool copy = false;
};

BasePlacement placeBase(const OutputFrame& frame, const QImage& baseImage, const CanvasExpansion& margins, double s)
{
    const double k = frame.scale;
    const bool unscaled = k == s;
    BasePlacement placement;
    placement.target = QRectF(frame.originX, frame.originY, unscaled ? baseImage.width() : baseImage.width() / s * k,
                              unscaled ? baseImage.height() : baseImage.height() / s * k);
    const std::optional<ColorRGBA> fill = margins.isEmpty() ? std::nullopt : fillColor(margins.fill);
    placement.background = fill ? fill->toQColor() : QColor(Qt::transparent);
    placement.copy = unscaled && isWhole(frame.originX) && isWhole(frame.originY) && std::abs(frame.originX) < 1e9
                     && std::abs(frame.originY) < 1e9 && (!fill || !baseImage.hasAlphaChannel());
    return placement;
}

// The base image into one band of output rows starting at row y0.
void drawBaseBand(QImage& band, int y0, const BasePlacement& placement, const QImage& baseImage)
{
    if (!placement.copy) {
        band.fill(placement.background);
        QPainter painter(&band);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(placement.target.translated(0, -y0), baseImage);
        return;
    }
    const QRect keep(int(placement.target.x()), int(placement.target.y()) - y0, baseImage.width(), baseImage.height());
    fillOutside(band, keep, placement.background);
    const QRect rows = keep.intersected(band.rect());
    if (rows.isEmpty())
        return;
    const QImage::Format format = baseImage.format();
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32) {
        QPainter painter(&band);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(keep.topLeft(), baseImage);
        return;
    }
    const quint32 opaque = format == QImage::Format_RGB32 ? 0xFF000000u : 0;
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        const auto* from =
            reinterpret_cast<const quint32*>(baseImage.constScanLine(y - keep.y())) + (rows.x() - keep.x());
        auto* to = reinterpret_cast<quint32*>(band.scanLine(y)) + rows.x();
        for (int x = 0; x < rows.width(); ++x)
            to[x] = from[x] | opaque;
    }
}

bool isVectorItem(const AnnotationItem& item)
{
    switch (item.kind.kindCase()) {
    case AnnotationKind::Case::imageOverlay:
    case AnnotationKind::Case::redact:
    case AnnotationKind::Case::spotlight:
    case AnnotationKind::Case::magnifier: return false;
    default: return true;
    }
}

// What the layers draw, worked out once and shared read-only by the bands. Work for items wholly
// outside the output is skipped: it could not change a pixel.
struct Layers {
    const QList<AnnotationItem>* items = nullptr;
    NumberingOptions numberingOptions;
    Rect canvas;
    std::vector<std::pair<Rect, QImage>> overlays;
    // Covers of the redactions on the output, and of every redaction a lens samples.
    std::vector<RedactionCover> visibleCovers;
    std::vector<RedactionCover> covers;
    std::vector<const AnnotationItem*> lenses;
    struct VectorItem {
        const AnnotationItem* item;
        std::optional<QString> pinLabel;
        // Everything the item paints, its shadow included; none when that is not known.
        std::optional<Rect> reach;
    };
    std::vector<VectorItem> vectorItems;
};

// The area an item's drawing can touch: its bounding box with room for a stroke that is wider
// than the box allows for (the highlighter) and for the widest shadow (blur 10, offset 2.5).
std::optional<Rect> drawnReach(const AnnotationItem& item, const NumberingOptions& options,
                               const std::optional<QString>& label)
{
    const Rect box = item.boundingBox(options, label);
    const double margin = 2 * std::abs(item.style.lineWidth) + 24;
    const Rect reach = box.insetBy(-margin, -margin);
    if (!isFinite(box) || !isFinite(reach))
        return std::nullopt;
    return reach;
}

Layers prepareLayers(const QImage& baseImage, const AnnotationDocumentState& state, double s, const Rect& visible,
                     const Rect& canvas)
{
    Layers layers;
    layers.items = &state.annotations;
    layers.numberingOptions = state.numberingOptions;
    layers.canvas = canvas;
    QList<Rect> lensSources;
    std::int64_t pinIndex = 0;
    for (const AnnotationItem& item : state.annotations) {
        if (const auto* overlay = item.kind.as<AnnotationKind::ImageOverlay>()) {
            const Rect r = overlay->rect.standardized();
            if (r.intersects(visible))
                if (std::optional<QImage> image = decodeOverlayImage(overlay->pngData))
                    layers.overlays.emplace_back(r, std::move(*image));
        } else if (const auto* lens = item.kind.as<AnnotationKind::Magnifier>()) {
            // A lens samples at most its own area around the source point (its zoom is at least 1.25).
            const Rect area(lens->center.x - lens->radius, lens->center.y - lens->radius, 2 * lens->radius,
                            2 * lens->radius);
            if (isFinite(area) && area.insetBy(-kLensShadowReach, -kLensShadowReach).intersects(visible)) {
                const Point offset = lens->sourceOffset.value_or(Point(0, 0));
                layers.lenses.push_back(&item);
                lensSources.append(area.offsetBy(offset.x, offset.y));
            }
        } else if (isVectorItem(item)) {
            std::optional<QString> label;
            if (item.isNumberedPin())
                label = state.numberingOptions.label(pinIndex++);
            const std::optional<Rect> reach = drawnReach(item, state.numberingOptions, label);
            if (!reach || reach->intersects(visible))
                layers.vectorItems.push_back({&item, std::move(label), reach});
        }
    }
    // Patches are made side by side: each is small enough to gain little from threads of its own.
    struct Needed {
        const AnnotationItem* item;
        bool onOutput;
    };
    std::vector<Needed> needed;
    for (const AnnotationItem& item : state.annotations) {
        const auto* redact = item.kind.as<AnnotationKind::Redact>();
        if (!redact)
            continue;
        const Rect r = redact->rect.standardized();
        const bool onOutput = r.intersects(visible);
        const bool sampled = std::any_of(lensSources.begin(), lensSources.end(),
                                         [&](const Rect& source) { return r.intersects(source); });
        if (onOutput || sampled)
            needed.push_back({&item, onOutput});
    }
    std::vector<std::optional<RedactionCover>> made(needed.size());
    parallelFor(int(needed.size()), 1, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            made[std::size_t(i)] = redactionCover(*needed[std::size_t(i)].item, baseImage, s);
    });
    for (std::size_t i = 0; i < needed.size(); ++i) {
        if (!made[i])
            continue;
        if (needed[i].onOutput)
            layers.visibleCovers.push_back(*made[i]);
        layers.covers.push_back(std::move(*made[i]));
    }
    return layers;
}

// Draws the layers into one band, which shows the logical area `band`.
void drawLayers(const Layers& layers, const QImage& baseImage, double s, const Rect& band, QPainter& painter)
{
    // 1: image overlays.
    for (const auto& [rect, image] : layers.overlays)
        drawImageOverlay(rect, QByteArray(), image, painter);
    // 2: redactions.
    for (const RedactionCover& cover : layers.visibleCovers)
        drawRedactionCover(cover, painter);
    // 3: every spotlight in one dimming over the whole canvas, margins included.
    drawSpotlights(*layers.items, layers.canvas, painter);
    // 4: magnifiers, over the base image with the redactions applied.
    for (const AnnotationItem* item : layers.lenses) {
        const auto* lens = item->kind.as<AnnotationKind::Magnifier>();
        drawMagnifier(lens->center, lens->radius, lens->zoom, lens->sourceOffset, item->style, baseImage, s, painter,
                      layers.covers);
    }
    // 5: vector items and pins in array order, pins labelled by their place among the pins.
    for (const Layers::VectorItem& v : layers.vectorItems)
        if (!v.reach || v.reach->intersects(band))
            drawAnnotation(*v.item, v.pinLabel, layers.numberingOptions, painter, false, false);
}

} // namespace

std::optional<QImage> render(const QImage& baseImage, const AnnotationDocumentState& state, double scaleFactor,
                             std::optional<double> outputScaleOverride)
{
    const double s = Numeric::effectiveScale(scaleFactor);
    if (baseImage.width() < 1 || baseImage.height() < 1)
        return std::nullopt;
    Rect canvas;
    std::optional<OutputFrame> frame = makeFrame(baseImage, state, s, outputScaleOverride, &canvas);
    if (!frame)
        return std::nullopt;
    QImage& output = frame->image;
    ImageResolution::setScale(output, frame->scale);
    if (baseImage.colorSpace().isValid())
        output.setColorSpace(baseImage.colorSpace());
    const BasePlacement placement = placeBase(*frame, baseImage, state.canvasExpansion, s);
    const double k = frame->scale;
    const Layers layers = prepareLayers(baseImage, state, s, frame->visible.insetBy(-2 / k, -2 / k), canvas);

    // Bands of rows are drawn on several threads, each through its own view of its rows: the
    // drawing does not depend on where a device begins, so the bands join seamlessly.
    const int width = output.width();
    const int height = output.height();
    const qsizetype stride = output.bytesPerLine();
    uchar* const bits = output.bits();
    const int rowsPerBand = std::max(kMinimumBandRows, (height + kBandsPerImage - 1) / kBandsPerImage);
    const int bands = (height + rowsPerBand - 1) / rowsPerBand;
    parallelFor(bands, 1, [&](int begin, int end) {
        for (int band = begin; band < end; ++band) {
            const int y0 = band * rowsPerBand;
            QImage view(bits + y0 * stride, width, std::min(rowsPerBand, height - y0), stride,
                        QImage::Format_ARGB32_Premultiplied);
            drawBaseBand(view, y0, placement, baseImage);
            QPainter painter(&view);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                                   | QPainter::TextAntialiasing);
            painter.setTransform(QTransform::fromTranslate(frame->originX, frame->originY - y0).scale(k, k));
            const Rect shown((-frame->originX - 2) / k, (y0 - frame->originY - 2) / k, (width + 4) / k,
                             (view.height() + 4) / k);
            drawLayers(layers, baseImage, s, shown, painter);
        }
    });
    return std::move(output);
}

} // namespace quillora::AnnotationRenderer
