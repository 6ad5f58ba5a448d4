#pragma once

#include "Actions/GlobalHotKeyAction.h"
#include "Editor/Session/CropEdit.h"
#include "Editor/Session/DiskSaveOutcome.h"
#include "Editor/Session/EditorViewState.h"
#include "Editor/Session/ToolDefaults.h"
#include "Editor/Session/TrayFilter.h"
#include "Export/CopyMode.h"
#include "Localization/Wording.h"
#include "Models/AnnotationDocument.h"
#include "Models/AnnotationItem.h"
#include "Models/AnnotationStyle.h"
#include "Models/AnnotationTool.h"
#include "Models/RedactMode.h"
#include "Storage/CaptureItem.h"
#include "Storage/ImportedImage.h"
#include "Support/Expected.h"
#include "Support/Rect.h"
#include "Support/Scheduler.h"
#include "Support/Size.h"
#include "Widgets/ToastKind.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillora {

class ImportQueue;

class AppSettings;
class CaptureLibraryStore;
class Clipboard;
class FileDialogs;
class TwoStepPastePresenter;
struct CaptureWorkflowMode;

// The services a session talks to besides the library and the settings. The program passes the
// system ones; tests pass fakes.
struct EditorSessionServices {
    Clipboard& clipboard;
    Scheduler& scheduler;
    FileDialogs& fileDialogs;
    // The two-step paste strip; none: a two-step copy shows no strip.
    TwoStepPastePresenter* twoStepPaste = nullptr;
    // The command the user binds to keys in the desktop's settings for an action, where the
    // desktop binds commands and no keys of ours work (see ShortcutGuide); none: keys are bound.
    std::function<QString(GlobalHotKeyAction)> shortcutCommand;
    // The session's window manager tiles windows (sway): the editor must fit half the screen.
    bool tilingSession = false;
};

// The editor's model: the open capture (id, title, pixels, scale) and its annotation document,
// the tool, the tray's filter and the toast, beside its parts the views take on their own (the
// defaults for new annotations, the view's zoom and panels, the crop being edited). Opens, duplicates, deletes,
// imports, copies, saves and pastes captures, and writes the open document back to the library. No widgets; main thread
// only.
//
// Observation: a field with a change signal has a setter that compares first, so an equal
// assignment notifies nobody (the image by identity, the document by object); the others are
// read when needed. `activeTool` runs the tool-change rule on every assignment, equal or not.
class EditorSession final : public QObject {
    Q_OBJECT

public:
    using Callback = std::function<void()>;
    using TriggerCaptureCallback = std::function<void(const CaptureWorkflowMode&)>;
    using TitleCallback = std::function<void(const QString&)>;

    // The quiet period of a debounced save, how long a toast stays, and the pause between a
    // successful copy-and-close and the close.
    static constexpr std::chrono::milliseconds debounceDelay{300};
    static constexpr std::chrono::milliseconds toastDuration{2400};
    static constexpr std::chrono::milliseconds closeAfterCopyDelay{150};

    // Opens nothing and writes nothing: no capture, a blank document, the default title.
    EditorSession(CaptureLibraryStore& library, AppSettings& settings, EditorSessionServices services,
                  QObject* parent = nullptr);
    ~EditorSession() override;

    CaptureLibraryStore& library() const { return m_library; }
    AppSettings& settings() const { return m_settings; }
    // The parts of the editor's state that views take on their own.
    ToolDefaults& toolDefaults() { return m_toolDefaults; }
    const ToolDefaults& toolDefaults() const { return m_toolDefaults; }
    EditorViewState& view() { return m_view; }
    const EditorViewState& view() const { return m_view; }
    CropEdit& crop() { return m_crop; }
    const CropEdit& crop() const { return m_crop; }
    Clipboard& clipboard() const { return m_services.clipboard; }
    // How the empty canvas names the way to start an action: its command where the desktop binds
    // commands, else its shortcut ("" when it has none).
    QString startHint(GlobalHotKeyAction action) const;

    // --- State -------------------------------------------------------------------------------

