/*
 * Picks one of the two stored colours; the returned references point into the object and live only
 * as long.
 */
#include "Theme/AdaptiveColor.h"

#include "Theme/AppearanceValue.h"

namespace quillora {

const QColor& AdaptiveColor::resolved(Appearance appearance) const
{
    return appearance == Appearance::dark ? dark : light;
}

const QColor& AdaptiveColor::current() const
{
    return resolved(AppearanceValue::shared().appearance());
}

} // namespace quillora
