/*
 * Moves a panel by asking sway for its tree until the panel's container turns up in it. place()
 * stores the target and starts the search for a visible panel; each Show event starts it again
 * with the same target. attempt() runs from the timer, never directly from start(), and either
 * arms the timer once more or sends a single move command.
 */
#include "Platform/Wayland/SwayPanelMover.h"

#include "Platform/Wayland/SwayIpc.h"
#include "Platform/Wayland/SwayTree.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>
#include <QWidget>

namespace quillora {

SwayPanelMover::SwayPanelMover(QWidget* panel) : QObject(panel), m_panel(panel)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryMs);
    connect(&m_retry, &QTimer::timeout, this, &SwayPanelMover::attempt);
    panel->installEventFilter(this);
}

void SwayPanelMover::place(QWidget* panel, QPoint topLeft)
{
    // Finding the mover of an earlier call keeps one event filter and one target per panel.
    auto* mover = panel->findChild<SwayPanelMover*>(QString(), Qt::FindDirectChildrenOnly);
    if (mover == nullptr) {
        mover = new SwayPanelMover(panel);
    }
    mover->m_target = topLeft;
    if (panel->isVisible()) {
        mover->start();
    }
}

bool SwayPanelMover::eventFilter(QObject* watched, QEvent* event)
{
    // Each showing maps a new surface, which sway centres again.
    if (watched == m_panel && event->type() == QEvent::Show) {
        start();
    }
    return false;
}

void SwayPanelMover::start()
{
    m_left = attempts;
    m_retry.start(0);
}

void SwayPanelMover::attempt()
{
    // A panel hidden meanwhile ends the search; its next showing starts a new one with the full
    // count.
    if (m_left-- <= 0 || !m_panel->isVisible()) {
        return;
    }
    const QString socket = SwayIpc::sessionSocket();
    const std::optional<QJsonDocument> tree = SwayIpc::ask(socket, SwayIpc::getTree);
    const std::optional<SwayTree::FloatingWindow> window =
        tree ? SwayTree::newestFloatingWindow(tree->object(), QCoreApplication::applicationPid(), m_panel->size())
             : std::nullopt;
    if (!window) {
        // Not mapped yet.
        m_retry.start();
        return;
    }
    // sway moves the container, not the content: for a target of (100, 50) and content at (2, 24)
    // inside, the container goes to (98, 26).
    const QPoint container = m_target - window->contentOffset;
    (void)SwayIpc::ask(socket, SwayIpc::runCommand,
                       QStringLiteral("[con_id=%1] move absolute position %2 %3")
                           .arg(window->id)
                           .arg(container.x())
                           .arg(container.y())
                           .toUtf8());
}

} // namespace quillora
