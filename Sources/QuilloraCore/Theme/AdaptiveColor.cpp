#include "Theme/AdaptiveColor.h"

namespace quillora {

const QColor& AdaptiveColor::resolved(Appearance appearance) const
{
    return appearance == Appearance::dark ? dark : light;
}

const QColor& AdaptiveColor::resolved(const QPalette& palette) const
{
    return resolved(appearanceOf(palette));
}

} // namespace quillora
