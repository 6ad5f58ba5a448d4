// Pasting a clipboard image onto the open canvas, and the editor's own annotation clipboard.
#include "Editor/Session/EditorSession.h"

#include "Editor/Session/CanvasPastePlacement.h"
#include "Export/ImageEncoder.h"
#include "Localization/L10n.h"
#include "Platform/Clipboard.h"

#include <QDateTime>

#include <algorithm>

namespace quillora {

namespace {

// Each paste of the kept annotation lands this far right and down of the last one.
constexpr double annotationPasteOffset = 18;

} // namespace

bool EditorSession::pasteImageOntoCurrentCanvas()
{
    if (!m_baseImage)
        return importFromClipboard(false);
    return readClipboardImage([this](std::optional<ImportedImage> pasted) {
        // Closed while the image was read: it becomes a capture of its own.
        if (!m_baseImage && pasted) {
            (void)saveAndOpenImported(std::move(*pasted), false, L10nKey::toastPastedFromClipboard);
            return;
        }
        pasteOntoCanvas(pasted);
    });
}

void EditorSession::pasteOntoCanvas(const std::optional<ImportedImage>& pasted)
{
    const std::optional<EncodedImage> png =
        pasted ? ImageEncoder::encode(pasted->image, ExportImageFormat::png, 0.9) : std::nullopt;
    if (!png) {
        showToast(Wording(L10nKey::toastNoClipboardImage), ToastKind::information);
        return;
    }

    const double pastedScale = std::max(pasted->scaleFactor, 1.0);
    const Size pastedSize(pasted->image.width() / pastedScale, pasted->image.height() / pastedScale);
    // A crop in progress is settled first and in the paste's own undo step: committed by the
    // tool change below, the old rectangle would cut the pasted image out of the export.
    const std::optional<std::optional<Rect>> settledCrop = m_crop.toCommit(m_document->cropRect(), canvasRect());
    m_crop.setRect(std::nullopt);
    AnnotationDocumentState placement = m_document->state();
    if (settledCrop)
        placement.cropRect = *settledCrop;
    const Rect overlayRect = CanvasPastePlacement::overlayRect(pastedSize, fullImageLogicalSize(), placement);
    AnnotationStyle style;
    style.color = m_toolDefaults.style().color;
    const AnnotationItem overlay(AnnotationKind(AnnotationKind::ImageOverlay{overlayRect, png->bytes}), style);

    m_document->performAtomicChange([&](AnnotationDocumentState& state) {
        if (settledCrop)
            state.cropRect = *settledCrop;
        CanvasPastePlacement::makeRoom(state, overlayRect, fullImageLogicalSize());
        state.annotations.append(overlay);
    });
    setIsCanvasSelected(false);
    setActiveTool(AnnotationTool::select);
    m_document->setSelectedAnnotationID(overlay.id);
    persistCurrentDocument(true);
    showToast(Wording(L10nKey::toastPastedOntoCanvas));
}

bool EditorSession::copySelectedAnnotation()
{
    const std::optional<QUuid> selected = m_document->selectedAnnotationID();
    if (!selected)
        return false;
    const auto& annotations = m_document->annotations();
    const auto found = std::find_if(annotations.cbegin(), annotations.cend(),
                                    [&](const AnnotationItem& item) { return item.id == *selected; });
    if (found == annotations.cend())
        return false;
    m_copiedAnnotation = *found;
    m_copiedAnnotationClipboardCount = m_services.clipboard.changeCount();
    showToast(Wording(L10nKey::toastAnnotationCopied));
    return true;
}

bool EditorSession::pasteCopiedAnnotationIfFresh()
{
    // Without an open capture the paste would go into a document that is never saved.
    if (!m_currentCaptureID || !m_copiedAnnotation
        || m_copiedAnnotationClipboardCount != m_services.clipboard.changeCount())
        return false;
    AnnotationItem pasted = m_copiedAnnotation->translated(Point(annotationPasteOffset, annotationPasteOffset));
    pasted.id = QUuid::createUuid();
    pasted.createdAt = QDateTime::currentDateTimeUtc();
    m_document->addAnnotation(pasted, true);
    m_copiedAnnotation = pasted;
    persistCurrentDocument(true);
    return true;
}

} // namespace quillora
