/*
 * Classifies a palette by its active window colour: lightness 127 is dark, 128 light.
 */
#include "Theme/Appearance.h"

namespace quillora {

Appearance appearanceOf(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128 ? Appearance::dark : Appearance::light;
}

} // namespace quillora
