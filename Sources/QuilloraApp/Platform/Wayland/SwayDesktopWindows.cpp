#include "Platform/Wayland/SwayDesktopWindows.h"

#include "Platform/Wayland/SwayIpc.h"
#include "Platform/Wayland/SwayPanelMover.h"
#include "Platform/Wayland/SwayTree.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace quillora {

void SwayDesktopWindows::focusWindowTitled(const QString& title)
{
    if (title.isEmpty())
        return;
    if (const std::optional<QJsonDocument> tree = SwayIpc::ask(m_socket, SwayIpc::getTree)) {
        if (const auto id = SwayTree::windowOf(tree->object(), QCoreApplication::applicationPid(), title))
            (void)SwayIpc::ask(m_socket, SwayIpc::runCommand,
                               QByteArrayLiteral("[con_id=") + QByteArray::number(*id) + "] focus");
    }
}

void SwayDesktopWindows::placePanel(QWidget& panel, QPoint topLeft)
{
    SwayPanelMover::place(&panel, topLeft);
}

QPoint SwayDesktopWindows::pointer(QPoint qtPointer) const
{
    if (const std::optional<QJsonDocument> outputs = SwayIpc::ask(m_socket, SwayIpc::getOutputs))
        return SwayIpc::pointerOn(qtPointer, SwayIpc::focusedOutput(*outputs));
    return qtPointer;
}

} // namespace quillora
