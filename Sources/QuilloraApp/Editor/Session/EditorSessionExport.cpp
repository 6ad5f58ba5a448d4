// Copying and saving captures, and the pixel size an export would have.
#include "Editor/Session/EditorSession.h"

#include "Capture/TwoStepPastePresenter.h"
#include "Export/CommentFormatter.h"
#include "Export/ExportFilenameFormatter.h"
#include "Export/ExportScaleMode.h"
#include "Export/SmartClipboardManager.h"
#include "Localization/L10n.h"
#include "Platform/Clipboard.h"
#include "Platform/FileDialogs.h"
#include "Storage/AtomicFile.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/Numeric.h"
#include "System/AppSettings.h"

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
    return defaultMode == CopyMode::bakedCard || defaultMode == CopyMode::commentsOnly ? CopyMode::bakedCard
                                                                                       : CopyMode::imageOnly;
}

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
    return L10nKey::toastCopiedScreenshot;
}

} // namespace

double EditorSession::outputScale(double captureScale) const
{
    return resolvedOutputScale(m_settings.exportScaleMode(), std::max(captureScale, 1.0));
}

// --- Copy ---

void EditorSession::copyToClipboard(std::optional<CopyMode> mode, bool closeAfter)
{
    copyOpenCapture(mode, closeAfter);
}

bool EditorSession::copyOpenCapture(std::optional<CopyMode> mode, bool closeAfter)
{
    if (!m_baseImage)
        return false;
    persistCurrentDocument(true);
    const CopyMode copyMode = mode.value_or(m_settings.defaultCopyMode());
    const QList<NumberedPinEntry> pins = m_document->numberedPins();
    const bool copied = SmartClipboardManager::copyToClipboard(
        *m_baseImage, m_document->state(), pins, m_scaleFactor, copyMode, m_settings.footerTheme(),
        m_settings.showBrandWatermark(), outputScale(m_scaleFactor), m_services.clipboard);
    if (!copied) {
        showToast(L10n::t(L10nKey::toastNothingToCopy));
        return false;
    }
    const bool effectiveComments = m_document->effectiveHasComments();
    if (copyMode == CopyMode::twoStepPaste && effectiveComments && m_services.twoStepPaste) {
        const QList<NumberedPinEntry> commented = CommentFormatter::nonEmptyPins(pins);
        m_services.twoStepPaste->show(CommentFormatter::plainText(commented), int(commented.size()));
    }
    const L10nKey toast = copyToastKey(copyMode, effectiveComments);
    showToast(toast == L10nKey::toastCopiedCardWithComments ? L10n::t(toast, {{QStringLiteral("count"), pins.size()}})
                                                            : L10n::t(toast));
    if (closeAfter) {
        QPointer<EditorSession> self(this);
        m_services.scheduler.schedule(closeAfterCopyDelay, this, [self] {
            if (self && self->m_onRequestCloseWindow)
                self->m_onRequestCloseWindow();
        });
    }
    return true;
}

bool EditorSession::copyCaptureFromTray(const CaptureItem& item, CopyMode mode)
{
    if (m_currentCaptureID == item.id)
        return copyOpenCapture(mode, false);
    const std::optional<QImage> image = m_library.loadImage(item.id);
    if (!image)
        return false;
    const AnnotationDocument stored(m_library.loadDocumentState(item.id));
    const double scale = std::max(item.scaleFactor, 1.0);
    const bool copied = SmartClipboardManager::copyToClipboard(
        *image, stored.state(), stored.numberedPins(), scale, mode, m_settings.footerTheme(),
        m_settings.showBrandWatermark(), outputScale(scale), m_services.clipboard);
    if (copied)
        showToast(L10n::t(L10nKey::toastCopiedFromTray, {{QStringLiteral("mode"), displayName(mode)}}));
    return copied;
}

// --- Save ---

