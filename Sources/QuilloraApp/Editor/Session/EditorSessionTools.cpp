// The current tool, the crop in progress, the whole-canvas selection and the canvas zoom.
#include "Editor/Session/EditorSession.h"

#include "Actions/EditorCommandKeys.h"
#include "Actions/KeyNames.h"
#include "Localization/L10n.h"
#include "Models/AnnotationDocument.h"
#include "Models/CropArea.h"
#include "Support/Numeric.h"

#include <algorithm>
#include <cmath>

namespace quillora {

namespace {

// A stored crop is taken over only when at least this wide and high, before and after clipping.
constexpr double minimumInheritedCrop = 8;
// A pending crop differing from the current one by no more than this is left unchanged.
constexpr double cropChangeTolerance = 1;
// The smallest crop written to the document.
constexpr double minimumCrop = 12;
// Edges this close to the canvas edges make a crop of the whole canvas, stored as no crop.
constexpr double fullCanvasTolerance = 1.5;

constexpr double zoomStep = 0.15;
constexpr double minimumZoom = 0.25;
constexpr double maximumZoom = 4;

bool isAtLeast(const Rect& rect, double side)
{
    return rect.width() >= side && rect.height() >= side;
}

Point clampedInto(Point p, const Rect& area)
{
    return Point(Numeric::clamp(p.x, area.minX(), area.maxX()), Numeric::clamp(p.y, area.minY(), area.maxY()));
}

// Writes the crop and moves the pins it would hide or cut in, badge and all, onto its edge: a pin
// outside the picture is neither drawn nor exported, yet its comment would still be copied. A
// tail's tip may reach the edge itself.
void setCropKeepingPins(AnnotationDocument& document, const std::optional<Rect>& crop, const Rect& canvas)
{
    const Rect area = crop ? crop->intersected(canvas) : canvas;
    const Rect centres = CropArea::pinCentres(area, document.numberingOptions().resolvedDiameter());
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

bool isFullCanvas(const Rect& crop, const Rect& canvas)
{
    return std::abs(crop.minX() - canvas.minX()) < fullCanvasTolerance
           && std::abs(crop.minY() - canvas.minY()) < fullCanvasTolerance
           && std::abs(crop.maxX() - canvas.maxX()) < fullCanvasTolerance
           && std::abs(crop.maxY() - canvas.maxY()) < fullCanvasTolerance;
}

// To two decimals, halves away from zero.
double roundedZoom(double value)
{
    return std::round(value * 100) / 100;
}

} // namespace

void EditorSession::setActiveTool(AnnotationTool tool)
{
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

Rect EditorSession::pinCentreArea() const
{
    return CropArea::pinCentres(visibleCanvasRect(), m_document->numberingOptions().resolvedDiameter());
}

void EditorSession::initializePendingCropRect()
{
    if (!m_baseImage) {
        setPendingCropRect(std::nullopt);
        return;
    }
    const Rect canvas = canvasRect();
    if (const std::optional<Rect>& crop = m_document->cropRect()) {
        const Rect stored = crop->standardized();
        const Rect clipped = stored.intersected(canvas);
        if (isAtLeast(stored, minimumInheritedCrop) && isAtLeast(clipped, minimumInheritedCrop)) {
            setPendingCropRect(clipped);
            return;
        }
    }
    setPendingCropRect(canvas);
}

std::optional<std::optional<Rect>> EditorSession::pendingCropToCommit() const
{
    if (!m_pendingCropRect)
        return std::nullopt;
    const Rect canvas = canvasRect();
    const Rect pending = m_pendingCropRect->standardized();
    const Rect current = m_document->cropRect() ? m_document->cropRect()->standardized() : canvas;
    const bool changed = std::abs(pending.minX() - current.minX()) > cropChangeTolerance
                         || std::abs(pending.minY() - current.minY()) > cropChangeTolerance
                         || std::abs(pending.width() - current.width()) > cropChangeTolerance
                         || std::abs(pending.height() - current.height()) > cropChangeTolerance;
    if (!changed || !isAtLeast(pending, minimumCrop))
        return std::nullopt;
    // A crop that clips to a sliver (the canvas shrank meanwhile) would leave almost nothing to
    // export: keep the crop the document has.
    const Rect clipped = pending.intersected(canvas);
    if (!isAtLeast(clipped, minimumCrop))
        return std::nullopt;
    return isFullCanvas(clipped, canvas) ? std::nullopt : std::optional<Rect>(clipped);
}

void EditorSession::commitPendingCropIfModified()
{
    const std::optional<std::optional<Rect>> crop = pendingCropToCommit();
    setPendingCropRect(std::nullopt);
    if (!crop)
        return;
    setCropKeepingPins(*m_document, *crop, canvasRect());
    persistCurrentDocument(true);
}

void EditorSession::applyPendingCrop()
{
    if (!m_pendingCropRect || !isAtLeast(m_pendingCropRect->standardized(), minimumCrop)) {
        setPendingCropRect(std::nullopt);
        if (m_activeTool == AnnotationTool::crop)
            setActiveTool(AnnotationTool::select);
        return;
    }
    const Rect canvas = canvasRect();
    const Rect area = m_pendingCropRect->standardized().intersected(canvas);
    if (!isAtLeast(area, minimumCrop))
        return;
    const bool fullCanvas = isFullCanvas(area, canvas);
    setCropKeepingPins(*m_document, fullCanvas ? std::nullopt : std::optional<Rect>(area), canvas);
    setPendingCropRect(std::nullopt);
    if (m_activeTool == AnnotationTool::crop)
        setActiveTool(AnnotationTool::select);
    persistCurrentDocument(true);
    showToast(fullCanvas ? Wording(L10nKey::toastCropReset)
                         : Wording(L10nKey::toastCropApplied,
                                   {{QStringLiteral("undokeys"), KeyNames::localized(EditorCommandKeys::undo)}}));
}

void EditorSession::cancelPendingCrop()
{
    setPendingCropRect(std::nullopt);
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
    setActiveTool(AnnotationTool::select);
    setIsCanvasSelected(true);
    showToast(Wording(L10nKey::toastCanvasSelected,
                      {{QStringLiteral("copykeys"), KeyNames::localized(EditorCommandKeys::copy)}}));
}

void EditorSession::zoomInCanvas()
{
    const double current = m_fitToWindow ? m_lastComputedFitScale : m_zoomLevel;
    setFitToWindow(false);
    setZoomLevel(std::min(maximumZoom, roundedZoom(current + zoomStep)));
}

void EditorSession::zoomOutCanvas()
{
    const double current = m_fitToWindow ? m_lastComputedFitScale : m_zoomLevel;
    setFitToWindow(false);
    setZoomLevel(std::max(minimumZoom, roundedZoom(current - zoomStep)));
}

void EditorSession::resetCanvasZoom()
{
    setFitToWindow(true);
    setZoomLevel(1);
}

void EditorSession::setManualZoom(double zoom)
{
    setFitToWindow(false);
    // Numeric::clamp also turns a NaN from a gesture into the lower bound.
    setZoomLevel(Numeric::clamp(zoom, minimumZoom, maximumZoom));
}

} // namespace quillora
