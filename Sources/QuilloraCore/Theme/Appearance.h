#pragma once

#include <QPalette>

namespace quillora {

// The two looks every surface colour has a value for.
enum class Appearance { light, dark };

// A palette counts as dark when its window colour is darker than mid-grey (HSL lightness below
// half); every other palette, including a default one, counts as light.
Appearance appearanceOf(const QPalette& palette);

} // namespace quillora