namespace {

// The file of a capture as the save settings make it; none when rendering or encoding fails.
std::optional<EncodedImage> encodeForSaving(const AppSettings& settings, const QImage& image,
                                            const AnnotationDocument& document, double scaleFactor, double outputScale)
{
    const std::optional<QImage> rendered = SmartClipboardManager::renderFinalImage(
        image, document.state(), document.numberedPins(), scaleFactor, saveMode(settings.defaultCopyMode()),
        settings.footerTheme(), settings.showBrandWatermark(), outputScale);
    if (!rendered)
        return std::nullopt;
    return SmartClipboardManager::encode(*rendered, settings.exportFormat(), saveJpegQuality);
}

// Named by the format really written: a HEIC or WebP that fell back to PNG is a ".png".
QString saveFileName(const AppSettings& settings, const QString& title, const QDateTime& date, ExportImageFormat format)
{
    return ExportFilenameFormatter::format(settings.fileNameTemplate(), title, date) + u'.' + fileExtension(format);
}

// The save folder, created when the stored one is missing; the default folder when the stored
// path is empty or cannot be made, never the working folder.
QString prepareSaveFolder(const AppSettings& settings)
{
    const QString stored = settings.saveDirectoryPath();
    if (!stored.isEmpty() && QDir::isAbsolutePath(stored))
        QDir().mkpath(stored);
    return settings.saveDirectoryURL().toLocalFile();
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
    const std::optional<EncodedImage> encoded =
        encodeForSaving(m_settings, *m_baseImage, *m_document, m_scaleFactor, outputScale(m_scaleFactor));
    if (!encoded) {
        showToast(L10n::t(L10nKey::toastRenderFailed));
        return false;
    }
    const QString fileName = saveFileName(m_settings, m_currentTitle, QDateTime::currentDateTime(), encoded->format);

    if (interactive) {
        FileDialogs::SaveRequest request;
        request.directory = m_settings.saveDirectoryURL().toLocalFile();
        request.fileName = fileName;
        request.mimeType = mimeType(encoded->format);
        request.defaultSuffix = fileExtension(encoded->format);
        const std::optional<QString> location = m_services.fileDialogs.chooseSaveLocation(request);
        if (!location)
            return false;
        const Expected<void> written = AtomicFile::write(*location, encoded->bytes);
        showToast(
            written
                ? L10n::t(L10nKey::toastSavedFile, {{QStringLiteral("file"), QFileInfo(*location).fileName()}})
                : L10n::t(L10nKey::toastSaveErrorWithReason, {{QStringLiteral("reason"), written.error().message}}));
        return written.hasValue();
    }

    const QString folder = prepareSaveFolder(m_settings);
    const Expected<void> written = AtomicFile::write(QDir(folder).filePath(fileName), encoded->bytes);
    showToast(written ? L10n::t(L10nKey::toastSavedFile, {{QStringLiteral("file"), fileName}})
                      : L10n::t(L10nKey::toastSaveError));
    return written.hasValue();
}

bool EditorSession::saveCaptureToDisk(const CaptureItem& item)
{
    if (m_currentCaptureID == item.id)
        return saveOpenCapture(false);
    const std::optional<QImage> image = m_library.loadImage(item.id);
    if (!image)
        return false;
    const AnnotationDocument stored(m_library.loadDocumentState(item.id));
    const double scale = std::max(item.scaleFactor, 1.0);
    const std::optional<EncodedImage> encoded = encodeForSaving(m_settings, *image, stored, scale, outputScale(scale));
    if (!encoded)
        return false;
    const QString folder = prepareSaveFolder(m_settings);
    const QString fileName = saveFileName(m_settings, item.title, item.createdAt.toLocalTime(), encoded->format);
    return bool(AtomicFile::write(QDir(folder).filePath(fileName), encoded->bytes));
}

// --- Export size ---

std::optional<Size> EditorSession::effectiveExportPixelSize() const
{
    if (!m_baseImage)
        return std::nullopt;
    const Rect canvas = canvasRect();
    const std::optional<Rect> crop = m_activeTool == AnnotationTool::crop ? m_pendingCropRect : m_document->cropRect();
    Rect area = canvas;
    if (crop) {
        const Rect stored = crop->standardized();
        const Rect clipped = stored.intersected(canvas);
        if (stored.width() >= minimumMeasuredCrop && stored.height() >= minimumMeasuredCrop
            && clipped.width() >= minimumMeasuredCrop && clipped.height() >= minimumMeasuredCrop)
            area = clipped;
    }
    const double scale = outputScale(m_scaleFactor);
    return Size(std::max(1.0, Numeric::roundHalfAwayFromZero(area.width() * scale)),
                std::max(1.0, Numeric::roundHalfAwayFromZero(area.height() * scale)));
}

} // namespace quillora
