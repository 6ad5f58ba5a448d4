/*
 * Translates the shell's editor port into calls on the editor's window controller. Window matters
 * such as opening, hiding and visibility go to the controller itself, while imports, copies,
 * saves, toasts and canvas zoom go to its session. Most methods pass arguments and results through
 * unchanged; the window ID and the flush before quitting carry logic of their own.
 */
#include "Shell/Adapters/EditorControllerPort.h"

#include "Capture/Engine/CaptureWorkflowMode.h"
#include "Editor/Canvas/VectorCanvasView.h"
#include "Editor/Views/EditorView.h"
#include "Editor/Window/EditorWindow.h"
#include "Editor/Window/EditorWindowController.h"

namespace quillora {

void EditorControllerPort::open(const std::optional<CaptureItem>& capture, bool quickCommentMode)
{
    m_editor.open(capture, quickCommentMode);
}

bool EditorControllerPort::windowExists() const
{
    // True for a hidden window too; shownWindowID is the one that also asks for visibility.
    return m_editor.window() != nullptr;
}

bool EditorControllerPort::isWindowActive() const
{
    return m_editor.isKeyWindow();
}

// Gives an ID just for a window that exists, is visible and already has its native window.
std::optional<quint32> EditorControllerPort::shownWindowID() const
{
    const EditorWindow* window = m_editor.window();
    // winId() creates a native window when there is none, so the created attribute is tested first
    // to keep this query free of side effects.
    if (window == nullptr || !window->isVisible() || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    // Window IDs are pointer-sized in Qt and are narrowed here to the 32 bits the port uses.
    return static_cast<quint32>(window->winId());
}

bool EditorControllerPort::hideTemporarilyForCapture()
{
    return m_editor.hideTemporarilyForCapture();
}

// The counterpart of hideTemporarilyForCapture; the controller, not this port, keeps track of
// whether there is something to restore.
void EditorControllerPort::restoreIfHiddenForCapture()
{
    m_editor.restoreIfHiddenForCapture();
}

void EditorControllerPort::openFileDialog()
{
    m_editor.session().openFileDialog();
}

void EditorControllerPort::importFromPaths(const QStringList& paths, bool quickCommentMode)
{
    m_editor.session().importFromPaths(paths, quickCommentMode);
}

bool EditorControllerPort::importFromClipboard(bool quickCommentMode)
{
    return m_editor.session().importFromClipboard(quickCommentMode);
}

// The outcome goes back to the caller as the session reports it, as with the clipboard import
// above and the disk save below.
bool EditorControllerPort::copyCaptureFromTray(const CaptureItem& item, CopyMode mode)
{
    return m_editor.session().copyCaptureFromTray(item, mode);
}

DiskSaveOutcome EditorControllerPort::saveCaptureToDisk(const CaptureItem& item)
{
    return m_editor.session().saveCaptureToDisk(item);
}

void EditorControllerPort::showToast(const Wording& message)
{
    m_editor.session().showToast(message);
}

void EditorControllerPort::zoomInCanvas()
{
    // The zoom methods reach the view state through the session, so they need no check for a
    // window or canvas widget here.
    m_editor.session().view().zoomIn();
}

void EditorControllerPort::zoomOutCanvas()
{
    m_editor.session().view().zoomOut();
}

void EditorControllerPort::resetCanvasZoom()
{
    m_editor.session().view().resetZoom();
}

void EditorControllerPort::flushBeforeQuit()
{
    // Text being typed on the canvas goes into its document first, then every waiting save.
    if (EditorView* view = m_editor.view())
        if (VectorCanvasView* canvas = view->canvas())
            canvas->commitInlineTextIfNeeded();
    // Runs even when there is no view or canvas, because saves can be waiting without either.
    m_editor.session().flushPendingSave();
}

// Set on the controller, whereas the two callbacks below are set on the session.
void EditorControllerPort::setOnWindowVisibilityChanged(std::function<void(bool)> callback)
{
    m_editor.setOnWindowVisibilityChanged(std::move(callback));
}

void EditorControllerPort::setOnOpenSettings(std::function<void()> callback)
{
    m_editor.session().setOnOpenSettings(std::move(callback));
}

void EditorControllerPort::setOnTriggerCapture(std::function<void(const CaptureWorkflowMode&)> callback)
{
    m_editor.session().setOnTriggerCapture(std::move(callback));
}

} // namespace quillora
