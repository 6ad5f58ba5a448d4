// Copying and saving captures, and the pixel size an export would have.
#include "Editor/Session/EditorSession.h"

#include "Capture/Panels/TwoStepPastePresenter.h"
#include "Export/ClipboardWriter.h"
#include "Export/CommentFormatter.h"
#include "Export/ExportFilenameFormatter.h"
#include "Export/ExportRenderer.h"
#include "Export/ExportScaleMode.h"
#include "Export/ImageEncoder.h"
#include "Export/SaveTarget.h"
#include "Localization/L10n.h"
#include "Platform/Clipboard.h"
#include "Platform/FileDialogs.h"
#include "Platform/WatchedClipboard.h"
#include "Preferences/AppSettings.h"
#include "Storage/AtomicFile.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/Numeric.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quillora {

namespace {

// A crop narrower or lower than this measures the whole canvas.
constexpr double minimumMeasuredCrop = 4;
constexpr double saveJpegQuality = 0.9;

// Files carry the comments card for the card mode and for comments-only, which has no image of
// its own; the other modes save the annotated image alone.
CopyMode saveMode(CopyMode defaultMode)
{
    // Rich paste and two-step paste therefore save the plain annotated image, just as image-only
    // does.
    return defaultMode == CopyMode::bakedCard || defaultMode == CopyMode::commentsOnly ? CopyMode::bakedCard
                                                                                       : CopyMode::imageOnly;
}

// Picks the message for a finished copy. The card, rich and two-step modes fall back to the plain
// screenshot message when the document has no effective comments; image-only and comments-only
// ignore that flag.
L10nKey copyToastKey(CopyMode mode, bool effectiveComments)
{
    switch (mode) {
    case CopyMode::bakedCard:
        return effectiveComments ? L10nKey::toastCopiedCardWithComments : L10nKey::toastCopiedScreenshot;
    case CopyMode::richPaste: return effectiveComments ? L10nKey::toastCopiedRich : L10nKey::toastCopiedScreenshot;
    case CopyMode::twoStepPaste:
        return effectiveComments ? L10nKey::toastCopiedTwoStep : L10nKey::toastCopiedScreenshot;
    case CopyMode::imageOnly: return L10nKey::toastCopiedImageOnly;
    case CopyMode::commentsOnly: return L10nKey::toastCopiedCommentsOnly;
    }
    // Reached only by a value outside the cases above. With no default label, the compiler can
    // still warn when a new mode is added without its message.
    return L10nKey::toastCopiedScreenshot;
}

} // namespace

// The namespace qualifier is needed: inside the class the bare name finds this one-argument member
// and hides the free function.
double EditorSession::outputScale(double captureScale) const
{
    return quillora::outputScale(m_settings.exportScaleMode(), captureScale);
}

// --- Copy ---

void EditorSession::copyToClipboard(std::optional<CopyMode> mode, bool closeAfter)
{
    copyOpenCapture(mode, closeAfter);
}

