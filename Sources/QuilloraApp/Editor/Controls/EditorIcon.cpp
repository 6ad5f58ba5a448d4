#include "Editor/Controls/EditorIcon.h"

namespace quillora {

QPixmap editorIcon(const QString& symbolName, int size, const QColor& colour)
{
    Q_UNUSED(symbolName);
    Q_UNUSED(size);
    Q_UNUSED(colour);
    return {};
}

} // namespace quillora
