/*
 * Keeps the state of the capture open in the editor and carries it between the library and the
 * views. Opening a capture first writes the previous document, then replaces id, title, image,
 * scale and document through setters that notify the views. Edits are saved at once or after a
 * delay, and a document whose write failed is held in memory under its capture's id until a write
 * succeeds. When the library reports a change, the session checks that its capture still exists
 * and otherwise moves to the first remaining one or to an empty document. Delayed saves and toasts
 * run on the scheduler, so their task handles must be cancelled or cleared as the state moves on.
 */
#include "Editor/Session/EditorSession.h"

#include "Storage/ImportQueue.h"

#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"
#include "Platform/Clipboard.h"
#include "Platform/FileDialogs.h"
#include "Preferences/AppSettings.h"
#include "Storage/CaptureLibraryStore.h"

#include <QPointer>

#include <algorithm>

namespace quillora {

QString EditorSession::startHint(GlobalHotKeyAction action) const
{
    // The service is optional, and it may also answer with an empty string; both cases fall back
    // to the label from the settings.
    if (m_services.shortcutCommand) {
        const QString command = m_services.shortcutCommand(action);
        if (!command.isEmpty())
            return command;
    }
    return m_settings.shortcutLabel(action);
}

EditorSession::EditorSession(CaptureLibraryStore& library, AppSettings& settings, EditorSessionServices services,
                             QObject* parent)
    : QObject(parent)
    , m_library(library)
    , m_settings(settings)
    , m_services(services)
    , m_currentTitle(L10n::t(L10nKey::appEditorDefaultTitle))
    , m_document(new AnnotationDocument(AnnotationDocumentState(), this))
{
    m_toolDefaults.modifyStyle([&](AnnotationStyle& style) { style.color = settings.defaultColor(); });
    connect(&library, &CaptureLibraryStore::itemsChanged, this, &EditorSession::filteredTrayItemsChanged);
    connect(&library, &CaptureLibraryStore::itemsChanged, this, &EditorSession::leaveRemovedCapture);
    // The toast's text is the session's state, not a view's: the session keeps its wording and words
    // it again, and the views show the new text as they show any other change of it.
    connect(&LocalizationManager::shared(), &LocalizationManager::activeLanguageChanged, this, [this] {
        // Only the text is replaced. The hide task keeps running, so a change of language does not
        // make the toast stay longer.
        if (m_toastMessage)
            setToastMessage(m_toastWording.text());
    });
}

EditorSession::~EditorSession()
{
    // Before anything it delivers to goes.
    m_importQueue.reset();
    // Pending timers would otherwise outlive the session in the scheduler's bookkeeping.
    m_services.scheduler.cancel(m_persistTask);
    m_services.scheduler.cancel(m_toastTask);
}

// --- Setters: store silently when equal, notify otherwise ---

namespace {

// Taking the signal as a member pointer lets setters with different signals share this. The field
// is written before the signal goes out, so a slot that reads the session back sees the new value.
template <typename T, typename Signal>
void assign(EditorSession* session, T& field, const T& value, Signal signal)
{
    if (field == value)
        return;
    field = value;
    emit(session->*signal)();
}

} // namespace

void EditorSession::setCurrentCaptureID(const std::optional<QUuid>& id)
{
    assign(this, m_currentCaptureID, id, &EditorSession::currentCaptureIDChanged);
}

void EditorSession::setBaseImage(const std::optional<QImage>& image)
{
    // The cache key tells whether two images share the same data without comparing pixels. An
    // image loaded a second time has another key and counts as a change, even if it looks the
    // same. Two missing images are equal.
    const bool same =
        image.has_value() == m_baseImage.has_value() && (!image || image->cacheKey() == m_baseImage->cacheKey());
    if (same)
        return;
    m_baseImage = image;
    emit baseImageChanged();
}

void EditorSession::setScaleFactor(double scale)
{
    assign(this, m_scaleFactor, scale, &EditorSession::scaleFactorChanged);
}

// The document must not be null, as it is used unchecked elsewhere. The previous one is deleted
// only after the signal, and then through the event loop, so slots can still disconnect from it.
void EditorSession::setDocument(AnnotationDocument* document)
{
    if (document == m_document)
        return;
    AnnotationDocument* previous = m_document;
    m_document = document;
    emit documentChanged();
    previous->deleteLater();
}

void EditorSession::setIsCanvasSelected(bool selected)
{
    assign(this, m_isCanvasSelected, selected, &EditorSession::isCanvasSelectedChanged);
}

void EditorSession::setTrayFilter(TrayFilter filter)
{
    assign(this, m_trayFilter, filter, &EditorSession::filteredTrayItemsChanged);
}

void EditorSession::setTraySearchText(const QString& text)
{
    assign(this, m_traySearchText, text, &EditorSession::filteredTrayItemsChanged);
}

void EditorSession::setToastMessage(const std::optional<QString>& message)
{
    assign(this, m_toastMessage, message, &EditorSession::toastMessageChanged);
}

void EditorSession::setOnRequestCloseWindow(Callback callback)
{
    m_onRequestCloseWindow = std::move(callback);
}

void EditorSession::setOnTriggerCapture(TriggerCaptureCallback callback)
{
    m_onTriggerCapture = std::move(callback);
}

void EditorSession::setOnTitleChanged(TitleCallback callback)
{
    m_onTitleChanged = std::move(callback);
}

void EditorSession::setOnOpenSettings(Callback callback)
{
    m_onOpenSettings = std::move(callback);
}

void EditorSession::reportTitle()
{
    if (m_onTitleChanged)
        m_onTitleChanged(m_currentTitle);
}

// --- Capture lifecycle ---

void EditorSession::openCapture(CaptureItem item, bool quickCommentMode, std::optional<QImage> savedImage)
{
    // Both steps need the old capture in place. persistCurrentDocument() writes m_document under
    // m_currentCaptureID, so after the id changed it would store the old document's state under
    // the new capture.
    emit aboutToOpenCapture();
    persistCurrentDocument(true);

    // Slots called by these setters see the new id while the document is still the previous one.
    // By documentChanged the id, title, image and scale all belong to the new capture.
    setCurrentCaptureID(item.id);
    setCurrentTitle(item.title);
    reportTitle();
    setBaseImage(savedImage ? std::move(savedImage) : m_library.loadImage(item.id));
    // A stored factor below 1, such as 0, becomes 1.
    setScaleFactor(std::max(item.scaleFactor, 1.0));
    // A document whose last write failed is newer than the file: open what the user last saw.
    const auto unsaved = m_unsavedStates.constFind(item.id);
    setDocument(new AnnotationDocument(
        unsaved != m_unsavedStates.cend() ? *unsaved : m_library.loadDocumentState(item.id), this));

    setIsCanvasSelected(false);
    setHasUsedActiveTool(false);
    m_crop.setRect(std::nullopt);
    m_view.resetZoom();

    if (quickCommentMode) {
        setActiveTool(AnnotationTool::numberedPin);
        // The options are copied, changed in one field and set back, so the document's other
        // numbering choices survive.
        NumberingOptions options = m_document->numberingOptions();
        options.includeComments = true;
        m_document->setNumberingOptions(options);
        m_view.setShowCommentsSidebar(true);
    } else {
        // The active tool carries over from the previous capture, so the sidebar can open for a
        // capture that has no pins yet.
        m_view.setShowCommentsSidebar(!m_document->numberedPins().isEmpty()
                                      || m_activeTool == AnnotationTool::numberedPin);
    }
}

void EditorSession::openMostRecentIfNeeded()
{
    // Does nothing while a capture is open or when the library is empty.
    if (!m_currentCaptureID && !m_library.items().isEmpty())
        openCapture(m_library.items().constFirst(), false);
}

void EditorSession::duplicateCapture(CaptureItem item)
{
    // Writes edits still waiting for the delayed save, so a copy of the open capture includes
    // them.
    persistCurrentDocument(true);
    Expected<std::optional<CaptureItem>> copy = m_library.duplicateCapture(item.id);
    // The call can fail, or succeed without yielding a copy. Either way the current capture stays
    // open and no toast appears.
    if (!copy || !copy.value())
        return;
    openCapture(*copy.value(), false);
    showToast(Wording(L10nKey::toastCreatedCopy));
}

void EditorSession::deleteCapture(CaptureItem item)
{
    if (const Expected<void> deleted = m_library.deleteCapture(item.id); !deleted) {
        // The capture stays in the library and on screen; say why it could not go.
        showToast(Wording(L10nKey::toastSaveErrorWithReason, {{QStringLiteral("reason"), deleted.error().message}}),
                  ToastKind::error);
        return;
    }
    // The item was passed by value, so its id is still usable after the library has dropped its
    // own entry.
    m_unsavedStates.remove(item.id);
    m_saveErrorReported.remove(item.id);
    // The library's change notice has already moved the editor on when the capture was open.
    leaveRemovedCapture();
}

// Called on every change of the library's items as well as after a deletion, so it returns at once
// while the open capture is still listed. That also makes a second call after the same deletion
// harmless to the capture opened by the first.
void EditorSession::leaveRemovedCapture()
{
    if (!m_currentCaptureID)
        return;
    const QUuid id = *m_currentCaptureID;
    if (std::any_of(m_library.items().cbegin(), m_library.items().cend(),
                    [&](const CaptureItem& entry) { return entry.id == id; }))
        return;
    m_unsavedStates.remove(id);
    m_saveErrorReported.remove(id);
    // Cleared before the next capture opens, because openCapture() begins by saving the current
    // one; with no id that save has nothing to write.
    setCurrentCaptureID(std::nullopt);
    if (!m_library.items().isEmpty()) {
        openCapture(m_library.items().constFirst(), false);
        return;
    }
    // No other capture opens on this path, so the pending save that persistCurrentDocument() would
    // have cancelled is cancelled here.
    m_services.scheduler.cancel(m_persistTask);
    m_persistTask = Scheduler::noTask;
    setBaseImage(std::nullopt);
    setDocument(new AnnotationDocument(AnnotationDocumentState(), this));
    setCurrentTitle(L10n::t(L10nKey::appEditorDefaultTitle));
    reportTitle();
}

void EditorSession::persistCurrentDocument(bool refreshThumbnail)
{
    // This write covers whatever the delayed one was waiting for, so the task goes first, even if
    // the checks below then return without saving.
    if (m_persistTask != Scheduler::noTask) {
        m_services.scheduler.cancel(m_persistTask);
        m_persistTask = Scheduler::noTask;
    }
    if (!m_currentCaptureID)
        return;
    const QUuid id = *m_currentCaptureID;
    const bool inLibrary = std::any_of(m_library.items().cbegin(), m_library.items().cend(),
                                       [&](const CaptureItem& entry) { return entry.id == id; });
    // A capture already removed from the library is not written back.
    if (!inLibrary)
        return;
    if (m_library.updateDocumentState(id, m_document->state(), m_baseImage, refreshThumbnail)) {
        m_unsavedStates.remove(id);
        m_saveErrorReported.remove(id);
        return;
    }
    // The state is kept so that openCapture() can show it again. The error toast appears once per
    // capture: three failed saves in a row show one, and only after a successful save can the next
    // failure show another.
    m_unsavedStates.insert(id, m_document->state());
    if (!m_saveErrorReported.contains(id)) {
        m_saveErrorReported.insert(id);
        showToast(Wording(L10nKey::toastSaveError), ToastKind::error);
    }
}

void EditorSession::persistCurrentDocumentDebounced(bool refreshThumbnail)
{
    // Each call restarts the delay, so a burst of edits ends in a single write once it pauses.
    m_services.scheduler.cancel(m_persistTask);
    // Kept beside the task so that flushPendingSave() can run the same save early.
    m_pendingSaveRefreshesThumbnail = refreshThumbnail;
    const std::optional<QUuid> requestedFor = m_currentCaptureID;
    QPointer<EditorSession> self(this);
    m_persistTask = m_services.scheduler.schedule(debounceDelay, this, [self, requestedFor, refreshThumbnail] {
        if (!self)
            return;
        // Cleared before saving, so persistCurrentDocument() does not try to cancel the task that
        // is running it.
        self->m_persistTask = Scheduler::noTask;
        if (self->m_currentCaptureID != requestedFor)
            return;
        self->persistCurrentDocument(refreshThumbnail);
    });
}

void EditorSession::flushPendingSave()
{
    // A save requested for a capture that is no longer open was already written when the other
    // one opened, or belongs to a deleted capture: either way the pending task is gone.
    if (m_persistTask != Scheduler::noTask)
        persistCurrentDocument(m_pendingSaveRefreshesThumbnail);
}

void EditorSession::showToast(const Wording& wording, ToastKind kind)
{
    // The previous toast's hide task would otherwise take this one away too early.
    m_services.scheduler.cancel(m_toastTask);
    m_toastWording = wording;
    const QString message = wording.text();
    const bool kindChanged = kind != m_toastKind;
    m_toastKind = kind;
    // If the same words return as another kind, say first as information and then as an error,
    // setToastMessage() would find the text equal and stay silent, so the signal is sent from
    // here. The kind is stored beforehand for the views to read.
    if (kindChanged && m_toastMessage == message)
        emit toastMessageChanged();
    else
        setToastMessage(message);
    QPointer<EditorSession> self(this);
    m_toastTask = m_services.scheduler.schedule(toastDuration, this, [self] {
        if (self)
            self->setToastMessage(std::nullopt);
    });
}

QList<CaptureItem> EditorSession::filteredTrayItems() const
{
    // A search of only spaces becomes empty and filters nothing. Otherwise " Foo " is compared as
    // "foo" and finds a title such as "My Food".
    const QString query = m_traySearchText.trimmed().toLower();
    QList<CaptureItem> result;
    for (const CaptureItem& item : m_library.items()) {
        // An item has to pass the filter and then the search, and the result keeps the library's
        // order.
        const bool kept = m_trayFilter == TrayFilter::all || (m_trayFilter == TrayFilter::pinned && item.isPinned)
                          || (m_trayFilter == TrayFilter::withPins && (item.pinCount > 0 || item.commentCount > 0));
        if (!kept)
            continue;
        if (!query.isEmpty() && !item.title.toLower().contains(query) && !item.commentPreview.toLower().contains(query)
            && !item.searchableComments.toLower().contains(query))
            continue;
        result.append(item);
    }
    return result;
}

} // namespace quillora
