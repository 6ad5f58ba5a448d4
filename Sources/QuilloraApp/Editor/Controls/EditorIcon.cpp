/*
 * Passes a symbol request unchanged to Icons::named and returns its pixmap.
 */
#include "Editor/Controls/EditorIcon.h"

#include "Theme/Icons.h"

namespace quillora {

QPixmap editorIcon(const QString& symbolName, int size, const QColor& colour)
{
    return Icons::named(symbolName, size, colour);
}

} // namespace quillora
