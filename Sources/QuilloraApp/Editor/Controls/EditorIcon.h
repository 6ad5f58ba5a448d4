#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace quillora {

// The one place the editor's views get a symbol from: swap the body for the shared icon set
// once it is in this tree. Until then every symbol is an empty pixmap of no size.
QPixmap editorIcon(const QString& symbolName, int size, const QColor& colour);

} // namespace quillora
