#include "Editor/Canvas/CanvasCaches.h"

#include "Rendering/AnnotationRenderer.h"
#include "Rendering/DropShadow.h"

#include <QPainter>

#include <cmath>

namespace quillora {

namespace {

// The sheet's shadow: 6 points below it, as a drop shadow, blurred by 18.
constexpr QPointF kShadowOffset(0, 6);
constexpr double kShadowBlur = 18;
constexpr double kShadowReach = 2 * kShadowBlur + 6;

// Each pixel the average of a 2 x 2 block: a quick and even reduction for premultiplied pixels.
QImage halved(const QImage& source)
{
    const int w = source.width() / 2;
    const int h = source.height() / 2;
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return source;
    for (int y = 0; y < h; ++y) {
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
    return out;
}

} // namespace

void CanvasCaches::clear()
{
    m_redactPatches.clear();
    m_overlays.clear();
    m_displayKey = 0;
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

const QImage& CanvasCaches::displayImage(const QImage& baseImage, double devicePixelsWide)
{
    if (baseImage.width() < 4 * devicePixelsWide || devicePixelsWide <= 0)
        return baseImage;
    const qint64 key = baseImage.cacheKey();
    if (m_displayKey == key && m_display.width() >= 2 * devicePixelsWide && m_display.width() < 4 * devicePixelsWide)
        return m_display;
    QImage reduced = baseImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    while (reduced.width() >= 4 * devicePixelsWide && reduced.height() >= 2)
        reduced = halved(reduced);
    m_display = std::move(reduced);
    m_displayKey = key;
    return m_display;
}

const QImage& CanvasCaches::sheetShadow(QSizeF sheet, double dpr, QPointF* offset)
{
    *offset = QPointF(-kShadowReach, -kShadowReach);
    if (m_shadowSheet == sheet && m_shadowDpr == dpr && !m_shadow.isNull())
        return m_shadow;
    const QSizeF logical(sheet.width() + 2 * kShadowReach, sheet.height() + 2 * kShadowReach);
    m_shadow = QImage((logical * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    m_shadow.setDevicePixelRatio(dpr);
    m_shadow.fill(Qt::transparent);
    {
        QPainter p(&m_shadow);
        const QRectF r(kShadowReach, kShadowReach, sheet.width(), sheet.height());
        const DropShadow shadow{kShadowOffset, kShadowBlur, QColor::fromRgbF(0, 0, 0, 0.25)};
        shadow.paint(p, r.adjusted(-1, -1, 1, 1), [&](QPainter& mask) { mask.fillRect(r, Qt::black); });
    }
    m_shadowSheet = sheet;
    m_shadowDpr = dpr;
    return m_shadow;
}

} // namespace quillora
