#pragma once

#include <QScrollArea>

namespace quillora {

class EditorSession;
class VectorCanvasView;

// The scroll area the canvas lives in. Zoom resizes the canvas, never the scroll area; a resize
// of the viewport resyncs the canvas once the resize is over.
class CanvasScrollView final : public QScrollArea {
    Q_OBJECT

public:
    explicit CanvasScrollView(EditorSession& session, QWidget* parent = nullptr);

    VectorCanvasView* canvas() const { return m_canvas; }

protected:
    bool viewportEvent(QEvent* event) override;

private:
    VectorCanvasView* m_canvas;
};

} // namespace quillora