    const std::optional<QUuid>& currentCaptureID() const { return m_currentCaptureID; }
    const QString& currentTitle() const { return m_currentTitle; }
    void setCurrentTitle(const QString& title) { m_currentTitle = title; }
    const std::optional<QImage>& baseImage() const { return m_baseImage; }
    // Compares by identity (QImage::cacheKey), never pixel by pixel.
    void setBaseImage(const std::optional<QImage>& image);
    double scaleFactor() const { return m_scaleFactor; }
    // Never null. Replaced by a new object on every open; the old one is deleted once control
    // returns to the event loop, so a caller inside one of its signals stays safe.
    AnnotationDocument* document() const { return m_document; }

    AnnotationTool activeTool() const { return m_activeTool; }
    // Runs the tool-change rule after storing, on every assignment.
    void setActiveTool(AnnotationTool tool);
    bool hasUsedActiveTool() const { return m_hasUsedActiveTool; }
    void setHasUsedActiveTool(bool used) { m_hasUsedActiveTool = used; }
    bool isCanvasSelected() const { return m_isCanvasSelected; }
    void setIsCanvasSelected(bool selected);
    // The in-editor annotation clipboard and the clipboard's change count at the copy.
    const std::optional<AnnotationItem>& copiedAnnotation() const { return m_copiedAnnotation; }
    const std::optional<quint64>& copiedAnnotationClipboardCount() const { return m_copiedAnnotationClipboardCount; }

    TrayFilter trayFilter() const { return m_trayFilter; }
    void setTrayFilter(TrayFilter filter);
    const QString& traySearchText() const { return m_traySearchText; }
    void setTraySearchText(const QString& text);
    // The toast shown over the editor; none when no toast is up. Its kind changes with it and
    // notifies through toastMessageChanged.
    const std::optional<QString>& toastMessage() const { return m_toastMessage; }
    ToastKind toastKind() const { return m_toastKind; }

    // Callbacks, set once by their owners (which capture themselves weakly).
    void setOnRequestCloseWindow(Callback callback);
    const TriggerCaptureCallback& onTriggerCapture() const { return m_onTriggerCapture; }
    void setOnTriggerCapture(TriggerCaptureCallback callback);
    void setOnTitleChanged(TitleCallback callback);
    const Callback& onOpenSettings() const { return m_onOpenSettings; }
    void setOnOpenSettings(Callback callback);

    // --- Capture lifecycle --------------------------------------------------------------------

    // Saves the capture being left, loads the item (image, scale, document: fresh undo) and
    // resets selection, crop and zoom. Quick-comment mode picks the pin tool, turns comments on
    // and shows the sidebar. Opening the open capture reloads it.
    // Items are taken by value: callers pass rows of lists that the save on opening rewrites.
    // An image given is the one just saved as the item's, opened as it is instead of decoded
    // again from its file.
    void openCapture(CaptureItem item, bool quickCommentMode, std::optional<QImage> savedImage = std::nullopt);
    // Opens the library's first item when no capture is open.
    void openMostRecentIfNeeded();
    // Saves the open capture, copies the item in the library and opens the copy.
    void duplicateCapture(CaptureItem item);
    // Removes the item; when it was open, opens the library's first item or falls back to a
    // blank editor.
    void deleteCapture(CaptureItem item);
    // Writes the open document now (cancelling a pending debounced save). A failed write keeps
    // the state in memory for the next write and the next open of that capture, and toasts once
    // per failing capture.
    void persistCurrentDocument(bool refreshThumbnail);
    // Writes the open document 0.3 s after the last request, unless another capture (or none)
    // has been opened meanwhile.
    void persistCurrentDocumentDebounced(bool refreshThumbnail);
    // Writes a debounced save that is still waiting, now: every way of quitting calls it, so
    // the last edits are not lost.
    void flushPendingSave();
    // Shows the text for 2.4 s from this call, replacing any toast up; worded anew when the
    // language changes while it is up.
    void showToast(const Wording& wording, ToastKind kind = ToastKind::success);
    // The library's items the tray shows under trayFilter and traySearchText, in library order;
    // computed on every read. Notifies when the filter, the search text or the library changes.
    QList<CaptureItem> filteredTrayItems() const;

