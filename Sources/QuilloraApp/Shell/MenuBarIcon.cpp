/*
 * Draws the tray icon as vector shapes in one colour; icon() repeats that drawing at each pixel
 * size instead of scaling one bitmap, so edges stay sharp.
 */
#include "Shell/MenuBarIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillora::MenuBarIcon {

void draw(QPainter& painter, const QRectF& rect, const QColor& colour)
{
    painter.save();
    // Drawn in units of an 18-unit square, whatever the pixel size.
    painter.translate(rect.topLeft());
    // At 24 pixels one unit is 1.33 pixels, making the 1.65-unit pen 2.2 pixels wide. A rectangle
    // that is not square stretches the drawing.
    painter.scale(rect.width() / 18.0, rect.height() / 18.0);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 1.65, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double l = 2.6, r = 18 - 2.6, t = 2.6, b = 18 - 2.6, arm = 3.8;
    const auto bracket = [&](QPointF a, QPointF corner, QPointF c) {
        QPainterPath path(a);
        path.lineTo(corner);
        path.lineTo(c);
        painter.drawPath(path);
    };
    bracket({l, t + arm}, {l, t}, {l + arm, t});
    bracket({l, b - arm}, {l, b}, {l + arm, b});
    bracket({r - arm, b}, {r, b}, {r, b - arm});
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The dot spans (11, 2) to (16, 7), in the top right corner that has no bracket.
    painter.drawEllipse(QRectF(r - 4.4, t - 0.6, 5, 5));
    painter.restore();
}

QIcon icon(const QColor& colour)
{
    QIcon result;
    for (const int size : {16, 22, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap's content is undefined, so it is cleared before drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        draw(painter, QRectF(0, 0, size, size), colour);
        // Painting has to end before the pixmap is handed to the icon.
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

} // namespace quillora::MenuBarIcon