// Copies from memory, not from the stored files, so a failed library write does not stop the copy.
// `refused` is written only when the clipboard writer fails; the other returns leave it as the
// caller set it.
bool EditorSession::copyOpenCapture(std::optional<CopyMode> mode, bool closeAfter, bool* refused)
{
    if (!m_baseImage)
        return false;
    persistCurrentDocument(true);
    const CopyMode copyMode = mode.value_or(m_settings.defaultCopyMode());
    const QList<NumberedPinEntry> pins = m_document->numberedPins();
    // The wrapper remembers whether the clipboard turned the data down, which the writer's plain
    // bool cannot tell apart from having nothing to copy.
    WatchedClipboard clipboard(m_services.clipboard);
    const bool copied = ClipboardWriter::copyToClipboard(
        *m_baseImage, m_document->state(), pins, m_scaleFactor, copyMode, m_settings.footerTheme(),
        m_settings.showBrandWatermark(), outputScale(m_scaleFactor), clipboard);
    if (!copied) {
        if (refused)
            *refused = clipboard.refused();
        if (clipboard.refused())
            showToast(Wording(L10nKey::toastCopyFailed), ToastKind::error);
        else
            showToast(Wording(L10nKey::toastNothingToCopy), ToastKind::information);
        return false;
    }
    const bool effectiveComments = m_document->effectiveHasComments();
    // All three must hold: a two-step copy without effective comments, or without a presenter,
    // still succeeds and only toasts.
    if (copyMode == CopyMode::twoStepPaste && effectiveComments && m_services.twoStepPaste) {
        const QList<NumberedPinEntry> commented = CommentFormatter::nonEmptyPins(pins);
        m_services.twoStepPaste->show(CommentFormatter::plainText(commented), int(commented.size()));
    }
    const L10nKey toast = copyToastKey(copyMode, effectiveComments);
    // Only the card-with-comments message carries a number, and one pin has its own wording: 1 pin
    // gives the singular message, 3 pins give the counted one with count = 3.
    if (toast != L10nKey::toastCopiedCardWithComments)
        showToast(Wording(toast));
    else if (pins.size() == 1)
        showToast(Wording(L10nKey::toastCopiedCardWithOneComment));
    else
        showToast(Wording(toast, {{QStringLiteral("count"), pins.size()}}));
    if (closeAfter) {
        // The task runs 150 ms later, when the session may be gone, hence the guarded pointer. The
        // callback is looked up at that moment, so one set or replaced in the meantime is the one
        // called.
        QPointer<EditorSession> self(this);
        m_services.scheduler.schedule(closeAfterCopyDelay, this, [self] {
            if (self && self->m_onRequestCloseWindow)
                self->m_onRequestCloseWindow();
        });
    }
    return true;
}

bool EditorSession::copyCaptureFromTray(const CaptureItem& item, CopyMode mode, bool* refused)
{
    // Cleared first, so the returns that never reach the clipboard read as "nothing to copy" and
    // not as a refusal.
    if (refused)
        *refused = false;
    // The open capture may hold edits that the debounced save has not written yet, so it is copied
    // from memory. With no capture open the optional is empty and equals no id.
    if (m_currentCaptureID == item.id)
        return copyOpenCapture(mode, false, refused);
    const std::optional<QImage> image = m_library.loadImage(item.id);
    if (!image)
        return false;
    // A temporary document built from the stored state, used to derive the pins; the session's own
    // document is not touched.
    const AnnotationDocument stored(m_library.loadDocumentState(item.id));
    // A stored scale under 1 counts as 1: 0 or 0.5 becomes 1, while 2 stays 2.
    const double scale = std::max(item.scaleFactor, 1.0);
    WatchedClipboard clipboard(m_services.clipboard);
    const bool copied = ClipboardWriter::copyToClipboard(*image, stored.state(), stored.numberedPins(), scale, mode,
                                                         m_settings.footerTheme(), m_settings.showBrandWatermark(),
                                                         outputScale(scale), clipboard);
    // Success is toasted here, failure is not: the caller reports it with the help of `refused`.
    if (copied)
        showToast(Wording(L10nKey::toastCopiedFromTray, {{QStringLiteral("mode"), l10nKey(mode)}}));
    if (refused)
        *refused = clipboard.refused();
    return copied;
}

// --- Save ---

