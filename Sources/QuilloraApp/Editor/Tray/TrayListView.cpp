#include "Editor/Tray/TrayListView.h"

#include <QDrag>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>

namespace quillora {

TrayListView::TrayListView(QWidget* parent) : QListView(parent)
{
    setFlow(QListView::LeftToRight);
    setWrapping(false);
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
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(QCursor::pos()));
    const QModelIndex row = index.isValid() ? index : currentIndex();
    if (!row.isValid() || !m_dragData)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(m_dragData(row.row()));
    drag->exec(Qt::CopyAction);
}

void TrayListView::wheelEvent(QWheelEvent* event)
{
    // A vertical wheel scrolls the horizontal row.
    const QPoint delta = event->angleDelta();
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step);
    event->accept();
}

} // namespace quillora
