#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace quillora {

// The icon of a symbol name for the editor's bars, from the shared icon set.
QIcon toolbarIcon(const QString& symbolName, int size, const QColor& color);

} // namespace quillora
