#include "Widgets/ThemedCheckBox.h"

#include "Theme/QuilloraTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillora {

ThemedCheckBox::ThemedCheckBox(const QString& title, QWidget* parent) : QCheckBox(title, parent) {}

double ThemedCheckBox::boxSide() const
{
    return std::max(14.0, std::round(QFontMetricsF(font()).height() * 0.95));
}

QSize ThemedCheckBox::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const double side = boxSide();
    const double width = text().isEmpty() ? side : side + gap + metrics.horizontalAdvance(text());
    return QSize(int(std::ceil(width)) + 2, int(std::ceil(std::max(side, metrics.height()))) + 2);
}

bool ThemedCheckBox::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

void ThemedCheckBox::paintEvent(QPaintEvent*)
{
    using QuilloraTheme::ColorRole;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const double side = boxSide();
    const QRectF box(1, (height() - side) / 2.0, side, side);
    const double radius = side * 0.25;
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QuilloraTheme::primaryGradient(box));
        painter.drawRoundedRect(box, radius, radius);
        QPen tick(QuilloraTheme::color(ColorRole::onAccent), std::max(1.6, side * 0.13), Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin);
        painter.setPen(tick);
        painter.setBrush(Qt::NoBrush);
        QPainterPath path(box.topLeft() + QPointF(0.26 * side, 0.52 * side));
        path.lineTo(box.topLeft() + QPointF(0.43 * side, 0.69 * side));
        path.lineTo(box.topLeft() + QPointF(0.75 * side, 0.34 * side));
        painter.drawPath(path);
    } else {
        painter.setPen(QPen(QuilloraTheme::color(ColorRole::secondaryText), 1.3));
        painter.setBrush(QuilloraTheme::color(ColorRole::input));
        painter.drawRoundedRect(box.adjusted(0.65, 0.65, -0.65, -0.65), radius, radius);
    }
    if (hasFocus()) {
        painter.setPen(QPen(QuilloraTheme::withOpacity(QuilloraTheme::accentColor(), 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
    if (!text().isEmpty()) {
        painter.setPen(QuilloraTheme::color(ColorRole::text));
        painter.setFont(font());
        const QRectF title(box.right() + gap, 0, width() - box.right() - gap, height());
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, title.width()));
    }
}

} // namespace quillora
