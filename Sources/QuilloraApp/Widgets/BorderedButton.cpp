#include "Widgets/BorderedButton.h"

#include "Support/Fonts.h"
#include "Theme/QuilloraTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillora {
namespace {
using QuilloraTheme::ColorRole;
constexpr double radius = 6;
} // namespace

BorderedButton::BorderedButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BorderedButton::setRole(Role role)
{
    m_role = role;
    update();
}

void BorderedButton::setPadding(double horizontal, double vertical)
{
    m_horizontal = horizontal;
    m_vertical = vertical;
    updateGeometry();
}

QColor BorderedButton::fillColor() const
{
    // The input fill alone hardly parts from a dark card; a veil of the text colour lifts the
    // face off its row in both themes.
    const QColor input = QuilloraTheme::color(ColorRole::input);
    const QColor text = QuilloraTheme::color(ColorRole::text);
    constexpr double veil = 0.07;
    return QColor::fromRgbF(input.redF() + (text.redF() - input.redF()) * veil,
                            input.greenF() + (text.greenF() - input.greenF()) * veil,
                            input.blueF() + (text.blueF() - input.blueF()) * veil);
}

QColor BorderedButton::textColor() const
{
    return QuilloraTheme::color(m_role == Role::destructive ? ColorRole::destructive : ColorRole::text);
}

QSize BorderedButton::sizeHint() const
{
    const QSizeF text = Fonts::measureLine(this->text(), font());
    return QSize(static_cast<int>(std::ceil(text.width() + 2 * m_horizontal)),
                 static_cast<int>(std::ceil(text.height() + 2 * m_vertical)));
}

void BorderedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    painter.fillPath(shape, fillColor());
    // Hover and press darken or lighten the face by the text colour itself, which reads in both themes.
    if (isEnabled() && (isDown() || m_hovered))
        painter.fillPath(shape,
                         QuilloraTheme::withOpacity(QuilloraTheme::color(ColorRole::text), isDown() ? 0.12 : 0.05));
    QPen frame(hasFocus() ? QuilloraTheme::color(ColorRole::accent) : QuilloraTheme::color(ColorRole::divider),
               hasFocus() ? 1.5 : 1);
    frame.setJoinStyle(Qt::RoundJoin);
    frame.setCapStyle(Qt::RoundCap);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.setFont(font());
    painter.setPen(textColor());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void BorderedButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void BorderedButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace quillora
