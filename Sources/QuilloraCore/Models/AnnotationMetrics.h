#pragma once

#include "Models/NumberingOptions.h"
#include "Support/Point.h"
#include "Support/Size.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillora {

// Sizes shared by the item geometry and the drawing, so that hit areas and bounding boxes cover
// exactly what is drawn. Text is measured through Localization/Fonts only.
namespace AnnotationMetrics {

// A text item's font: the system font at fontSize, semibold.
QFont textFont(double fontSize);
// What a text item shows: its content, or the catalogue placeholder when the content is empty
// (white space counts as text). Safe on any thread.
QString displayedText(const QString& content);
// The lines of a text, split at every line break (\n, \r\n, \r, U+2028, U+2029).
QStringList textLines(const QString& text);
// Width of the widest line by height of all lines, without wrapping.
Size textSize(const QString& text, const QFont& font);

// A pin label's font: the rounded design at the options' resolved font size, bold.
QFont pinLabelFont(const NumberingOptions& options);
// The label a pin shows: the given one, or "1" when none.
QString pinDisplayedLabel(const std::optional<QString>& label);
// The badge as drawn: max(d, label width + 14) wide; as high for a circle, d high otherwise.
Size pinBadgeSize(const std::optional<QString>& label, const NumberingOptions& options);

// Arrow head length: max(4.2 × lineWidth, 14).
double arrowHeadLength(double lineWidth);
// The drawn shaft stops 0.65 head lengths before the tip, along the direction in which the
// arrow enters it (from the control point when there is one, else from the start).
Point arrowShaftEnd(Point start, Point end, const std::optional<Point>& controlPoint, double lineWidth);

} // namespace AnnotationMetrics
} // namespace quillora
