#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

#include <span>

namespace quillora::Icons {

// Every symbol name the windows and menus ask for, each drawn as an SVG under
// Resources/Icons/<name>.svg.
std::span<const char* const> symbolNames();

// Whether the icon set holds a drawing for the name.
bool hasDrawing(const QString& symbolName);

// The symbol as a square pixmap of size x size logical pixels in one colour (the drawing's
// coverage tinted, its alpha multiplied by the colour's), rendered at the device pixel ratio.
// A name without a drawing gives a dashed square with a question mark, so a gap in the set shows
// on screen instead of leaving an empty button. Results are cached; call from the GUI thread.
QPixmap named(const QString& symbolName, int size, const QColor& colour, qreal devicePixelRatio);
// The same at the application's device pixel ratio; a widget on a screen of its own passes its
// devicePixelRatioF() to the form above.
QPixmap named(const QString& symbolName, int size, const QColor& colour);

} // namespace quillora::Icons
