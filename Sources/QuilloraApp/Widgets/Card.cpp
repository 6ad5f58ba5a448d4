/*
 * Paints a plate from its Look and, when clickable, turns mouse and key input into the clicked
 * signal. Fill and stroke are kept as roles and become colours in the resolved functions on each
 * paint. A left press inside the rounded shape arms the card and a release inside it fires; the
 * keys go straight to click(), the one place that emits.
 */
#include "Widgets/Card.h"

#include "Theme/QuilloraTheme.h"
#include "Widgets/ViewColors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillora {

Card::Card(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
}

void Card::setLook(const Look& look)
{
    // An equal look costs no repaint, so callers may set it again freely.
    if (look == m_look)
        return;
    m_look = look;
    update();
}

void Card::setClickable(bool clickable)
{
    // Focus policy and cursor move together with the flag: a plain card is skipped by Tab and
    // shows no hand.
    m_clickable = clickable;
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void Card::click()
{
    // Checked here for every road in, so a card made unclickable between press and release emits
    // nothing.
    if (m_clickable && isEnabled())
        emit clicked();
}

QColor Card::resolvedFill() const
{
    switch (m_look.fill) {
    case Fill::clear: return Qt::transparent;
    case Fill::card: return QuilloraTheme::color(QuilloraTheme::ColorRole::card);
    case Fill::tint: return QuilloraTheme::color(QuilloraTheme::ColorRole::tint);
    case Fill::secondaryChrome: return QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryChrome);
    case Fill::chrome: return QuilloraTheme::color(QuilloraTheme::ColorRole::chrome);
    }
    return Qt::transparent;
}

QColor Card::resolvedStroke() const
{
    switch (m_look.stroke) {
    case Stroke::none: return Qt::transparent;
    case Stroke::divider: return QuilloraTheme::color(QuilloraTheme::ColorRole::divider);
    case Stroke::accent: return QuilloraTheme::color(QuilloraTheme::ColorRole::accent);
    case Stroke::subtle: return QuilloraTheme::color(QuilloraTheme::ColorRole::accentBorder);
    case Stroke::success:
        return QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::success), 0.45);
    }
    return Qt::transparent;
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // Never more than half the shorter side: a 40 by 16 card with radius 12 is drawn with 8.
    const double radius = std::min(m_look.radius, std::min(bounds.width(), bounds.height()) / 2);
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    painter.fillPath(shape, resolvedFill());
    if (m_look.stroke != Stroke::none && m_look.strokeWidth > 0) {
        // Inside the edge: the pen runs half its width in from the bounds.
        const double inset = m_look.strokeWidth / 2;
        QPen pen(resolvedStroke(), m_look.strokeWidth);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The radius shrinks with the inset so that the frame's outer edge follows the fill:
        // radius 12 and a stroke of 2 give a path of radius 11, one point in.
        painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset),
                                std::max(0.0, radius - inset));
    }
    if (m_clickable && hasFocus()) {
        QPen focus(QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::accent), 0.5), 2);
        focus.setJoinStyle(Qt::RoundJoin);
        painter.setPen(focus);
        // The focus pen is 2 wide, so one point of inset keeps all of it inside the widget, over
        // the frame.
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), std::max(0.0, radius - 1), std::max(0.0, radius - 1));
    }
}

bool Card::inShape(const QPointF& point) const
{
    // The corners outside the rounding do not count as the card, though they belong to the
    // widget's rectangle.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_look.radius, m_look.radius);
    return shape.contains(point);
}

void Card::mousePressEvent(QMouseEvent* event)
{
    if (m_clickable && event->button() == Qt::LeftButton && inShape(event->position())) {
        // Accepting the press keeps the mouse with this widget, so the release comes here even
        // from outside the card.
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void Card::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed && event->button() == Qt::LeftButton) {
        // Cleared whether or not the release hits the shape: dragging off the card and letting go
        // cancels the click.
        m_pressed = false;
        if (inShape(event->position()))
            click();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void Card::keyPressEvent(QKeyEvent* event)
{
    // Return is the main key, Enter the one on the keypad.
    if (m_clickable
        && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quillora
