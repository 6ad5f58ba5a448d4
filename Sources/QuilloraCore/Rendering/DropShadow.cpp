#include "Rendering/DropShadow.h"

#include "Rendering/Blur.h"

#include <QPaintDevice>

#include <cmath>
#include <cstdint>

namespace quillora {

namespace {

// Masks larger than this are skipped rather than allocated (a shadow is decoration).
constexpr std::int64_t kMaxMaskPixels = std::int64_t(1) << 26;

QRect alignedOut(const QRectF& r)
{
    const int x0 = int(std::floor(r.left()));
    const int y0 = int(std::floor(r.top()));
    const int x1 = int(std::ceil(r.right()));
    const int y1 = int(std::ceil(r.bottom()));
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

bool finiteRect(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height())
           && std::abs(r.x()) < 1e7 && std::abs(r.y()) < 1e7 && r.width() < 1e7 && r.height() < 1e7;
}

// The coverage in the shadow's colour, premultiplied.
QImage tinted(const QImage& coverage, const QColor& color, double ratio)
{
    QImage result(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return result;
    const QRgb premultiplied = color.rgba64().premultiplied().toArgb32();
    const std::uint32_t red = std::uint32_t(qRed(premultiplied));
    const std::uint32_t green = std::uint32_t(qGreen(premultiplied));
    const std::uint32_t blue = std::uint32_t(qBlue(premultiplied));
    const std::uint32_t alpha = std::uint32_t(qAlpha(premultiplied));
    for (int y = 0; y < coverage.height(); ++y) {
        const std::uint8_t* in = coverage.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < coverage.width(); ++x) {
            const std::uint32_t m = in[x];
            out[x] = qRgba(int((red * m + 127) / 255), int((green * m + 127) / 255), int((blue * m + 127) / 255),
                           int((alpha * m + 127) / 255));
        }
    }
    result.setDevicePixelRatio(ratio);
    return result;
}

// Blends the coverage in `color` over a plain premultiplied bitmap at a device position, as
// source-over at the painter's opacity would; false when the painter needs Qt's own compositing
// (another device, mode or clip).
bool compositeDirectly(QPainter& painter, const QImage& coverage, QPoint at, const QColor& color)
{
    QPaintDevice* device = painter.device();
    if (device->devType() != QInternal::Image || painter.hasClipping()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    auto* target = static_cast<QImage*>(device);
    if (target->format() != QImage::Format_ARGB32_Premultiplied || target->devicePixelRatio() != 1)
        return false;
    const QRect area = QRect(at, coverage.size()).intersected(target->rect());
    if (area.isEmpty())
        return true;
    // Source-over in 8.8 fixed point, tabulated by coverage: the premultiplied colour at the
    // painter's opacity times the coverage, plus what is there times what the shadow leaves of it.
    const double opacity = painter.opacity();
    const QRgb c = color.rgba64().premultiplied().toArgb32();
    std::uint32_t source[4][256];
    std::uint32_t keep[256];
    const int channels[4] = {qRed(c), qGreen(c), qBlue(c), qAlpha(c)};
    for (int k = 0; k < 256; ++k) {
        const double f = opacity * k / 255.0;
        for (int i = 0; i < 4; ++i)
            source[i][k] = std::uint32_t(std::lround(256 * channels[i] * f));
        keep[k] = std::uint32_t(std::lround(256 * (1 - channels[3] * f / 255.0)));
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::uint8_t* m = coverage.constScanLine(y - at.y()) + (area.left() - at.x());
        auto* d = reinterpret_cast<QRgb*>(target->scanLine(y)) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            const std::uint32_t k = m[x];
            if (k == 0)
                continue;
            const QRgb v = d[x];
            const std::uint32_t kept = keep[k];
            const auto channel = [&](int i, int destination) {
                return int(std::min<std::uint32_t>(255, (source[i][k] + std::uint32_t(destination) * kept + 128) >> 8));
            };
            d[x] = qRgba(channel(0, qRed(v)), channel(1, qGreen(v)), channel(2, qBlue(v)), channel(3, qAlpha(v)));
        }
    }
    return true;
}

} // namespace

void DropShadow::paint(QPainter& painter, const QRectF& logicalBounds,
                       const std::function<void(QPainter&)>& shape) const
{
    QPaintDevice* device = painter.device();
    if (!device || color.alpha() == 0 || !logicalBounds.isValid())
        return;
    const QTransform toDevice = painter.deviceTransform();
    const double scale = std::sqrt(std::abs(toDevice.determinant()));
    const QPointF deviceOffsetF = toDevice.map(offset) - toDevice.map(QPointF(0, 0));
    const QPoint deviceOffset(int(std::lround(deviceOffsetF.x())), int(std::lround(deviceOffsetF.y())));
    const double sigma = blur / 2 * scale;
    const int reach = Blur::reach(sigma) + 1;

    const QRectF deviceBounds = toDevice.mapRect(logicalBounds);
    if (!finiteRect(deviceBounds))
        return;
    const double ratio = device->devicePixelRatioF();
    // Device pixels here are those of the engine's device: a widget's painter may be redirected
    // into its window with an offset, which the device transform holds and the world does not.
    // `base` is what stays of it with no world transform.
    bool invertible = false;
    const QTransform world = painter.worldTransform().inverted(&invertible);
    if (!invertible)
        return;
    const QTransform base = world * toDevice;
    const QTransform fromBase = base.inverted(&invertible);
    if (!invertible)
        return;
    QRect visible = alignedOut(base.mapRect(QRectF(0, 0, device->width(), device->height())));
    if (painter.hasClipping()) {
        const QRectF clip = painter.clipBoundingRect();
        if (!finiteRect(clip))
            return;
        visible &= painter.deviceTransform().mapRect(clip).toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    // The mask lives where the shape is; it needs the shape plus the blur's reach, and only as far
    // as the shifted result can still touch the device.
    const QRect mask = alignedOut(deviceBounds)
                           .adjusted(-reach, -reach, reach, reach)
                           .intersected(visible.translated(-deviceOffset).adjusted(-reach, -reach, reach, reach));
    if (mask.isEmpty() || std::int64_t(mask.width()) * mask.height() > kMaxMaskPixels)
        return;

    QImage coverage(mask.size(), QImage::Format_Alpha8);
    if (coverage.isNull())
        return;
    coverage.fill(0);
    {
        QPainter maskPainter(&coverage);
        maskPainter.setRenderHints(painter.renderHints());
        maskPainter.setTransform(toDevice * QTransform::fromTranslate(-mask.x(), -mask.y()));
        shape(maskPainter);
    }
    Blur::gaussian(coverage, sigma, Blur::Edge::transparent);

    if (compositeDirectly(painter, coverage, mask.topLeft() + deviceOffset, color))
        return;
    const QPointF at = fromBase.map(QPointF(mask.topLeft() + deviceOffset));
    painter.save();
    painter.setWorldTransform(QTransform());
    if (color.red() == 0 && color.green() == 0 && color.blue() == 0) {
        // A black shadow is the coverage itself, drawn as alpha at the colour's opacity.
        coverage.setDevicePixelRatio(ratio);
        painter.setOpacity(painter.opacity() * color.alphaF());
        painter.drawImage(at, coverage);
    } else {
        painter.drawImage(at, tinted(coverage, color, ratio));
    }
    painter.restore();
}

} // namespace quillora
