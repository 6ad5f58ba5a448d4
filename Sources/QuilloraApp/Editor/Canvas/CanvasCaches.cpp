#include "Editor/Canvas/CanvasCaches.h"

#include "Rendering/AnnotationRenderer.h"
#include "Rendering/ParallelFor.h"
#include "Theme/QuilloraTheme.h"

#include <QPainter>

#include <cmath>

namespace quillora {

namespace {

// The sheet's shadow: 6 points below it, as a drop shadow, blurred by 18.
constexpr QPointF kShadowOffset(0, 6);
constexpr double kShadowBlur = 18;
constexpr double kShadowReach = 2 * kShadowBlur + 6;

// Rows [begin, end) of `out`, each pixel the average of a 2 x 2 block of `source`.
void halveRows(const QImage& source, QImage& out, int begin, int end)
{
    const int w = out.width();
    for (int y = begin; y < end; ++y) {
        const auto* a = reinterpret_cast<const quint32*>(source.constScanLine(2 * y));
        const auto* b = reinterpret_cast<const quint32*>(source.constScanLine(2 * y + 1));
        auto* to = reinterpret_cast<quint32*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const quint32 p[4] = {a[2 * x], a[2 * x + 1], b[2 * x], b[2 * x + 1]};
            // Two channels at a time, each with eight spare bits for the sum.
            quint64 sum = 0;
            for (quint32 v : p)
                sum += (quint64(v & 0xFF00FF00u) << 24) | (v & 0x00FF00FFu);
            sum = (sum + 0x0002000200020002ull) >> 2;
            to[x] = quint32(((sum >> 24) & 0xFF00FF00u) | (sum & 0x00FF00FFu));
        }
    }
}

// A quick and even reduction by half of opaque or premultiplied pixels, in bands on several
// threads.
QImage halved(const QImage& source)
{
    QImage out(source.width() / 2, source.height() / 2, source.format());
    if (out.isNull())
        return source;
    parallelFor(out.height(), 64, [&](int begin, int end) { halveRows(source, out, begin, end); });
    return out;
}

} // namespace

void CanvasCaches::clear()
{
    m_sprites.clear();
    m_redactPatches.clear();
    m_overlays.clear();
    m_displayKey = 0;
    m_displaySize = QSize();
    m_display = QImage();
}

AnnotationRenderer::RedactionCover CanvasCaches::redactCover(const AnnotationItem& item, const QImage& baseImage,
                                                             double scaleFactor)
{
    const auto* redact = item.kind.as<AnnotationKind::Redact>();
    const Rect r = redact->rect.standardized();
    const RedactCacheKey key(r, redact->mode, item.style.redactStrength, item.style.color);
    if (const auto found = m_redactPatches.constFind(key); found != m_redactPatches.constEnd())
        return *found;
    // The export's own cover: the patch where it can be made, else the opaque fill.
    AnnotationRenderer::RedactionCover cover = *AnnotationRenderer::redactionCover(item, baseImage, scaleFactor);
    if (cover.patch.isNull())
        return cover; // not kept, so the next paint tries the patch again
    if (m_redactPatches.size() > maxRedactPatches)
        m_redactPatches.clear();
    m_redactPatches.insert(key, cover);
    return cover;
}

std::optional<QImage> CanvasCaches::overlayImage(const AnnotationItem& item)
{
    const auto* overlay = item.kind.as<AnnotationKind::ImageOverlay>();
    if (!overlay)
        return std::nullopt;
    if (const auto found = m_overlays.constFind(item.id); found != m_overlays.constEnd())
        return *found;
    std::optional<QImage> image = AnnotationRenderer::decodeOverlayImage(overlay->pngData);
    if (image)
        m_overlays.insert(item.id, *image);
    return image;
}

const QImage* CanvasCaches::displayImage(const QImage& baseImage, QSize devicePixels)
{
    if (devicePixels.isEmpty() || baseImage.width() <= devicePixels.width()
        || baseImage.height() <= devicePixels.height())
        return nullptr;
    const qint64 key = baseImage.cacheKey();
    if (m_displayKey == key && m_displaySize == devicePixels)
        return &m_display;
    // Halving first keeps the final smooth scaling cheap and its averaging even. Opaque and
    // premultiplied pixels average as they are; a capture is not copied just to be converted.
    const QImage::Format format = baseImage.format();
    QImage reduced = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied
                         ? baseImage
                         : baseImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    while (reduced.width() >= 2 * devicePixels.width() && reduced.height() >= 2 * devicePixels.height())
        reduced = halved(reduced);
    m_display = reduced.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_displayKey = key;
    m_displaySize = devicePixels;
    return &m_display;
}

