/*
 * Paints a tool button as one segment of a joined row, without the style's own drawing. The
 * picture is built from back to front: fill, hover or press tint, frame, separator, focus ring and
 * text, with the position deciding the corners and the button's state deciding the colours.
 * Clicking and checking stay with the base class.
 */
#include "Widgets/SegmentButton.h"

#include "Theme/QuilloraTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillora {
namespace {
using QuilloraTheme::ColorRole;
constexpr double radius = 6;
} // namespace

SegmentButton::SegmentButton(QWidget* parent) : QToolButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void SegmentButton::setPosition(Position position)
{
    m_position = position;
    update();
}

QColor SegmentButton::fillColor() const
{
    return QuilloraTheme::color(isChecked() ? ColorRole::accent : ColorRole::input);
}

QColor SegmentButton::textColor() const
{
    return QuilloraTheme::color(isChecked() ? ColorRole::onAccent : ColorRole::text);
}

void SegmentButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is painted, so it dims the fill, frame and text alike.
    if (!isEnabled())
        painter.setOpacity(0.45);
    // An inner edge is pushed out by the radius, so its rounded corners fall outside the widget
    // and are clipped: a middle segment 60 wide spans -6 to 66. The 0.5 insets centre the one-unit
    // pen within the edge, so the outer frame is not cut.
    const bool roundLeft = m_position == Position::only || m_position == Position::first;
    const bool roundRight = m_position == Position::only || m_position == Position::last;
    // Inner edges run on past the widget, so the neighbours' frames meet in one hairline.
    const QRectF bounds = QRectF(rect()).adjusted(roundLeft ? 0.5 : -radius, 0.5, roundRight ? -0.5 : radius, -0.5);
    // Capped at half the height, so a segment 10 high, with bounds of 9, rounds by 4.5.
    const double r = std::min(radius, bounds.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(bounds, r, r);
    painter.fillPath(shape, fillColor());
    if (isEnabled() && !isChecked() && (isDown() || m_hovered))
        painter.fillPath(shape,
                         QuilloraTheme::withOpacity(QuilloraTheme::color(ColorRole::text), isDown() ? 0.12 : 0.05));
    QPen frame(QuilloraTheme::color(ColorRole::divider), 1);
    frame.setCapStyle(Qt::FlatCap);
    frame.setJoinStyle(Qt::RoundJoin);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    // The hairline between this segment and the one on its left.
    if (!roundLeft)
        painter.drawLine(QPointF(0.5, 0.5), QPointF(0.5, height() - 0.5));
    if (hasFocus()) {
        // An accent ring would vanish into the accent fill of a chosen segment.
        QPen focus(QuilloraTheme::color(isChecked() ? ColorRole::onAccent : ColorRole::accent), 1.5);
        focus.setJoinStyle(Qt::RoundJoin);
        painter.setPen(focus);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), r - 1, r - 1);
    }
    painter.setFont(font());
    painter.setPen(textColor());
    painter.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void SegmentButton::enterEvent(QEnterEvent* event)
{
    // paintEvent reads this flag for the tint, so each change of it needs a repaint.
    m_hovered = true;
    update();
    QToolButton::enterEvent(event);
}

void SegmentButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QToolButton::leaveEvent(event);
}

} // namespace quillora
