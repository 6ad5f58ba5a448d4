/*
 * Sets the editor window's name and starting sizes, and reports each close before accepting it, so
 * Qt hides the window.
 */
#include "Editor/Window/EditorWindow.h"

#include <QCloseEvent>

namespace quillora {

EditorWindow::EditorWindow(QWidget* parent) : HidingWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("editorWindow"));
    setMinimumSize(minimumContentSize);
    resize(initialSize);
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    reportClose();
    event->accept();
}

} // namespace quillora
