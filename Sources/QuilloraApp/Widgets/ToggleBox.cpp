#include "Widgets/ToggleBox.h"

#include "Support/Fonts.h"
#include "Theme/QuilloraTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillora {
namespace {
using QuilloraTheme::ColorRole;
// Room around the square for the focus ring.
constexpr double margin = 2;
} // namespace

ToggleBox::ToggleBox(QWidget* parent) : QCheckBox(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double ToggleBox::side() const
{
    return std::max(14.0, std::round(Fonts::metrics(font()).height() * 0.95));
}

QSize ToggleBox::sizeHint() const
{
    const int size = static_cast<int>(std::ceil(side() + 2 * margin));
    return QSize(size, size);
}

bool ToggleBox::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

void ToggleBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const double s = side();
    const QRectF box(std::round((width() - s) / 2) + 0.5, std::round((height() - s) / 2) + 0.5, s - 1, s - 1);
    const double radius = s * 0.24;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    const bool on = checkState() != Qt::Unchecked;
    if (on) {
        painter.fillPath(shape, QuilloraTheme::color(ColorRole::accent));
    } else {
        painter.fillPath(shape, QuilloraTheme::color(ColorRole::input));
        QPen frame(QuilloraTheme::color(ColorRole::secondaryText), 1);
        frame.setJoinStyle(Qt::RoundJoin);
        painter.setPen(frame);
        painter.drawPath(shape);
    }
    if (isDown())
        painter.fillPath(shape, QuilloraTheme::withOpacity(QuilloraTheme::color(ColorRole::text), 0.12));
    if (on) {
        QPen mark(QuilloraTheme::color(ColorRole::onAccent), std::max(1.5, s * 0.12));
        mark.setCapStyle(Qt::RoundCap);
        mark.setJoinStyle(Qt::RoundJoin);
        painter.setPen(mark);
        painter.setBrush(Qt::NoBrush);
        if (checkState() == Qt::PartiallyChecked) {
            painter.drawLine(QPointF(box.left() + s * 0.28, box.center().y()),
                             QPointF(box.right() - s * 0.28, box.center().y()));
        } else {
            QPainterPath tick;
            tick.moveTo(box.left() + s * 0.25, box.top() + s * 0.52);
            tick.lineTo(box.left() + s * 0.43, box.top() + s * 0.7);
            tick.lineTo(box.left() + s * 0.76, box.top() + s * 0.32);
            painter.drawPath(tick);
        }
    }
    if (hasFocus()) {
        QPen focus(QuilloraTheme::withOpacity(QuilloraTheme::color(ColorRole::accent), 0.6), 1.5);
        focus.setJoinStyle(Qt::RoundJoin);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
    }
}

} // namespace quillora
