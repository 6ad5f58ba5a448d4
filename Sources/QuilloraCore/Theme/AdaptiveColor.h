#pragma once

#include "Theme/Appearance.h"

#include <QColor>

namespace quillora {

// A surface colour with one value per appearance, resolved at the moment it is drawn so that a
// view follows the palette it is drawn with.
struct AdaptiveColor {
    QColor light;
    QColor dark;

    const QColor& resolved(Appearance appearance) const;
    const QColor& resolved(const QPalette& palette) const;
};

} // namespace quillora
