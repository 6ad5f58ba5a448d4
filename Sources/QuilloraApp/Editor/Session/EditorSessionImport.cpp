// Images from the clipboard, dropped data, files and the open dialog become new library
// captures, opened at once.
#include "Editor/Session/EditorSession.h"

#include "Localization/L10n.h"
#include "Platform/FileDialogs.h"
#include "Platform/ImageOpacity.h"
#include "Preferences/AppSettings.h"
#include "Rendering/ImageResolution.h"
#include "Storage/CaptureLibraryStore.h"
#include "Storage/ImageImportService.h"
#include "Storage/ImportQueue.h"
#include "Support/BackgroundTask.h"

#include <utility>

namespace quillora {

AnnotationDocumentState EditorSession::importedInitialState(bool quickCommentMode) const
{
    AnnotationDocumentState state;
    state.numberingOptions = m_settings.defaultNumberingOptions();
    if (quickCommentMode)
        state.numberingOptions.includeComments = true;
    return state;
}

namespace {

// The imported image as the library reads back the file it was just saved to (8-bit RGB or RGBA
// as RGB32 or ARGB32, with the scale's resolution); none for other formats, which are read back.
// Decoded a second time, on the main thread, a large image would hold it for as long as its first
// decode took on a worker, and its pixels would be held twice meanwhile. Changed in place: the
// pixels are this image's alone.
std::optional<QImage> asSaved(ImportedImage imported)
{
    QImage image = std::move(imported.image);
    if (image.format() == QImage::Format_ARGB32 && ImageOpacity::isOpaque(image))
        image.reinterpretAsFormat(QImage::Format_RGB32);
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        return std::nullopt;
    ImageResolution::setScale(image, imported.scaleFactor);
    return image;
}

} // namespace

bool EditorSession::saveAndOpenImported(ImportedImage image, bool quickCommentMode, const Wording& toast)
{
    const Expected<CaptureItem> item = m_library.saveNewCapture(image.image, image.scaleFactor, image.suggestedTitle,
                                                                importedInitialState(quickCommentMode));
    if (!item) {
        showToast(Wording(L10nKey::toastImportFailed), ToastKind::error);
        return false;
    }
    openCapture(*item, quickCommentMode, asSaved(std::move(image)));
    showToast(toast);
    return true;
}

bool EditorSession::readClipboardImage(std::function<void(std::optional<ImportedImage>)> done)
{
    if (m_readingImage)
        return false;
    m_readingImage = true;
    ImageImportService::readFromClipboardInBackground(
        m_services.clipboard, this, [this, done = std::move(done)](std::optional<ImportedImage> image) {
            m_readingImage = false;
            done(std::move(image));
        });
    return true;
}

bool EditorSession::importFromClipboard(bool quickCommentMode)
{
    return readClipboardImage([this, quickCommentMode](std::optional<ImportedImage> image) {
        if (!image) {
            showToast(Wording(L10nKey::toastNoClipboardImage), ToastKind::information);
            return;
        }
        (void)saveAndOpenImported(std::move(*image), quickCommentMode, L10nKey::toastPastedFromClipboard);
    });
}

bool EditorSession::importFromData(const QByteArray& data, const std::optional<QString>& suggestedTitle,
                                   bool quickCommentMode)
{
    if (m_readingImage)
        return false;
    m_readingImage = true;
    const QString title = suggestedTitle.value_or(L10n::t(L10nKey::importDefaultImportTitle));
    BackgroundTask::run(
        this, [data, title] { return ImageImportService::decode(data, title); },
        [this, quickCommentMode](Expected<ImportedImage> image) {
            m_readingImage = false;
            if (image)
                (void)saveAndOpenImported(std::move(*image), quickCommentMode, L10nKey::toastImageImported);
        });
    return true;
}

namespace {

// From this many files on, an import shows its progress, at most this often: each new count
// fades in, which takes longer than its 0.2 s while the event loop is busy saving.
constexpr qsizetype progressFromFiles = 10;
constexpr qint64 progressIntervalMilliseconds = 1500;

} // namespace

void EditorSession::importFromPaths(const QStringList& paths, bool quickCommentMode)
{
    if (paths.isEmpty()) {
        if (!isImportingFiles())
            showToast(Wording(L10nKey::toastOpenFileFailed), ToastKind::error);
        return;
    }
    if (!m_importQueue)
        m_importQueue = std::make_unique<ImportQueue>(
            ImageImportService::decodeFile,
            [this](const QString&, Expected<ImportedImage> image) { savePathImport(std::move(image)); },
            [this] { finishPathImport(); });
    if (!isImportingFiles())
        m_pathImport.sinceProgress.start();
    m_pathImport.total += paths.size();
    for (qsizetype i = 0; i < paths.size(); ++i)
        m_pathImport.quickCommentModes.append(quickCommentMode);
    m_importQueue->add(paths);
}

bool EditorSession::isImportingFiles() const
{
    return m_importQueue && m_importQueue->outstanding() > 0;
}

void EditorSession::savePathImport(Expected<ImportedImage> image)
{
    const bool quickCommentMode = m_pathImport.quickCommentModes.takeFirst();
    ++m_pathImport.done;
    if (image) {
        // The numbering defaults are read again per file, as each file is its own capture.
        const Expected<CaptureItem> item = m_library.saveNewCapture(
            image->image, image->scaleFactor, image->suggestedTitle, importedInitialState(quickCommentMode));
        if (item) {
            m_pathImport.last = *item;
            m_pathImport.lastQuickCommentMode = quickCommentMode;
            ++m_pathImport.imported;
        }
    }
    if (m_pathImport.total < progressFromFiles || m_pathImport.done == m_pathImport.total
        || m_pathImport.sinceProgress.elapsed() < progressIntervalMilliseconds)
        return;
    m_pathImport.sinceProgress.start();
    if (m_pathImport.last && m_currentCaptureID != m_pathImport.last->id)
        openCapture(*m_pathImport.last, m_pathImport.lastQuickCommentMode);
    showToast(Wording(L10nKey::toastImportProgress, {{QStringLiteral("count"), qlonglong(m_pathImport.done)},
                                                     {QStringLiteral("total"), qlonglong(m_pathImport.total)}}),
              ToastKind::information);
}

void EditorSession::finishPathImport()
{
    const PathImport finished = std::exchange(m_pathImport, PathImport());
    if (!finished.last) {
        showToast(Wording(L10nKey::toastOpenFileFailed), ToastKind::error);
        return;
    }
    openCapture(*finished.last, finished.lastQuickCommentMode);
    showToast(finished.imported == 1
                  ? Wording(L10nKey::toastOpenedFile, {{QStringLiteral("title"), finished.last->title}})
                  : Wording(L10nKey::toastImportedCount, {{QStringLiteral("count"), finished.imported}}));
}

void EditorSession::openFileDialog()
{
    FileDialogs::OpenRequest request;
    request.title = L10n::t(L10nKey::importOpenPanelTitle);
    request.mimeTypes = ImageImportService::supportedContentTypes();
    request.allowsMultipleSelection = true;
    request.typeName = L10n::t(L10nKey::importFileTypeImages);
    const QStringList paths = m_services.fileDialogs.chooseFilesToOpen(request);
    if (!paths.isEmpty())
        importFromPaths(paths, false);
}

} // namespace quillora
