/*
 * Focuses and places our windows through sway's IPC, since a Wayland client cannot do either
 * freely by itself. Windows are looked up in sway's tree by our process id plus a title or size,
 * and commands then address them by container id. Replies to commands are ignored.
 */
#include "Platform/Wayland/SwayDesktopWindows.h"

#include "Platform/Wayland/SwayIpc.h"
#include "Platform/Wayland/SwayPanelMover.h"
#include "Platform/Wayland/SwayTree.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quillora {

namespace {

// Until the window is mapped, at 50 ms steps: 2 s in all.
constexpr int focusAttempts = 40;

void focusOverSway(const QString& sway, const QString& title, const QPointer<QWidget>& window, int attemptsLeft)
{
    // Checked on each try, as the window may have been hidden or deleted during the wait.
    if (!window || !window->isVisible())
        return;
    if (const std::optional<QJsonDocument> tree = SwayIpc::ask(sway, SwayIpc::getTree)) {
        if (const auto id = SwayTree::windowOf(tree->object(), QCoreApplication::applicationPid(), title)) {
            (void)SwayIpc::ask(sway, SwayIpc::runCommand,
                               QByteArrayLiteral("[con_id=") + QByteArray::number(*id) + "] focus");
            return;
        }
    }
    // Sway lists the window only once it is mapped, so a miss is tried again later without
    // blocking the event loop. The window is the timer's context, which cancels the call if it is
    // deleted, and the lambda copies its arguments because the references end with this call.
    if (attemptsLeft > 1)
        QTimer::singleShot(50, window, [=] { focusOverSway(sway, title, window, attemptsLeft - 1); });
}

} // namespace

void SwayDesktopWindows::focusWindowTitled(QWidget& window, const QString& title)
{
    if (!title.isEmpty())
        focusOverSway(m_socket, title, QPointer<QWidget>(&window), focusAttempts);
}

void SwayDesktopWindows::placePanel(QWidget& panel, QPoint topLeft)
{
    SwayPanelMover::place(&panel, topLeft);
}

bool SwayDesktopWindows::moveUnderPointer(const QWidget& panel)
{
    const std::optional<QJsonDocument> tree = SwayIpc::ask(m_socket, SwayIpc::getTree);
    const std::optional<SwayTree::FloatingWindow> window =
        tree ? SwayTree::newestFloatingWindow(tree->object(), QCoreApplication::applicationPid(), panel.size())
             : std::nullopt;
    // False tells the caller that nothing was moved: sway did not answer or lists no matching
    // floating window.
    if (!window)
        return false;
    (void)SwayIpc::ask(m_socket, SwayIpc::runCommand,
                       QStringLiteral("[con_id=%1] border none, move position cursor").arg(window->id).toUtf8());
    return true;
}

QPoint SwayDesktopWindows::pointer(QPoint qtPointer) const
{
    // Sway's focused output helps to work out the position; without an answer Qt's own value is
    // returned unchanged.
    if (const std::optional<QJsonDocument> outputs = SwayIpc::ask(m_socket, SwayIpc::getOutputs))
        return SwayIpc::pointerOn(qtPointer, SwayIpc::focusedOutput(*outputs));
    return qtPointer;
}

} // namespace quillora
