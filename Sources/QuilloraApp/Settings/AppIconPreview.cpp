/*
 * Paints a fixed-size icon preview in two layers: an accent glow, then either the image loaded
 * once in the constructor or, when that load failed, a gradient tile with a symbol. The widget is
 * larger than the icon by a margin on each side, and the glow spreads into that margin.
 */
#include "Settings/AppIconPreview.h"

#include "Theme/QuilIconSize.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/SymbolImage.h"

#include <QPainter>
#include <QPainterPath>

// Stands outside the namespace because Q_INIT_RESOURCE declares the resource's init function where
// it is used, and that must be the global one.
static void initPreviewIconResource()
{
    Q_INIT_RESOURCE(Quillora);
}

namespace quillora {
namespace {
// Room around the icon for its accent shadow (radius 8, 3 down).
constexpr int shadowMargin = 10;
} // namespace

AppIconPreview::AppIconPreview(QWidget* parent) : QWidget(parent)
{
    initPreviewIconResource();
    m_image = QImage(QStringLiteral(":/") + QLatin1String(QuilloraTheme::appIconResourceName) + QStringLiteral(".png"));
    setFixedSize(side + 2 * shadowMargin, side + 2 * shadowMargin);
    setContentsMargins(shadowMargin, shadowMargin, shadowMargin, shadowMargin);
}

void AppIconPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(shadowMargin, shadowMargin, side, side);

    // A soft accent glow under the tile: stacked, fading rounded rectangles, 3 points lower.
    const QColor accent = QuilloraTheme::color(QuilloraTheme::ColorRole::accent);
    // The largest and faintest shape goes first: step 8 has alpha 0.0072, radius 16 and reaches 4
    // beyond the frame, 7 at the bottom, within the margin of 10. Step 1 has alpha 0.0576, and the
    // overlaps add up towards the middle.
    for (int step = 8; step >= 1; --step) {
        QColor glow = accent;
        glow.setAlphaF(static_cast<float>(0.32 * 0.18 * (9 - step) / 8.0));
        const double grow = step;
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawRoundedRect(frame.adjusted(-grow / 2, 3 - grow / 2, grow / 2, 3 + grow / 2), 12 + grow / 2,
                                12 + grow / 2);
    }

    if (!m_image.isNull()) {
        // A 100 by 50 image becomes 52 by 26 and starts at y 23, centred in the frame.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(frame.size(), Qt::KeepAspectRatio);
        const QRectF target(frame.center().x() - fitted.width() / 2, frame.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        painter.drawImage(target, m_image);
        return;
    }
    QPainterPath tile;
    tile.addRoundedRect(frame, 12, 12);
    painter.fillPath(tile, QuilloraTheme::primaryGradient(frame));
    const double symbol = quillora::baseSize(QuilIconSize::hero);
    const QPixmap image =
        SymbolImage::pixmap(QStringLiteral("1.circle.fill"), symbol,
                            QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), devicePixelRatioF());
    if (!image.isNull())
        painter.drawPixmap(QRectF(frame.center().x() - symbol / 2, frame.center().y() - symbol / 2, symbol, symbol),
                           image, QRectF(image.rect()));
}

} // namespace quillora
