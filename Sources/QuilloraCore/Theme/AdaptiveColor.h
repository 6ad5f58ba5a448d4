#pragma once

#include "Theme/Appearance.h"

#include <QColor>

namespace quillora {

// A surface colour with one value per appearance, resolved at the moment it is drawn so that a
// view follows the appearance the program draws in.
struct AdaptiveColor {
    QColor light;
    QColor dark;

    const QColor& resolved(Appearance appearance) const;
    // Resolved against the program's appearance (AppearanceValue), never a widget's own palette.
    const QColor& current() const;
};

} // namespace quillora
