#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace quillora {

// The one place the editor's views get a symbol from: the shared icon set.
QPixmap editorIcon(const QString& symbolName, int size, const QColor& colour);

} // namespace quillora
