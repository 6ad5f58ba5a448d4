/*
 * Fills a circle with the gradient and centres the text on it in the widget's own font; the text
 * has no part in the size, so the caller picks a diameter that holds it.
 */
#include "Widgets/GradientBadge.h"

#include "Theme/QuilloraTheme.h"

#include <QPainter>

#include <cmath>

namespace quillora {

GradientBadge::GradientBadge(const QString& text, double diameter, QWidget* parent) : QWidget(parent), m_text(text)
{
    // Rounded up and used for both sides, so 21.5 gives a 22 by 22 square and the ellipse stays a
    // circle.
    const int side = static_cast<int>(std::ceil(diameter));
    setFixedSize(side, side);
}

void GradientBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QuilloraTheme::primaryGradient(circle));
    painter.drawEllipse(circle);
    painter.setFont(font());
    painter.setPen(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent));
    painter.drawText(circle, Qt::AlignCenter, m_text);
}

} // namespace quillora
