#include "Theme/AdaptiveColor.h"

#include "Theme/AppearanceValue.h"

namespace quillora {

const QColor& AdaptiveColor::resolved(Appearance appearance) const
{
    return appearance == Appearance::dark ? dark : light;
}

const QColor& AdaptiveColor::resolved(const QPalette& palette) const
{
    return resolved(appearanceOf(palette));
}

const QColor& AdaptiveColor::current() const
{
    return resolved(AppearanceValue::shared().appearance());
}

} // namespace quillora
