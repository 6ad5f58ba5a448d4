/*
 * Paints a dashed outline in the accent colour on a translucent widget that lets the mouse
 * through.
 */
#include "Scrolling/ScrollBorderView.h"

#include "Theme/QuilloraTheme.h"

#include <QPainter>

namespace quillora {

ScrollBorderView::ScrollBorderView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ScrollBorderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!painter.isActive())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr double width = 2.2;
    QPen pen(QuilloraTheme::color(QuilloraTheme::ColorRole::accent), width, Qt::CustomDashLine, Qt::FlatCap,
             Qt::MiterJoin);
    // 8 on, 5 off, in units of the pen's width.
    pen.setDashPattern({8 / width, 5 / width});
    pen.setDashOffset(0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The stroke spreads 1.1 to each side of its centre line, so it covers 0.9 to 3.1 inside the
    // edge.
    painter.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
}

} // namespace quillora
