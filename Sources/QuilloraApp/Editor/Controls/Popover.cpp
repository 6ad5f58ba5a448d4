#include "Editor/Controls/Popover.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace quillora {

Popover::Popover(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void Popover::setContent(QWidget* content)
{
    if (m_content) {
        // Out of the layout at once, so that the new content alone sizes the popover.
        layout()->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    layout()->addWidget(content);
    // Shown (and polished) now rather than by the layout's queued show, so that a popover already
    // on screen measures its new content at once.
    content->show();
}

void Popover::showBelow(QWidget& anchor)
{
    adjustSize();
    const QPoint bottomCentre = anchor.mapToGlobal(QPoint(anchor.width() / 2, anchor.height()));
    QRect frame(QPoint(bottomCentre.x() - width() / 2, bottomCentre.y() + 4), size());
    if (const QScreen* screen = anchor.screen()) {
        const QRect area = screen->availableGeometry();
        frame.moveLeft(qBound(area.left(), frame.left(), qMax(area.left(), area.right() - frame.width())));
        frame.moveTop(qBound(area.top(), frame.top(), qMax(area.top(), area.bottom() - frame.height())));
    }
    move(frame.topLeft());
    show();
}

void Popover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit dismissed();
}

} // namespace quillora