namespace {

// The capture as the save settings render it; none when rendering fails.
std::optional<QImage> renderForSaving(const AppSettings& settings, const QImage& image,
                                      const AnnotationDocument& document, double scaleFactor, double outputScale)
{
    // The mode comes from the default copy mode in the settings, so a copy just made in another
    // mode does not change what is saved.
    return ExportRenderer::render(image, document.state(), document.numberedPins(), scaleFactor,
                                  saveMode(settings.defaultCopyMode()), settings.footerTheme(),
                                  settings.showBrandWatermark(), outputScale);
}

std::optional<EncodedImage> encodeForSaving(const std::optional<QImage>& rendered, ExportImageFormat format)
{
    // Passes a failed rendering on as a failed encoding, so callers test one optional for both.
    if (!rendered)
        return std::nullopt;
    return ImageEncoder::encode(*rendered, format, saveJpegQuality);
}

// Named by the format really written: a HEIC or WebP that fell back to PNG is a ".png".
QString saveFileName(const AppSettings& settings, const QString& title, const QDateTime& date, ExportImageFormat format)
{
    return ExportFilenameFormatter::format(settings.fileNameTemplate(), title, date) + u'.' + fileExtension(format);
}

// Where a save goes, and whether that differs from the folder the user chose.
struct SaveFolder {
    QString path;
    // The stored folder could not be made, so the default one is used instead.
    bool isFallback = false;
};

// The save folder, created when it is missing; the default folder when the stored path is empty
// or cannot be made, never the working folder.
SaveFolder prepareSaveFolder(const AppSettings& settings)
{
    const QString stored = settings.saveDirectoryPath();
    // An empty or relative path does not count as a choice, so using the default folder instead is
    // not reported as a fallback.
    const bool wanted = !stored.isEmpty() && QDir::isAbsolutePath(stored);
    if (wanted)
        QDir().mkpath(stored);
    const QString used = settings.saveDirectoryURL().toLocalFile();
    // The default folder (Pictures/Screenshots) is made by the first save that goes there.
    QDir().mkpath(used);
    // Compared as directories, not as strings, so a trailing slash alone does not look like
    // another folder.
    return {used, wanted && QDir(used) != QDir(stored)};
}

// A folder as the user reads it: the home folder as "~".
QString shownFolder(const QString& path)
{
    const QString home = QDir::homePath();
    const QString clean = QDir::cleanPath(path);
    if (clean == home)
        return QStringLiteral("~");
    // The added slash keeps siblings apart: with home "/home/u", "/home/u/Pics" becomes "~/Pics"
    // but "/home/u2/Pics" stays whole.
    return clean.startsWith(home + u'/') ? u'~' + clean.mid(home.size()) : clean;
}

} // namespace

void EditorSession::saveToDisk(bool interactive)
{
    saveOpenCapture(interactive);
}

bool EditorSession::saveOpenCapture(bool interactive)
{
    if (!m_baseImage)
        return false;
    persistCurrentDocument(true);
    // Kept apart from the encoded bytes, so choosing another format in the dialog encodes again
    // without rendering again.
    const std::optional<QImage> rendered =
        renderForSaving(m_settings, *m_baseImage, *m_document, m_scaleFactor, outputScale(m_scaleFactor));
    std::optional<EncodedImage> encoded = encodeForSaving(rendered, m_settings.exportFormat());
    if (!encoded) {
        showToast(Wording(L10nKey::toastRenderFailed), ToastKind::error);
        return false;
    }
    const QString fileName = saveFileName(m_settings, m_currentTitle, QDateTime::currentDateTime(), encoded->format);

    if (interactive) {
        // Every format is on offer, the one encoded first; the name the user types decides.
        const std::vector<ExportImageFormat> formats = SaveTarget::offeredFormats(encoded->format);
        FileDialogs::SaveRequest request;
        // Made first, as a direct save makes it: a missing folder would open the dialog in the
        // working folder (Qt's) or the home folder (GTK's), and Return would save there.
        request.directory = prepareSaveFolder(m_settings).path;
        request.fileName = fileName;
        request.title = L10n::t(L10nKey::exportSavePanelTitle);
        // Appended in the order of `formats`, because the dialog's answer is an index that is
        // looked up in that list below.
        for (const ExportImageFormat format : formats)
            request.fileTypes.append({displayName(format), SaveTarget::extensions(format)});
        const std::optional<FileDialogs::SaveChoice> choice = m_services.fileDialogs.chooseSaveLocation(request);
        // Cancelling the dialog is silent and counts as not saved; the document has already been
        // written to the library by then.
        if (!choice)
            return false;
        // Clamped so that an index outside the list cannot make at() throw: with 4 formats, -1
        // becomes 0 and 9 becomes 3.
        const ExportImageFormat selected =
            formats.at(std::size_t(std::clamp<qsizetype>(choice->fileType, 0, qsizetype(formats.size()) - 1)));
        const SaveTarget::Target target = SaveTarget::resolve(choice->path, selected);
        if (target.format != encoded->format)
            encoded = encodeForSaving(rendered, target.format);
        // Checked again because the new encoding can fail even though the first one succeeded.
        if (!encoded) {
            showToast(Wording(L10nKey::toastRenderFailed), ToastKind::error);
            return false;
        }
        // The encoder may have fallen back to another format than the one asked for, so the final
        // name follows the bytes and not the choice.
        const QString location = SaveTarget::renamedFor(target.path, encoded->format);
        const Expected<void> written = AtomicFile::write(location, encoded->bytes, AtomicFile::Access::userDefault);
        if (!written) {
            showToast(Wording(L10nKey::toastSaveErrorWithReason, {{QStringLiteral("reason"), written.error().message}}),
                      ToastKind::error);
            return false;
        }
        const QFileInfo saved(location);
        showToast(Wording(L10nKey::toastSavedFile, {{QStringLiteral("folder"), shownFolder(saved.absolutePath())},
                                                    {QStringLiteral("file"), saved.fileName()}}));
        return true;
    }

    const SaveFolder folder = prepareSaveFolder(m_settings);
    const Expected<void> written =
        AtomicFile::write(QDir(folder.path).filePath(fileName), encoded->bytes, AtomicFile::Access::userDefault);
    if (!written)
        showToast(Wording(L10nKey::toastSaveError), ToastKind::error);
    else if (folder.isFallback)
        showToast(Wording(L10nKey::toastSavedInOtherFolder,
                          {{QStringLiteral("folder"), shownFolder(folder.path)}, {QStringLiteral("file"), fileName}}),
                  ToastKind::information);
    else
        showToast(Wording(L10nKey::toastSavedFile,
                          {{QStringLiteral("folder"), shownFolder(folder.path)}, {QStringLiteral("file"), fileName}}));
    // A file that went to the fallback folder counts as saved; only a failed write returns false.
    return written.hasValue();
}

