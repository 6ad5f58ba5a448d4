// The current tool, the crop in progress and the whole-canvas selection.
#include "Editor/Session/EditorSession.h"

#include "Actions/EditorCommandKeys.h"
#include "Actions/KeyNames.h"
#include "Localization/L10n.h"
#include "Models/AnnotationDocument.h"
#include "Models/CropArea.h"
#include "Support/Numeric.h"

#include <algorithm>

namespace quillora {

namespace {

// Gives the nearest point of the area, each axis limited on its own: in an area from 0 to 100 both
// ways, (130, -5) becomes (100, 0).
Point clampedInto(Point p, const Rect& area)
{
    return Point(Numeric::clamp(p.x, area.minX(), area.maxX()), Numeric::clamp(p.y, area.minY(), area.maxY()));
}

// Writes the crop and moves the pins it would hide or cut in, badge and all, onto its edge: a pin
// outside the picture is neither drawn nor exported, yet its comment would still be copied. A
// tail's tip may reach the edge itself.
void setCropKeepingPins(AnnotationDocument& document, const std::optional<Rect>& crop, const Rect& canvas)
{
    // No crop means the whole canvas, so removing a crop still limits the pins, only to the wider
    // area. A crop reaching past the canvas counts just where the two overlap, though it is stored
    // as given.
    const Rect area = crop ? crop->intersected(canvas) : canvas;
    const Rect centres = CropArea::pinCentres(area, document.numberingOptions().resolvedDiameter());
    // The crop and the pins it moves change in one atomic step, so neither is ever seen or undone
    // without the other.
    document.performAtomicChange([&](AnnotationDocumentState& state) {
        state.cropRect = crop;
        for (AnnotationItem& item : state.annotations) {
            if (auto* pin = item.kind.as<AnnotationKind::NumberedPin>()) {
                pin->position = clampedInto(pin->position, centres);
                if (pin->anchorPoint)
                    pin->anchorPoint = clampedInto(*pin->anchorPoint, area);
            }
        }
    });
}

} // namespace

// Leaving the crop tool commits the crop in progress, and choosing it, even when it is already
// active, begins one from the document's crop. Code that wants to drop or replace the crop in
// progress must clear m_crop before it calls this.
void EditorSession::setActiveTool(AnnotationTool tool)
{
    // Kept because m_activeTool is overwritten before the check for leaving the crop tool.
    const AnnotationTool previous = m_activeTool;
    if (m_activeTool != tool) {
        m_activeTool = tool;
        emit activeToolChanged();
    }
    setHasUsedActiveTool(false);
    if (tool != AnnotationTool::select)
        setIsCanvasSelected(false);
    if (previous == AnnotationTool::crop && tool != AnnotationTool::crop)
        commitPendingCropIfModified();
    if (tool == AnnotationTool::crop)
        initializePendingCropRect();
}

Size EditorSession::fullImageLogicalSize() const
{
    if (!m_baseImage)
        return {};
    // A scale below 1 counts as 1, so the logical size never exceeds the pixels: 2880 pixels at
    // scale 2 are 1440 wide.
    const double scale = std::max(m_scaleFactor, 1.0);
    return {m_baseImage->width() / scale, m_baseImage->height() / scale};
}

Rect EditorSession::canvasRect() const
{
    return m_document->canvasExpansion().expandedRect(fullImageLogicalSize());
}

Rect EditorSession::visibleCanvasRect() const
{
    return CropArea::visible(m_document->cropRect(), canvasRect());
}

// The same limit setCropKeepingPins puts on pin positions, taken from the visible part of the
// canvas.
Rect EditorSession::pinCentreArea() const
{
    return CropArea::pinCentres(visibleCanvasRect(), m_document->numberingOptions().resolvedDiameter());
}

void EditorSession::initializePendingCropRect()
{
    if (!m_baseImage) {
        m_crop.setRect(std::nullopt);
        return;
    }
    m_crop.begin(m_document->cropRect(), canvasRect());
}

void EditorSession::commitPendingCropIfModified()
{
    // The outer optional says whether there is anything to commit, the inner one what to store,
    // where none removes the crop. It has to be read before the next line clears the crop in
    // progress.
    const std::optional<std::optional<Rect>> crop = m_crop.toCommit(m_document->cropRect(), canvasRect());
    m_crop.setRect(std::nullopt);
    if (!crop)
        return;
    setCropKeepingPins(*m_document, *crop, canvasRect());
    persistCurrentDocument(true);
}

// Unlike the commit on a tool change, this one reports its result in a toast. A crop that is too
// small is dropped with the document untouched; one with no area on the canvas leaves the tool and
// the crop as they are.
void EditorSession::applyPendingCrop()
{
    if (m_crop.isTooSmall()) {
        m_crop.setRect(std::nullopt);
        if (m_activeTool == AnnotationTool::crop)
            setActiveTool(AnnotationTool::select);
        return;
    }
    const Rect canvas = canvasRect();
    const std::optional<Rect> area = m_crop.clippedTo(canvas);
    if (!area)
        return;
    // A crop over the whole canvas is stored as no crop, and the toast then tells of a reset.
    const bool fullCanvas = CropEdit::coversWhole(*area, canvas);
    setCropKeepingPins(*m_document, fullCanvas ? std::nullopt : area, canvas);
    // Cleared before the tool change, whose own commit would otherwise find this crop again.
    m_crop.setRect(std::nullopt);
    if (m_activeTool == AnnotationTool::crop)
        setActiveTool(AnnotationTool::select);
    persistCurrentDocument(true);
    showToast(fullCanvas ? Wording(L10nKey::toastCropReset)
                         : Wording(L10nKey::toastCropApplied,
                                   {{QStringLiteral("undokeys"), KeyNames::localized(EditorCommandKeys::undo)}}));
}

void EditorSession::cancelPendingCrop()
{
    // Cleared first, or leaving the tool would commit the very crop being cancelled.
    m_crop.setRect(std::nullopt);
    if (m_activeTool == AnnotationTool::crop)
        setActiveTool(AnnotationTool::select);
}

void EditorSession::selectWholeCanvas()
{
    if (!m_baseImage)
        return;
    if (m_activeTool == AnnotationTool::crop)
        commitPendingCropIfModified();
    m_document->setSelectedAnnotationID(std::nullopt);
    // Switching to select leaves the canvas selection alone; any other tool would clear it.
    setActiveTool(AnnotationTool::select);
    setIsCanvasSelected(true);
    showToast(Wording(L10nKey::toastCanvasSelected,
                      {{QStringLiteral("copykeys"), KeyNames::localized(EditorCommandKeys::copy)}}));
}

} // namespace quillora
