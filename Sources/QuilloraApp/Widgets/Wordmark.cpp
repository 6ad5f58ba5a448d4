/*
 * Draws a two-part word as filled glyph outlines, each part in its own weight and fill. The pixel
 * size is the only state: both fonts are built from it on each call, so a new size needs no cached
 * font refreshed. sizeHint and paintEvent measure the first part in the same way, so the second
 * begins where the hint assumed.
 */
#include "Widgets/Wordmark.h"

#include "Localization/Fonts.h"
#include "Theme/QuilloraTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillora {

namespace {

const QString quil = QStringLiteral("Quil");
const QString lora = QStringLiteral("lora");

} // namespace

Wordmark::Wordmark(double pixelSize, QWidget* parent) : QWidget(parent), m_pixelSize(pixelSize)
{
    setObjectName(QStringLiteral("wordmark"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Wordmark::setPixelSize(double pixelSize)
{
    if (pixelSize == m_pixelSize)
        return;
    m_pixelSize = pixelSize;
    // The layout has to ask for the new size hint, and the repaint is requested separately because
    // the geometry may stay the same.
    updateGeometry();
    update();
}

QFont Wordmark::quilFont() const
{
    return QuilloraTheme::roundedFont(m_pixelSize, FontWeight::heavy);
}

QFont Wordmark::loraFont() const
{
    return QuilloraTheme::roundedFont(m_pixelSize, FontWeight::bold);
}

QSize Wordmark::sizeHint() const
{
    const QSizeF first = Fonts::measureLine(quil, quilFont());
    const QSizeF second = Fonts::measureLine(lora, loraFont());
    return QSize(int(std::ceil(first.width() + second.width())),
                 int(std::ceil(std::max(first.height(), second.height()))));
}

void Wordmark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics = Fonts::metrics(quilFont());
    // Centres the line's height and goes down by the ascent, as addText places text by its
    // baseline: in a widget 40 high, a height of 30 and an ascent of 24 give 5 + 24 = 29. Both
    // parts share this baseline.
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    QPainterPath first;
    first.addText(QPointF(0, baseline), quilFont(), quil);
    painter.fillPath(first, QuilloraTheme::primaryGradient(first.boundingRect()));
    const double x = Fonts::measureLine(quil, quilFont()).width();
    QPainterPath second;
    second.addText(QPointF(x, baseline), loraFont(), lora);
    painter.fillPath(second, QuilloraTheme::color(QuilloraTheme::ColorRole::text));
}

} // namespace quillora
