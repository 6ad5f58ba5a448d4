#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace quillora {

// The icon of a symbol name for the editor's bars, in one place until the shared icon set is in:
// a placeholder glyph made from the name.
QIcon toolbarIcon(const QString& symbolName, int size, const QColor& color);

} // namespace quillora