    // --- Tools and crop ------------------------------------------------------------------

    // The image in points: its pixels over the scale (at least 1); zero without an image.
    Size fullImageLogicalSize() const;
    // Where a new pin's centre may lie: the visible part drawn in by the badge's radius, so the
    // whole badge is drawn and exported.
    Rect pinCentreArea() const;
    // The pending crop from the document's crop (when usable) or the whole canvas; none
    // without an image.
    void initializePendingCropRect();
    // Writes the pending crop (none when it covers the whole canvas), returns to the select
    // tool, saves and toasts. Nothing at all when it clips to under 12 x 12 points.
    // A crop written keeps every pin inside it, moved onto its nearest edge, in the same step.
    void applyPendingCrop();
    // Drops the pending crop and returns to the select tool; the document keeps its crop.
    void cancelPendingCrop();
    // Selects the whole canvas for expansion (committing a changed pending crop first).
    void selectWholeCanvas();

    // --- Import ----------------------------------------------------------------------------

    // The clipboard's image as a new capture, opened once it has been read and decoded off this
    // thread (another program may keep the read waiting up to its deadline); a toast when there
    // is none or it cannot be saved. False, and nothing done, while another image is being read:
    // requests are not stacked.
    bool importFromClipboard(bool quickCommentMode);
    // Image bytes decoded off this thread as a new capture titled with the title (the "Import"
    // text when none), opened once decoded; nothing, and no toast, when they do not decode. False
    // while another image is being read.
    bool importFromData(const QByteArray& data, const std::optional<QString>& suggestedTitle, bool quickCommentMode);
    // Whether a clipboard image or dropped data is being read or decoded.
    bool isReadingImage() const { return m_readingImage; }
    // Every readable image file as a new capture, in order; opens the last one. The files are
    // decoded off this thread and saved one per turn of the event loop, so the program keeps
    // answering; a long import shows its progress in the toast. Paths given while an import runs
    // join it.
    void importFromPaths(const QStringList& paths, bool quickCommentMode);
    bool isImportingFiles() const;
    // Asks for image files in the open dialog and imports them.
    void openFileDialog();

    // --- Copy, save and export size -------------------------------------------------------------

    // Saves, then copies the open capture in the mode (the default copy mode when none) and
    // toasts; a two-step copy with comments shows the strip. With closeAfter, a successful copy
    // asks for the window to close 0.15 s later.
    void copyToClipboard(std::optional<CopyMode> mode, bool closeAfter);
    // Copies any library capture from its stored files (the open one as copyToClipboard does).
    // False when nothing was copied; the caller tells the user, `refused` (when given) saying
    // whether that was the clipboard refusing the copy rather than nothing to copy.
    [[nodiscard]] bool copyCaptureFromTray(const CaptureItem& item, CopyMode mode, bool* refused = nullptr);
    // Saves the open capture as a file in the export format: into the save folder, or where the
    // save dialog says.
    void saveToDisk(bool interactive);
    // Saves any library capture into the save folder without a dialog or toast (the open one as
    // saveToDisk(false) does, toast included). The caller tells the user of a failure and of a
    // file that went to another folder.
    [[nodiscard]] DiskSaveOutcome saveCaptureToDisk(const CaptureItem& item);
    // The pixel size an export of the open capture would have; none without an image.
    std::optional<Size> effectiveExportPixelSize() const;

    // --- Canvas paste and the annotation clipboard ----------------------------------------------

