/*
 * Adapts an EditorWindowController to the shell's editor interface. Shell code calls it as an
 * EditorPort, and the object holds nothing but a reference to the controller it was built with.
 * Requests to open, import, copy, save, zoom and hide come in through the interface, while the
 * three setOn methods register callbacks for news from the editor: its visibility, a wish for
 * settings, a wish for a capture.
 */
#pragma once

#include "Shell/Ports/EditorPort.h"

namespace quillora {

class EditorWindowController;

// The shell's view of the real editor window controller and its session.
class EditorControllerPort final : public EditorPort {
public:
    explicit EditorControllerPort(EditorWindowController& editor) : m_editor(editor) {}

    void open(const std::optional<CaptureItem>& capture, bool quickCommentMode) override;
    bool windowExists() const override;
    bool isWindowActive() const override;
    std::optional<quint32> shownWindowID() const override;
    bool hideTemporarilyForCapture() override;
    void restoreIfHiddenForCapture() override;
    void openFileDialog() override;
    void importFromPaths(const QStringList& paths, bool quickCommentMode) override;
    bool importFromClipboard(bool quickCommentMode) override;
    bool copyCaptureFromTray(const CaptureItem& item, CopyMode mode) override;
    DiskSaveOutcome saveCaptureToDisk(const CaptureItem& item) override;
    void showToast(const Wording& message) override;
    void zoomInCanvas() override;
    void zoomOutCanvas() override;
    void resetCanvasZoom() override;
    void flushBeforeQuit() override;
    void setOnWindowVisibilityChanged(std::function<void(bool)> callback) override;
    void setOnOpenSettings(std::function<void()> callback) override;
    void setOnTriggerCapture(std::function<void(const CaptureWorkflowMode&)> callback) override;

private:
    // Not owned: the controller must outlive this port.
    EditorWindowController& m_editor;
};

} // namespace quillora
