/*
 * Supplies the easing curves and the animation object that view transitions are built from.
 */
#include "Theme/Motion.h"

#include <QVariantAnimation>

namespace quillora::Motion {

QEasingCurve easeInOut()
{
    return QEasingCurve(QEasingCurve::InOutQuad);
}

QEasingCurve easeOut()
{
    return QEasingCurve(QEasingCurve::OutCubic);
}

QVariantAnimation* progress(QObject* context, int duration, const QEasingCurve& curve)
{
    auto* animation = new QVariantAnimation(context);
    animation->setDuration(duration);
    animation->setEasingCurve(curve);
    // Floating-point ends make Qt interpolate fractions; integer ends would yield whole numbers
    // only. The caller still has to start it.
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    return animation;
}

} // namespace quillora::Motion
