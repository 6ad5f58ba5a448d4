#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace quillora::SymbolImage {

// A symbol of the shared icon set at a fractional size (the panels' and windows' sizes follow the
// interface scale), rounded to whole pixels, at the given device pixel ratio or the application's.
QPixmap pixmap(const QString& symbolName, double size, const QColor& colour, double devicePixelRatio);
QPixmap pixmap(const QString& symbolName, double size, const QColor& colour);

} // namespace quillora::SymbolImage
