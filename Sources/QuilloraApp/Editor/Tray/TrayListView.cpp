#include "Editor/Tray/TrayListView.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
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
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setFrameShape(QFrame::NoFrame);
}

void TrayListView::mousePressEvent(QMouseEvent* event)
{
    QListView::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    m_pressAt = event->button() == Qt::LeftButton && indexAt(at).isValid() ? std::optional(at) : std::nullopt;
}

void TrayListView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressAt && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - *m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        const QModelIndex index = indexAt(*m_pressAt);
        m_pressAt.reset();
        if (index.isValid()) {
            dragOut(index.row());
            return;
        }
    }
    QListView::mouseMoveEvent(event);
}

void TrayListView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressAt.reset();
    QListView::mouseReleaseEvent(event);
}

void TrayListView::dragOut(int row)
{
    if (!m_dragData)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(m_dragData(row));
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
