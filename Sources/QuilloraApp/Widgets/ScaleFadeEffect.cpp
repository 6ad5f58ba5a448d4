/*
 * Renders the source widget through a pixmap whose opacity and scale both follow one progress
 * value, which an animation can drive as a property.
 */
#include "Widgets/ScaleFadeEffect.h"

#include <QPainter>

#include <algorithm>

namespace quillora {

ScaleFadeEffect::ScaleFadeEffect(double startScale, QObject* parent) : QGraphicsEffect(parent), m_startScale(startScale)
{
}

void ScaleFadeEffect::setProgress(double progress)
{
    // Clamped before the comparison, so values past either end settle there and cause no further
    // repaints.
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
}

void ScaleFadeEffect::draw(QPainter* painter)
{
    if (m_progress >= 1) {
        drawSource(painter);
        return;
    }
    if (m_progress <= 0)
        return;
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
    painter->save();
    painter->setOpacity(painter->opacity() * opacity());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the origin to the centre and back keeps the centre fixed; with a start scale of 0.8,
    // progress 0.5 draws at scale 0.9.
    painter->translate(centre);
    painter->scale(scale(), scale());
    painter->translate(-centre);
    painter->drawPixmap(offset, picture);
    painter->restore();
}

} // namespace quillora
