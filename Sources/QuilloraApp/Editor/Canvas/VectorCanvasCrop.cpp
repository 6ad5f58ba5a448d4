// Crop-rectangle and canvas-frame dragging on the canvas.
#include "Editor/Canvas/CanvasDragRules.h"
#include "Editor/Canvas/CanvasPointerRules.h"
#include "Editor/Canvas/VectorCanvasView.h"
#include "Editor/Session/EditorSession.h"
#include "Models/AnnotationDocument.h"

namespace quillora {

// Starts one of three gestures: resize from a handle, move from inside the rectangle, or draw a
// new one elsewhere. Handles are tested first, so they win where they overlap the interior. Each
// branch clears the markers of the other two, because cropDrag and cropRelease pick their path
// from them.
void VectorCanvasView::cropPress(Point view, Point image)
{
    if (!m_session.crop().rect())
        m_session.initializePendingCropRect();
    const Rect working = geometry().activeWorkingCropRect();
    if (const std::optional<CanvasEdgeHandle> handle = hitTestCropHandle(view)) {
        m_activeCropHandle = handle;
        m_cropDragStartImgPoint = image;
        m_cropDragStartRect = working;
        m_cropBeforeNewDraw.reset();
        m_isMovingCropRect = false;
        m_isDrawingNewCropRect = false;
        setCursor(cursorFor(*handle));
    } else if (working.contains(image)) {
        m_activeCropHandle.reset();
        m_isMovingCropRect = true;
        m_isDrawingNewCropRect = false;
        m_cropDragStartImgPoint = image;
        m_cropDragStartRect = working;
        m_cropBeforeNewDraw.reset();
        setCursor(Qt::ClosedHandCursor);
    } else {
        m_activeCropHandle.reset();
        m_isMovingCropRect = false;
        m_isDrawingNewCropRect = true;
        // Kept so that cropRelease can put the old rectangle back if the gesture ends as a click
        // or draws too small a rectangle.
        m_cropBeforeNewDraw = working;
        m_dragStartPoint = image;
        m_dragStartViewPoint = view;
        m_maxDragViewDistance = 0;
    }
    update();
}

// Returns false only when no crop gesture is in progress. Resizing and moving are computed from
// the rectangle and point saved at the press, not from the previous step, so clamping and rounding
// do not build up during the drag.
bool VectorCanvasView::cropDrag(Point p)
{
    const Rect canvas = geometry().expandedImageRect();
    std::optional<Rect> result;
    if (m_activeCropHandle && m_cropDragStartRect) {
        result = CanvasDragRules::resizedCrop(*m_cropDragStartRect, *m_activeCropHandle, p, canvas);
    } else if (m_isMovingCropRect && m_cropDragStartImgPoint && m_cropDragStartRect) {
        result = CanvasDragRules::movedCrop(*m_cropDragStartRect, *m_cropDragStartImgPoint, p, canvas);
    } else if (m_isDrawingNewCropRect && m_dragStartPoint) {
        // Still a click so far: the event counts as handled, but the current crop is left alone.
        if (m_maxDragViewDistance < CanvasPointerRules::clickDistance)
            return true;
        result = CanvasDragRules::newCrop(*m_dragStartPoint, p, canvas);
    } else {
        return false;
    }
    m_session.crop().setRect(result);
    update();
    return true;
}

void VectorCanvasView::cropRelease()
{
    if (m_activeCropHandle || m_isMovingCropRect)
        m_session.setHasUsedActiveTool(true);
    const auto clear = [this] {
        m_activeCropHandle.reset();
        m_isMovingCropRect = false;
        m_isDrawingNewCropRect = false;
        m_cropDragStartImgPoint.reset();
        m_cropDragStartRect.reset();
        m_cropBeforeNewDraw.reset();
        m_dragStartPoint.reset();
        m_dragStartViewPoint.reset();
        m_isClickOutsideImage = false;
        m_maxDragViewDistance = 0;
    };
    if (m_isDrawingNewCropRect) {
        // A click outside the rectangle keeps the previous crop and leaves the crop tool, without
        // marking the tool as used.
        if (m_maxDragViewDistance < CanvasPointerRules::clickDistance) {
            if (m_cropBeforeNewDraw && m_cropBeforeNewDraw != m_session.crop().rect())
                m_session.crop().setRect(m_cropBeforeNewDraw);
            clear();
            resetToSelectTool(true);
            syncFrameToViewport();
            update();
            return;
        }
        const std::optional<Rect> drawn = m_session.crop().rect();
        const Rect r = drawn ? drawn->standardized() : Rect();
        // One short side is enough to reject the drawing: 200 by 8 brings back the rectangle from
        // before the press.
        if (!drawn || r.width() < 12 || r.height() < 12) {
            m_session.crop().setRect(m_cropBeforeNewDraw);
            if (!m_session.crop().rect())
                m_session.initializePendingCropRect();
        } else {
            m_session.setHasUsedActiveTool(true);
        }
    }
    clear();
    update();
}

void VectorCanvasView::cropHover(Point view, Point image)
{
    const std::optional<CanvasEdgeHandle> handle = hitTestCropHandle(view);
    // Repaints only when the handle under the pointer changes, not on each mouse move.
    if (handle != m_hoveredCanvasEdgeHandle) {
        m_hoveredCanvasEdgeHandle = handle;
        update();
    }
    if (handle)
        setCursor(cursorFor(*handle));
    else
        setCursor(geometry().activeWorkingCropRect().contains(image) ? Qt::OpenHandCursor : Qt::CrossCursor);
}

void VectorCanvasView::framePress(CanvasEdgeHandle handle, Point view)
{
    const CanvasGeometry g = geometry();
    m_activeCanvasEdgeHandle = handle;
    m_hoveredCanvasEdgeHandle = handle;
    m_canvasDragStartViewPoint = view;
    m_canvasDragStartVisibleRect = g.visibleImageRect();
    // Frame dragging changes the canvas size, which can change the fitted scale. Holding the scale
    // from the press keeps the same pointer movement worth the same number of image points
    // throughout.
    m_frozenScaleDuringCanvasDrag = g.effectiveScale();
    // Copied before the first live change, so that frameRelease can hand the document its state
    // from before the drag.
    m_stateBeforeLiveDrag = m_session.document()->state();
    setCursor(cursorFor(handle));
    update();
}

// Call only after framePress, which fills the optionals dereferenced here. The offset is the whole
// movement since the press, applied to the visible rectangle saved then, so repeated calls do not
// accumulate.
void VectorCanvasView::frameDrag(Point view)
{
    AnnotationDocument& document = *m_session.document();
    const double scale = m_frozenScaleDuringCanvasDrag.value_or(geometry().effectiveScale());
    const CanvasDragRules::FrameDragResult result = CanvasDragRules::frameDrag(
        *m_canvasDragStartVisibleRect, *m_activeCanvasEdgeHandle, view - *m_canvasDragStartViewPoint, scale,
        m_session.fullImageLogicalSize(), document.canvasExpansion().fill);
    document.setCanvasExpansion(result.expansion, false);
    // Skips the state change when the crop stays the same, as when only the expansion moved.
    if (document.cropRect() != result.cropRect)
        document.modifyState([&](AnnotationDocumentState& state) { state.cropRect = result.cropRect; });
    // The new expansion or crop alters the canvas's extent, so the widget has to be resized before
    // it is repainted.
    syncFrameToViewport();
    update();
}

void VectorCanvasView::frameRelease()
{
    // The snapshot exists only after framePress, so a release without a frame drag commits and
    // saves nothing. The live steps in frameDrag do not save; that happens once, here.
    if (m_stateBeforeLiveDrag) {
        m_session.document()->commitSnapshotBeforeLiveDrag(*m_stateBeforeLiveDrag);
        persistNow();
    }
    m_activeCanvasEdgeHandle.reset();
    m_canvasDragStartViewPoint.reset();
    m_canvasDragStartVisibleRect.reset();
    m_frozenScaleDuringCanvasDrag.reset();
    m_stateBeforeLiveDrag.reset();
    syncFrameToViewport();
    update();
}

} // namespace quillora
