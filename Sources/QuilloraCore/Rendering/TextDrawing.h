#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

// Text laid out against the reference device of Localization/Fonts, so it draws at the size it was
// measured at whatever the painter's device resolution; the painter's transform scales it.
namespace quillora::TextDrawing {

// Lines drawn one under the other at the font's line spacing, the first with its top-left
// corner at topLeft (the layout of AnnotationMetrics::textSize).
void drawLines(QPainter& painter, const QStringList& lines, const QFont& font, QPointF topLeft, const QColor& color);

// Height of text word-wrapped at `width` (words longer than a line break anywhere; a line feed,
// CR LF, CR or U+2028 starts a new line, and an empty line keeps its height), each line
// as tall as the font's line spacing and `extraLineSpacing` between lines.
double wrappedHeight(const QString& text, const QFont& font, double width, double extraLineSpacing);
// The same layout drawn with its top-left corner at topLeft.
void drawWrapped(QPainter& painter, const QString& text, const QFont& font, QPointF topLeft, double width,
                 double extraLineSpacing, const QColor& color);

} // namespace quillora::TextDrawing
