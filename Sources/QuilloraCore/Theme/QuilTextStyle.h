#pragma once

#include "Localization/Fonts.h"

#include <QFont>

#include <optional>

namespace quillora {

// The four text styles of the views; their sizes follow the interface scale.
enum class QuilTextStyle { title, heading, body, caption };

// Logical pixels at the scale 1.
double baseSize(QuilTextStyle style);
FontWeight defaultWeight(QuilTextStyle style);

// The style's font at the interface scale: the base size snapped to half pixels at that scale,
// the given weight or else the style's default, in the given design.
QFont quilFont(QuilTextStyle style, std::optional<FontWeight> weight, FontDesign design, double scale);
// The same for one text, which the rounded design draws only when its face covers it.
QFont quilFont(QuilTextStyle style, std::optional<FontWeight> weight, FontDesign design, double scale,
               const QString& text);

} // namespace quillora
