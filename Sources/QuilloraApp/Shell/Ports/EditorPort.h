#pragma once

#include "Editor/Session/DiskSaveOutcome.h"
#include "Export/CopyMode.h"
#include "Localization/Wording.h"
#include "Storage/CaptureItem.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillora {

struct CaptureWorkflowMode;

// What the shell uses of the editor window controller and its session.
class EditorPort {
public:
    virtual ~EditorPort() = default;

    // Shows the editor on the capture (or on what is open, or on the newest one) and raises it.
    virtual void open(const std::optional<CaptureItem>& capture, bool quickCommentMode) = 0;
    virtual bool windowExists() const = 0;
    virtual bool isWindowActive() const = 0;
    // The window's id while it is on the screen (a capture keeps it out of the picture).
    virtual std::optional<quint32> shownWindowID() const = 0;
    virtual bool hideTemporarilyForCapture() = 0;
    virtual void restoreIfHiddenForCapture() = 0;

    virtual void openFileDialog() = 0;
    virtual void importFromPaths(const QStringList& paths, bool quickCommentMode) = 0;
    virtual bool importFromClipboard(bool quickCommentMode) = 0;
    [[nodiscard]] virtual bool copyCaptureFromTray(const CaptureItem& item, CopyMode mode) = 0;
    [[nodiscard]] virtual DiskSaveOutcome saveCaptureToDisk(const CaptureItem& item) = 0;
    virtual void showToast(const Wording& message) = 0;
    virtual void zoomInCanvas() = 0;
    virtual void zoomOutCanvas() = 0;
    virtual void resetCanvasZoom() = 0;
    // Before quitting: ends text editing into the open document and writes pending saves.
    virtual void flushBeforeQuit() = 0;

    virtual void setOnWindowVisibilityChanged(std::function<void(bool)> callback) = 0;
    virtual void setOnOpenSettings(std::function<void()> callback) = 0;
    virtual void setOnTriggerCapture(std::function<void(const CaptureWorkflowMode&)> callback) = 0;
};

} // namespace quillora
