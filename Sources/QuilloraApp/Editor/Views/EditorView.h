#pragma once

#include "Capture/Engine/CaptureWorkflowMode.h"
#include "Editor/Views/ToolMemory.h"
#include "Preferences/LookEvents.h"

#include <QWidget>

class QMimeData;

namespace quillora {

class CanvasScrollView;
class DropOverlay;
class EditorSession;
class SlideInHost;
class ToastCapsule;
class TopToolbar;
class VectorCanvasView;

// The editor window's content: the top toolbar, the style bar, the canvas with its toast, drop
// overlay and comments-card preview, the comments sidebar and the capture tray (or its collapsed
// bar). Accepts dropped image files and image data, and remembers the last member used of each
// grouped tool slot.
class EditorView final : public QWidget, public LookFollower {
    Q_OBJECT

public:
    explicit EditorView(EditorSession& session, QWidget* parent = nullptr);

    TopToolbar* topToolbar() const { return m_toolbar; }
    VectorCanvasView* canvas() const;
    CanvasScrollView* canvasScrollView() const { return m_scroll; }
    ToastCapsule* toast() const { return m_toast; }
    // The comments-card preview's place under the canvas, which moves it in and out.
    SlideInHost* footerPreviewHost() const { return m_footerPreviewHost; }
    bool isDropTargeted() const { return m_isDropTargeted; }
    const ToolMemory& toolMemory() const { return m_memory; }

    // Imports what a drop brings; false when it brings nothing the editor takes.
    bool handleDrop(const QMimeData& mime);

    void applyLook() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void requestCapture(const CaptureWorkflowMode& mode);
    void setDropTargeted(bool targeted);
    void refreshPanels();
    void watchDocument();
    void returnKeysToCanvas();

    EditorSession& m_session;
    ToolMemory m_memory;
    TopToolbar* m_toolbar = nullptr;
    QWidget* m_styleBar = nullptr;
    QWidget* m_canvasArea = nullptr;
    CanvasScrollView* m_scroll = nullptr;
    ToastCapsule* m_toast = nullptr;
    DropOverlay* m_dropOverlay = nullptr;
    QWidget* m_footerPreview = nullptr;
    SlideInHost* m_footerPreviewHost = nullptr;
    // How long the preview's next move takes: its own close button is quicker than the eye.
    int m_previewDuration;
    QWidget* m_sidebarDivider = nullptr;
    QWidget* m_sidebar = nullptr;
    QWidget* m_tray = nullptr;
    QWidget* m_collapsedTray = nullptr;
    bool m_isDropTargeted = false;
};

} // namespace quillora
