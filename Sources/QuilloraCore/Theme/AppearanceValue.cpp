#include "Theme/AppearanceValue.h"

namespace quillora {

AppearanceValue& AppearanceValue::shared()
{
    // Never destroyed, so views that outlive static destruction can still read it.
    static AppearanceValue* instance = new AppearanceValue();
    return *instance;
}

void AppearanceValue::setAppearance(Appearance appearance)
{
    if (appearance == m_appearance)
        return;
    m_appearance = appearance;
    emit appearanceChanged(m_appearance);
}

} // namespace quillora
