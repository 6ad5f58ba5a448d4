/*
 * Shows the cards in one horizontal row and runs its own drag detection on top of QListView. A
 * press on a card records its position, a move far enough turns it into a drag, and the release
 * that follows is swallowed. The payload comes from the m_dragData callback when the drag starts;
 * without that callback no drag begins.
 */
#include "Editor/Tray/TrayListView.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <utility>

namespace quillora {

TrayListView::TrayListView(QWidget* parent) : QListView(parent)
{
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    // Lets the view measure one item for all, which holds while the delegate's size hint ignores
    // the index.
    setUniformItemSizes(true);
    setSpacing(0);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setFrameShape(QFrame::NoFrame);
}

void TrayListView::startDrag(Qt::DropActions)
{
    // Qt's own drag path passes no index, so the card under the cursor is taken, or else the
    // current one.
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(QCursor::pos()));
    dragOut(index.isValid() ? index : currentIndex());
}

void TrayListView::dragOut(const QModelIndex& index)
{
    if (!index.isValid() || !m_dragData)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(m_dragData(index.row()));
    // Returns only once the drag has ended. Callers must therefore update their press state before
    // calling dragOut().
    drag->exec(Qt::CopyAction);
}

void TrayListView::mousePressEvent(QMouseEvent* event)
{
    // Cleared on each press, so a press whose release never arrived leaves nothing behind.
    m_pressAt.reset();
    m_dragged = false;
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        m_pressAt = event->position().toPoint();
    QListView::mousePressEvent(event);
}

void TrayListView::mouseMoveEvent(QMouseEvent* event)
{
    // The list view starts drags from selected items only, and the tray selects none.
    if (m_pressAt && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - *m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Looks up the press position, not the present one: the pointer may already be over the
        // neighbouring card.
        const QModelIndex index = indexAt(*m_pressAt);
        m_pressAt.reset();
        m_dragged = true;
        dragOut(index);
        return;
    }
    QListView::mouseMoveEvent(event);
}

void TrayListView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressAt.reset();
    // Reads and clears the flag in one step; the base class does not see this release and so emits
    // no click for it.
    if (std::exchange(m_dragged, false)) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void TrayListView::wheelEvent(QWheelEvent* event)
{
    // A vertical wheel scrolls the horizontal row.
    const QPoint delta = event->angleDelta();
    // A sideways delta wins over a vertical one. Turning a wheel down one notch gives -120, which
    // moves the row 120 pixels to the right; setValue() stops at the ends.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step);
    event->accept();
}

} // namespace quillora
