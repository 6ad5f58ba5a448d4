#include "Capture/CaptureIcon.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillora {

QPixmap captureIcon(const QString& name, double size, const QColor& colour)
{
    const int side = static_cast<int>(std::ceil(size * 2));
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, size / 9);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    const double s = size;
    const QRectF box(s * 0.12, s * 0.12, s * 0.76, s * 0.76);
    auto cross = [&](QPen linePen) {
        p.setPen(linePen);
        p.drawLine(QPointF(s * 0.35, s * 0.35), QPointF(s * 0.65, s * 0.65));
        p.drawLine(QPointF(s * 0.65, s * 0.35), QPointF(s * 0.35, s * 0.65));
    };
    if (name.endsWith(QLatin1String(".circle.fill"))) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(box);
        QPen inner(QColor(0, 0, 0, 170), s / 9);
        inner.setCapStyle(Qt::RoundCap);
        if (name.startsWith(QLatin1String("xmark"))) {
            cross(inner);
        } else if (name.startsWith(QLatin1String("checkmark"))) {
            p.setPen(inner);
            p.setBrush(Qt::NoBrush);
            const QPointF tick[3] = {{s * 0.32, s * 0.52}, {s * 0.45, s * 0.65}, {s * 0.68, s * 0.38}};
            p.drawPolyline(tick, 3);
        } else {
            p.setPen(inner);
            p.drawLine(QPointF(s * 0.5, s * 0.33), QPointF(s * 0.5, s * 0.67));
        }
    } else if (name == QLatin1String("xmark")) {
        cross(pen);
    } else if (name == QLatin1String("arrow.right")) {
        p.setPen(pen);
        p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.8, s * 0.5));
        const QPointF head[3] = {{s * 0.55, s * 0.28}, {s * 0.8, s * 0.5}, {s * 0.55, s * 0.72}};
        p.drawPolyline(head, 3);
    } else if (name == QLatin1String("pencil.tip")) {
        p.setPen(pen);
        p.drawLine(QPointF(s * 0.25, s * 0.75), QPointF(s * 0.75, s * 0.25));
        p.drawLine(QPointF(s * 0.2, s * 0.8), QPointF(s * 0.3, s * 0.7));
    } else if (name == QLatin1String("doc.on.clipboard")) {
        p.setPen(pen);
        p.drawRoundedRect(QRectF(s * 0.25, s * 0.2, s * 0.5, s * 0.62), s * 0.08, s * 0.08);
        p.drawLine(QPointF(s * 0.38, s * 0.2), QPointF(s * 0.62, s * 0.2));
    } else if (name == QLatin1String("square.and.arrow.down")) {
        p.setPen(pen);
        p.drawLine(QPointF(s * 0.5, s * 0.15), QPointF(s * 0.5, s * 0.6));
        const QPointF head[3] = {{s * 0.34, s * 0.45}, {s * 0.5, s * 0.6}, {s * 0.66, s * 0.45}};
        p.drawPolyline(head, 3);
        p.drawPolyline(QPolygonF({QPointF(s * 0.25, s * 0.5), QPointF(s * 0.25, s * 0.82),
                                  QPointF(s * 0.75, s * 0.82), QPointF(s * 0.75, s * 0.5)}));
    } else {
        p.setPen(pen);
        p.drawEllipse(box);
    }
    return pixmap;
}

} // namespace quillora
