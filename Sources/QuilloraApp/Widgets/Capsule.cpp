/*
 * Draws a pill in the divider colour and lays the gradient over it at a varying opacity. setShape
 * records the requested width and fill at once, then either jumps there or lets the animation
 * carry the shown width and opacity across; both ways go through applyWidth, which resizes and
 * repaints. While it runs, m_target and m_fill tell where the capsule is heading, m_width and
 * m_gradientAmount what is on screen.
 */
#include "Widgets/Capsule.h"

#include "Theme/QuilloraTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace quillora {

Capsule::Capsule(double width, double height, QWidget* parent)
    : QWidget(parent)
    , m_height(height)
    , m_width(width)
    , m_target(width)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    setFixedSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

void Capsule::setShape(double width, Fill fill, int duration)
{
    // Taken from what is shown now, so a change that arrives mid-animation carries on from there
    // without a jump.
    const double fromWidth = m_width;
    const double fromAmount = m_gradientAmount;
    const double toAmount = fill == Fill::gradient ? 1 : 0;
    m_target = width;
    m_fill = fill;
    m_animation->stop();
    if (!isVisible() || duration <= 0) {
        m_gradientAmount = toAmount;
        applyWidth(width);
        return;
    }
    // The earlier connection holds its own start and end values; left in place, both would set the
    // width on each tick.
    m_animation->disconnect(this);
    m_animation->setDuration(duration);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        const double t = value.toDouble();
        m_gradientAmount = fromAmount + (toAmount - fromAmount) * t;
        // From 8 to 24 wide, t = 0.5 gives 16.
        applyWidth(fromWidth + (width - fromWidth) * t);
    });
    m_animation->start();
}

void Capsule::applyWidth(double width)
{
    m_width = width;
    setFixedWidth(static_cast<int>(std::round(width)));
    update();
}

QSize Capsule::sizeHint() const
{
    return QSize(static_cast<int>(std::round(m_width)), static_cast<int>(std::ceil(m_height)));
}

void Capsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, width(), m_height);
    QPainterPath shape;
    shape.addRoundedRect(bounds, m_height / 2, m_height / 2);
    painter.fillPath(shape, QuilloraTheme::color(QuilloraTheme::ColorRole::divider));
    if (m_gradientAmount > 0) {
        painter.setOpacity(m_gradientAmount);
        painter.fillPath(shape, QuilloraTheme::primaryGradient(bounds));
    }
}

} // namespace quillora
