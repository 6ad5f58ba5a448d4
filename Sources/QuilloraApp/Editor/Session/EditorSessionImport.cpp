// Images from the clipboard, dropped data, files and the open dialog become new library
// captures, opened at once.
#include "Editor/Session/EditorSession.h"

#include "Localization/L10n.h"
#include "Platform/FileDialogs.h"
#include "Storage/CaptureLibraryStore.h"
#include "Storage/ImageImportService.h"
#include "System/AppSettings.h"

namespace quillora {

AnnotationDocumentState EditorSession::importedInitialState(bool quickCommentMode) const
{
    AnnotationDocumentState state;
    state.numberingOptions = m_settings.defaultNumberingOptions();
    if (quickCommentMode)
        state.numberingOptions.includeComments = true;
    return state;
}

bool EditorSession::saveAndOpenImported(const ImportedImage& image, bool quickCommentMode, const QString& toast)
{
    const Expected<CaptureItem> item = m_library.saveNewCapture(image.image, image.scaleFactor, image.suggestedTitle,
                                                                importedInitialState(quickCommentMode));
    if (!item) {
        showToast(L10n::t(L10nKey::toastImportFailed), ToastKind::error);
        return false;
    }
    openCapture(*item, quickCommentMode);
    showToast(toast);
    return true;
}

bool EditorSession::importFromClipboard(bool quickCommentMode)
{
    const std::optional<ImportedImage> image = ImageImportService::readFromClipboard(m_services.clipboard);
    if (!image) {
        showToast(L10n::t(L10nKey::toastNoClipboardImage), ToastKind::information);
        return false;
    }
    return saveAndOpenImported(*image, quickCommentMode, L10n::t(L10nKey::toastPastedFromClipboard));
}

bool EditorSession::importFromData(const QByteArray& data, const std::optional<QString>& suggestedTitle,
                                   bool quickCommentMode)
{
    const QString title = suggestedTitle.value_or(L10n::t(L10nKey::importDefaultImportTitle));
    const Expected<ImportedImage> image = ImageImportService::decode(data, title);
    if (!image)
        return false;
    return saveAndOpenImported(*image, quickCommentMode, L10n::t(L10nKey::toastImageImported));
}

int EditorSession::importFromPaths(const QStringList& paths, bool quickCommentMode)
{
    std::optional<CaptureItem> lastImported;
    int count = 0;
    for (const QString& path : paths) {
        const Expected<ImportedImage> image = ImageImportService::decodeFile(path);
        if (!image)
            continue;
        // The numbering defaults are read again per file, as each file is its own capture.
        const Expected<CaptureItem> item = m_library.saveNewCapture(
            image->image, image->scaleFactor, image->suggestedTitle, importedInitialState(quickCommentMode));
        if (!item)
            continue;
        lastImported = *item;
        ++count;
    }
    if (!lastImported) {
        showToast(L10n::t(L10nKey::toastOpenFileFailed), ToastKind::error);
        return 0;
    }
    openCapture(*lastImported, quickCommentMode);
    showToast(count == 1 ? L10n::t(L10nKey::toastOpenedFile, {{QStringLiteral("title"), lastImported->title}})
                         : L10n::t(L10nKey::toastImportedCount, {{QStringLiteral("count"), count}}));
    return count;
}

void EditorSession::openFileDialog()
{
    FileDialogs::OpenRequest request;
    request.title = L10n::t(L10nKey::importOpenPanelTitle);
    request.mimeTypes = ImageImportService::supportedContentTypes();
    request.allowsMultipleSelection = true;
    const QStringList paths = m_services.fileDialogs.chooseFilesToOpen(request);
    if (!paths.isEmpty())
        importFromPaths(paths, false);
}

} // namespace quillora
