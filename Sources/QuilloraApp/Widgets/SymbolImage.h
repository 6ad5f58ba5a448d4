#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace quillora::SymbolImage {

// The one way the windows here reach a named symbol ("checkmark.seal.fill"), at a size in
// logical pixels, tinted. The shared icon set plugs in here.
QPixmap pixmap(const QString& symbolName, double size, const QColor& colour, double devicePixelRatio);
QIcon icon(const QString& symbolName, double size, const QColor& colour);

} // namespace quillora::SymbolImage
