#include "Widgets/SlideInHost.h"

#include "Theme/Motion.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

#include <cmath>

namespace quillora {

SlideInHost::SlideInHost(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content)
{
    m_content->setParent(this);
    setObjectName(content->objectName() + QStringLiteral("Host"));
    setSizePolicy(content->sizePolicy());
}

QVariantAnimation* SlideInHost::animation() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running ? m_animation.data() : nullptr;
}

QSize SlideInHost::sizeHint() const
{
    return m_content->sizeHint();
}

QSize SlideInHost::minimumSizeHint() const
{
    // While moving in or out the maximum height limits this.
    return m_content->minimumSizeHint();
}

void SlideInHost::setShown(bool shown, int duration)
{
    if (shown == m_shown && !animation()) {
        setVisible(shown);
        return;
    }
    if (shown == m_shown)
        return;
    m_shown = shown;
    const double from = m_animation ? m_animation->currentValue().toDouble() : (shown ? 0.0 : 1.0);
    if (m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
    }
    if (duration <= 0 || !window()->isVisible()) {
        finish();
        return;
    }
    m_fullHeight = std::max(m_content->sizeHint().height(), 1);
    if (!m_fade) {
        m_fade = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_fade);
    }
    show();
    m_animation = Motion::progress(this, duration, Motion::easeInOut());
    m_animation->setStartValue(from);
    m_animation->setEndValue(shown ? 1.0 : 0.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { reveal(v.toDouble()); });
    connect(m_animation, &QVariantAnimation::finished, this, &SlideInHost::finish);
    reveal(from);
    m_animation->start();
}

void SlideInHost::reveal(double fraction)
{
    setMaximumHeight(int(std::lround(fraction * m_fullHeight)));
    if (m_fade)
        m_fade->setOpacity(fraction);
}

void SlideInHost::finish()
{
    setMaximumHeight(QWIDGETSIZE_MAX);
    // Without the effect at rest the content draws directly, as everywhere else.
    setGraphicsEffect(nullptr);
    setVisible(m_shown);
    placeContent();
}

bool SlideInHost::event(QEvent* event)
{
    // The content's own layout changed (rows added, a comment grew): the column asks again.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        placeContent();
    }
    return QWidget::event(event);
}

void SlideInHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void SlideInHost::placeContent()
{
    // Full height while moving, anchored to the top: the part below the host's edge is not seen.
    const int height = animation() ? std::max(m_fullHeight, this->height()) : this->height();
    m_content->setGeometry(0, 0, width(), height);
}

} // namespace quillora