    // The clipboard's image as an overlay beside the capture, the margins grown to hold it, as
    // one undo step, once read off this thread (onto the capture then open). Without an open
    // capture it is imported as a new capture instead. False while another image is being read.
    bool pasteImageOntoCurrentCanvas();
    // Keeps the selected annotation in the editor; the system clipboard is not touched.
    bool copySelectedAnnotation();
    // Pastes the kept annotation 18 points further on, only while the clipboard has not
    // changed since the copy.
    bool pasteCopiedAnnotationIfFresh();

signals:
    // Emitted first thing when another capture (or the same again) is opened, while the old one is still open.
    void aboutToOpenCapture();
    void currentCaptureIDChanged();
    void baseImageChanged();
    void scaleFactorChanged();
    void documentChanged();
    void activeToolChanged();
    void isCanvasSelectedChanged();
    void toastMessageChanged();
    void filteredTrayItemsChanged();

private:
    void setCurrentCaptureID(const std::optional<QUuid>& id);
    void setScaleFactor(double scale);
    void setDocument(AnnotationDocument* document);
    // The image grown by the document's margins: crops and exports are measured against it.
    Rect canvasRect() const;
    // What the picture shows: the document's crop on the canvas where enough of it remains, else the
    // canvas (CropArea::visible).
    Rect visibleCanvasRect() const;
    void setToastMessage(const std::optional<QString>& message);
    // When the open capture has left the library (a tray delete, "Clear Unpinned", anyone's),
    // opens the newest one left, or the empty state when none is.
    void leaveRemovedCapture();
    void reportTitle();
    void commitPendingCropIfModified();

    // The initial document of an imported capture: the settings' numbering defaults, comments
    // on in quick-comment mode.
    AnnotationDocumentState importedInitialState(bool quickCommentMode) const;
    bool saveAndOpenImported(ImportedImage image, bool quickCommentMode, const Wording& toast);

    // copyToClipboard and saveToDisk, telling whether they copied or wrote.
    bool copyOpenCapture(std::optional<CopyMode> mode, bool closeAfter, bool* refused = nullptr);
    bool saveOpenCapture(bool interactive);
    // The pixels per point of an export of a capture at the given scale.
    double outputScale(double captureScale) const;

    CaptureLibraryStore& m_library;
    AppSettings& m_settings;
    EditorSessionServices m_services;

    std::optional<QUuid> m_currentCaptureID;
    QString m_currentTitle;
    std::optional<QImage> m_baseImage;
    double m_scaleFactor = 2;
    AnnotationDocument* m_document = nullptr;
    ToolDefaults m_toolDefaults;
    EditorViewState m_view;
    CropEdit m_crop;
    AnnotationTool m_activeTool = AnnotationTool::arrow;
    bool m_hasUsedActiveTool = false;
    bool m_isCanvasSelected = false;
    std::optional<AnnotationItem> m_copiedAnnotation;
    std::optional<quint64> m_copiedAnnotationClipboardCount;
    TrayFilter m_trayFilter = TrayFilter::all;
    QString m_traySearchText;
    std::optional<QString> m_toastMessage;
    Wording m_toastWording;
    ToastKind m_toastKind = ToastKind::success;

    Callback m_onRequestCloseWindow;
    TriggerCaptureCallback m_onTriggerCapture;
    TitleCallback m_onTitleChanged;
    Callback m_onOpenSettings;

    Scheduler::TaskId m_toastTask = Scheduler::noTask;
    Scheduler::TaskId m_persistTask = Scheduler::noTask;
    bool m_pendingSaveRefreshesThumbnail = false;

    // Documents whose last write failed, by capture: what the next write and the next open of
    // that capture use, so a failed write never loses the edits.
    QHash<QUuid, AnnotationDocumentState> m_unsavedStates;
    // Captures whose failed save has been reported, so a retrying debounce does not repeat it.
    QSet<QUuid> m_saveErrorReported;

    // The files of the import under way (importFromPaths).
    struct PathImport {
        qsizetype total = 0;
        qsizetype done = 0;
        int imported = 0;
        std::optional<CaptureItem> last;
        bool lastQuickCommentMode = false;
        QList<bool> quickCommentModes; // of the files still to come, in order
        QElapsedTimer sinceProgress;
    };
    void savePathImport(Expected<ImportedImage> image);
    void finishPathImport();
    std::unique_ptr<ImportQueue> m_importQueue;
    PathImport m_pathImport;
    // Reads one clipboard image (or decodes dropped data) off this thread; false while one runs.
    bool readClipboardImage(std::function<void(std::optional<ImportedImage>)> done);
    void pasteOntoCanvas(const std::optional<ImportedImage>& pasted);
    bool m_readingImage = false;
};

} // namespace quillora