DiskSaveOutcome EditorSession::saveCaptureToDisk(const CaptureItem& item)
{
    // No wording goes back to the caller here, since saving the open capture has already shown its
    // own toast.
    if (m_currentCaptureID == item.id)
        return {saveOpenCapture(false), std::nullopt};
    const std::optional<QImage> image = m_library.loadImage(item.id);
    if (!image)
        return {};
    const AnnotationDocument stored(m_library.loadDocumentState(item.id));
    const double scale = std::max(item.scaleFactor, 1.0);
    const std::optional<EncodedImage> encoded = encodeForSaving(
        renderForSaving(m_settings, *image, stored, scale, outputScale(scale)), m_settings.exportFormat());
    if (!encoded)
        return {};
    const SaveFolder folder = prepareSaveFolder(m_settings);
    // Dated by when the capture was made, in local time, whereas saving the open capture uses the
    // present moment.
    const QString fileName = saveFileName(m_settings, item.title, item.createdAt.toLocalTime(), encoded->format);
    if (!AtomicFile::write(QDir(folder.path).filePath(fileName), encoded->bytes, AtomicFile::Access::userDefault))
        return {};
    if (!folder.isFallback)
        return {true, std::nullopt};
    return {true, Wording(L10nKey::toastSavedInOtherFolder,
                          {{QStringLiteral("folder"), shownFolder(folder.path)}, {QStringLiteral("file"), fileName}})};
}

// --- Export size ---

std::optional<Size> EditorSession::effectiveExportPixelSize() const
{
    if (!m_baseImage)
        return std::nullopt;
    const Rect canvas = canvasRect();
    // While the crop tool is active the pending crop is measured, so the size follows the edit
    // before it is applied. Without a pending crop the whole canvas counts then, even if the
    // document has a crop.
    const std::optional<Rect> crop = m_activeTool == AnnotationTool::crop ? m_crop.rect() : m_document->cropRect();
    Rect area = canvas;
    if (crop) {
        const Rect stored = crop->standardized();
        const Rect clipped = stored.intersected(canvas);
        // Both the crop and its part on the canvas must reach 4 points each way. A crop 100 wide
        // with only 2 of it on the canvas measures the whole canvas.
        if (stored.width() >= minimumMeasuredCrop && stored.height() >= minimumMeasuredCrop
            && clipped.width() >= minimumMeasuredCrop && clipped.height() >= minimumMeasuredCrop)
            area = clipped;
    }
    const double scale = outputScale(m_scaleFactor);
    // Halves round up and no side falls below one pixel: 100.25 points at scale 2 give 200.5, so
    // 201.
    return Size(std::max(1.0, Numeric::roundHalfAwayFromZero(area.width() * scale)),
                std::max(1.0, Numeric::roundHalfAwayFromZero(area.height() * scale)));
}

} // namespace quillora
