#include "Theme/QuilUIScaleValue.h"

#include "Theme/QuilUIScale.h"

namespace quillora {

QuilUIScaleValue& QuilUIScaleValue::shared()
{
    // Never destroyed, so views that outlive static destruction can still read it.
    static QuilUIScaleValue* instance = new QuilUIScaleValue();
    return *instance;
}

void QuilUIScaleValue::setScale(double scale)
{
    const double clamped = QuilUIScale::clamp(scale);
    if (clamped == m_scale)
        return;
    m_scale = clamped;
    emit scaleChanged(m_scale);
}

} // namespace quillora
