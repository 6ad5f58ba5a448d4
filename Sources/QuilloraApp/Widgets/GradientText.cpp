/*
 * Draws text as a filled outline, since the gradient has to run through the letters themselves.
 * The size is fixed to the measured line, so a new text or font must report new geometry for the
 * layout to follow.
 */
#include "Widgets/GradientText.h"

#include "Support/Fonts.h"
#include "Theme/QuilloraTheme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillora {

GradientText::GradientText(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GradientText::setText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

QSize GradientText::sizeHint() const
{
    const QSizeF size = Fonts::measureLine(m_text, font());
    return QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

void GradientText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics = Fonts::metrics(font());
    QPainterPath path;
    // addText wants the baseline: height 30 with a line of 20 and ascent 16 puts it at 5 + 16 =
    // 21.
    path.addText(QPointF(0, (height() - metrics.height()) / 2 + metrics.ascent()), font(), m_text);
    // The gradient spans the letters' own bounds, not the widget, so its full range shows in short
    // text too.
    const QRectF textBounds = path.boundingRect();
    painter.fillPath(path, QuilloraTheme::primaryGradient(textBounds));
}

void GradientText::changeEvent(QEvent* event)
{
    // The size hint depends on the font, and the layout would otherwise keep the old one.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace quillora
