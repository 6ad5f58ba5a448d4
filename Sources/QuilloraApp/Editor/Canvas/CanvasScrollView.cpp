/*
 * Hosts the canvas widget in a scroll area that leaves the canvas in charge of its own size and
 * asks it to resync when the viewport is resized.
 */
#include "Editor/Canvas/CanvasScrollView.h"

#include "Editor/Canvas/VectorCanvasView.h"

#include <QEvent>

namespace quillora {

CanvasScrollView::CanvasScrollView(EditorSession& session, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setBackgroundRole(QPalette::Window);
    m_canvas = new VectorCanvasView(session);
    setWidget(m_canvas);
    m_canvas->refreshFromSession();
}

bool CanvasScrollView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        // Queued, so it runs from the event loop after this event. Passing m_canvas as the context
        // drops the call if the canvas is destroyed first.
        QMetaObject::invokeMethod(
            m_canvas,
            [canvas = m_canvas] {
                canvas->syncFrameToViewport();
                canvas->update();
            },
            Qt::QueuedConnection);
    }
    return QScrollArea::viewportEvent(event);
}

} // namespace quillora
