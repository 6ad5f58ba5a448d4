/*
 * Wraps the image that Icons::named gives in a QIcon.
 */
#include "Editor/Views/ToolbarIcons.h"

#include "Theme/Icons.h"

namespace quillora {

QIcon toolbarIcon(const QString& symbolName, int size, const QColor& color)
{
    return QIcon(Icons::named(symbolName, size, color));
}

} // namespace quillora
