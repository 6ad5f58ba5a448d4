#include "Editor/Window/EditorWindow.h"

#include <QCloseEvent>

namespace quillora {

EditorWindow::EditorWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("editorWindow"));
    setMinimumSize(minimumContentSize);
    resize(initialSize);
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    if (m_onClose)
        m_onClose();
    event->accept();
}

} // namespace quillora