void CanvasCaches::drawSprite(QPainter& painter, SpriteKey key, const Rect& reach,
                              const std::function<void(QPainter&)>& draw, QPainter::CompositionMode mode)
{
    // Device pixels of the painted view, leaving out any offset the paint system adds when it
    // redirects a widget's painting into its window.
    const double dpr = painter.device()->devicePixelRatioF();
    const QTransform t = painter.worldTransform() * QTransform::fromScale(dpr, dpr);
    const bool plainScale = t.type() <= QTransform::TxScale && t.m11() == t.m22() && t.m11() > 0;
    const QRectF deviceReach = t.mapRect(reach.toQt());
    const bool finite = std::isfinite(deviceReach.width()) && std::isfinite(deviceReach.height())
                        && std::abs(deviceReach.x()) < 1e6 && std::abs(deviceReach.y()) < 1e6;
    constexpr double kMaxSpritePixels = 4.0 * 1024 * 1024;
    if (!plainScale || !finite || deviceReach.width() * deviceReach.height() > kMaxSpritePixels) {
        draw(painter);
        return;
    }
    const QPoint origin(int(std::floor(deviceReach.left())), int(std::floor(deviceReach.top())));
    const QSize size(int(std::ceil(deviceReach.right())) - origin.x() + 1,
                     int(std::ceil(deviceReach.bottom())) - origin.y() + 1);
    key.scale = t.m11();
    key.fractionX = int(std::lround((t.dx() - std::floor(t.dx())) * 256));
    key.fractionY = int(std::lround((t.dy() - std::floor(t.dy())) * 256));
    const QUuid id = key.item.id;
    auto found = m_sprites.find(id);
    if (found == m_sprites.end() || !(found->key == key) || found->origin != origin) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            draw(painter);
            return;
        }
        image.fill(Qt::transparent);
        {
            QPainter sprite(&image);
            sprite.setRenderHints(painter.renderHints());
            sprite.setTransform(QTransform(t.m11(), 0, 0, t.m22(), t.dx() - origin.x(), t.dy() - origin.y()));
            draw(sprite);
        }
        // Entries of items that are gone are dropped now and then, never one by one.
        if (m_sprites.size() > 2048)
            m_sprites.clear();
        found = m_sprites.insert(id, Sprite{std::move(key), std::move(image), origin});
    }
    painter.save();
    painter.resetTransform();
    painter.setCompositionMode(mode);
    // Pixel for pixel: without smoothing the copy takes the paint engine's plain blend, not its
    // filtered path, which hands every large copy to a pool of threads and waits for them.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QImage& image = found->image;
    painter.drawImage(QRectF(QPointF(origin) / dpr, QSizeF(image.size()) / dpr), image);
    painter.restore();
}

const QImage& CanvasCaches::sheetShadow(QSizeF sheet, double dpr, QPointF* offset)
{
    *offset = QPointF(-kShadowReach, -kShadowReach);
    if (m_shadowSheet == sheet && m_shadowDpr == dpr && !m_shadow.isNull())
        return m_shadow;
    // A blurred rectangle is the product of two blurred edges, so the Gaussian is worked out
    // along each side once instead of over the whole area. Blur is twice the deviation.
    const QSizeF logical(sheet.width() + 2 * kShadowReach, sheet.height() + 2 * kShadowReach);
    const QSize pixels = (logical * dpr).toSize();
    m_shadow = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_shadow.setDevicePixelRatio(dpr);
    const double sigma = kShadowBlur / 2 * dpr;
    const auto profile = [&](int count, double from, double to) {
        std::vector<double> values(std::size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            const double c = i + 0.5;
            values[std::size_t(i)] =
                0.5 * (std::erf((c - from) / (sigma * M_SQRT2)) - std::erf((c - to) / (sigma * M_SQRT2)));
        }
        return values;
    };
    const double left = (kShadowReach + kShadowOffset.x()) * dpr;
    const double top = (kShadowReach + kShadowOffset.y()) * dpr;
    const std::vector<double> across = profile(pixels.width(), left, left + sheet.width() * dpr);
    const std::vector<double> down = profile(pixels.height(), top, top + sheet.height() * dpr);
    constexpr double kAlpha = 0.25;
    const QColor shade = QuilloraTheme::color(QuilloraTheme::ColorRole::canvasShade);
    for (int y = 0; y < pixels.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(m_shadow.scanLine(y));
        const double v = kAlpha * down[std::size_t(y)];
        for (int x = 0; x < pixels.width(); ++x)
            row[x] =
                qRgba(shade.red(), shade.green(), shade.blue(), int(std::lround(255 * v * across[std::size_t(x)])));
    }
    m_shadowSheet = sheet;
    m_shadowDpr = dpr;
    return m_shadow;
}

} // namespace quillora
