/*
 * Maps the interface scale to one of two control sizes and applies its font, minimum height and
 * style property.
 */
#include "Editor/Controls/ControlSize.h"

#include "Localization/Fonts.h"

#include <QWidget>

namespace quillora {

ControlSize controlSizeFor(double uiScale)
{
    // The limit is inclusive: 1.15 is already regular, 1.1 still small.
    return uiScale >= 1.15 ? ControlSize::regular : ControlSize::small;
}

void applyControlSize(QWidget& control, ControlSize size)
{
    const bool regular = size == ControlSize::regular;
    control.setFont(Fonts::make(regular ? 13 : 11));
    control.setMinimumHeight(regular ? 24 : 20);
    control.setProperty("controlSize", regular ? "regular" : "small");
}

} // namespace quillora
