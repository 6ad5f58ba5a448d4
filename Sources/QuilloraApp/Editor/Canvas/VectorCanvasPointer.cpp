// Pointer editing of the canvas: selecting, moving, duplicating, resizing and drawing items.
#include "Editor/Canvas/CanvasPointerRules.h"
#include "Editor/Canvas/VectorCanvasView.h"
#include "Editor/Session/EditorSession.h"
#include "Models/AnnotationDocument.h"

#include <QMouseEvent>

#include <cmath>

namespace quillora {

namespace R = CanvasPointerRules;

namespace {

// Turns mouse events into edits of the document's items. A press picks one gesture, trying the
// selected item's handles first, then the canvas edge, then what the active tool does, and records
// it in members that the move and release handlers test in turn. Moving and resizing write to the
// document live and hand over the state saved at the press on release, whereas a new item stays in
// m_draftAnnotation until the release decides whether to keep it. Item positions are in image
// coordinates, but the distance that tells a click from a drag is in view coordinates, so zoom
// does not affect it.
Point viewPoint(const QMouseEvent* event)
{
    return Point::fromQt(event->position());
}

double distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

// Makes the tool defaults follow the item, so that the next item drawn looks like the one just
// picked. Kinds without a branch here pass on their style only.
void VectorCanvasView::syncSessionStyle(const AnnotationItem& item)
{
    m_session.toolDefaults().setStyle(item.style);
    if (const auto* lens = item.kind.as<AnnotationKind::Magnifier>())
        m_session.toolDefaults().setMagnifierZoom(lens->zoom);
    else if (const auto* redact = item.kind.as<AnnotationKind::Redact>())
        m_session.toolDefaults().setRedactMode(redact->mode);
    else if (const auto* spotlight = item.kind.as<AnnotationKind::Spotlight>()) {
        m_session.toolDefaults().setSpotlightIsEllipse(spotlight->isEllipse);
        m_session.toolDefaults().setSpotlightDimOpacity(spotlight->dimOpacity);
    }
}

// The selection and the canvas flag are dealt with for every tool, but only tools accepted by
// resetsToSelectOnEmptyClick give way to the select tool.
void VectorCanvasView::resetToSelectTool(bool deselectAnnotation)
{
    if (deselectAnnotation)
        m_session.document()->setSelectedAnnotationID(std::nullopt);
    m_session.setIsCanvasSelected(false);
    if (resetsToSelectOnEmptyClick(m_session.activeTool())) {
        m_session.setActiveTool(AnnotationTool::select);
        setCursor(Qt::ArrowCursor);
    }
}

// Used for clicks that drew nothing. Such a click may still lie on an item, which is then
// selected, and passing false keeps that selection through the reset.
void VectorCanvasView::handleEmptySpaceClickReset(Point image)
{
    if (const std::optional<AnnotationItem> hit = hitTestAnnotation(image)) {
        m_session.document()->setSelectedAnnotationID(hit->id);
        syncSessionStyle(*hit);
        resetToSelectTool(false);
    } else {
        resetToSelectTool(true);
    }
}

void VectorCanvasView::beginDraggingAnnotation(const AnnotationItem& item, Point image, bool optionDuplicate)
{
    AnnotationDocument& document = *m_session.document();
    // Saved before a duplicate is added, so the state handed over on release predates both the
    // copy and its move.
    const AnnotationDocumentState before = document.state();
    AnnotationItem moved = item;
    if (optionDuplicate) {
        // The copy is the one that gets dragged, while the original stays in place. It is made
        // from kind and style, without the original's id.
        moved = AnnotationItem(item.kind, item.style);
        document.modifyState([&](AnnotationDocumentState& state) { state.annotations.append(moved); });
    }
    document.setSelectedAnnotationID(moved.id);
    syncSessionStyle(moved);
    m_draggingSelectedItemID = moved.id;
    m_lastMovePoint = image;
    m_stateBeforeLiveDrag = before;
    setCursor(Qt::ClosedHandCursor);
}

// Gathers the session's defaults into a plain struct, so the drawing rules need no access to the
// session. Press and move both build through here, so the draft follows the current defaults.
AnnotationItem VectorCanvasView::buildDraftShape(Point from, Point to, bool shiftHeld) const
{
    R::DraftDefaults defaults;
    defaults.style = m_session.toolDefaults().style();
    defaults.redactMode = m_session.toolDefaults().redactMode();
    defaults.spotlightIsEllipse = m_session.toolDefaults().spotlightIsEllipse();
    defaults.spotlightDimOpacity = m_session.toolDefaults().spotlightDimOpacity();
    defaults.magnifierZoom = m_session.toolDefaults().magnifierZoom();
    return R::buildDraftShape(m_session.activeTool(), from, to, shiftHeld, defaults);
}

void VectorCanvasView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    handlePress(event, 1);
}

void VectorCanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Qt sends this event in place of the second press, so the first press and release of a double
    // click have already run with a count of 1.
    handlePress(event, 2);
}

void VectorCanvasView::handlePress(QMouseEvent* event, int clickCount)
{
    // Must be read before setFocus: taking the focus from the field can commit the text and clear
    // this pointer.
    const bool textWasOpen = m_activeTextField;
    setFocus(Qt::MouseFocusReason);
    // Returns at once if the change of focus has already committed the text.
    commitInlineTextIfNeeded();
    if (!m_session.baseImage())
        return;

    AnnotationDocument& document = *m_session.document();
    const CanvasGeometry g = geometry();
    const Point view = viewPoint(event);
    const Point image = g.toImage(view);
    const bool insideImage = g.imageDrawRect().contains(view);
    const AnnotationTool tool = m_session.activeTool();
    const bool option = event->modifiers() & Qt::AltModifier;

    if (textWasOpen) {
        const std::optional<AnnotationItem> hit = hitTestAnnotation(image);
        // A press on empty space that closes a text field does only that; going on would open
        // another field or begin a drawing. Select and pin stay active and merely lose the
        // selection.
        if (!hit) {
            if (tool == AnnotationTool::select || tool == AnnotationTool::numberedPin)
                document.setSelectedAnnotationID(std::nullopt);
            else
                resetToSelectTool(true);
            update();
            return;
        }
        // The press hit an item, so it goes on as a normal press. Leaving the text tool first lets
        // the select branch below drag that item.
        if (tool == AnnotationTool::text)
            resetToSelectTool(false);
    }

    // Read again because the reset above may have switched the tool, which leaves the earlier
    // value out of date.
    const AnnotationTool current = m_session.activeTool();
    // Freehand tools skip the handles so that a stroke can begin on top of a selected item.
    if (current != AnnotationTool::crop && !R::isFreehandTool(current)) {
        if (const std::optional<AnnotationItem> selected = selectedItem()) {
            if (const std::optional<AnnotationHandle> handle =
                    selected->hitTestHandle(image, hitTolerance(g.effectiveScale()))) {
                const auto* arrow = selected->kind.as<AnnotationKind::Arrow>();
                // A double click on the bend of an arrow straightens it by dropping the control
                // point, and is saved at once because no drag follows. Other presses on a handle
                // start a resize.
                if (clickCount == 2 && *handle == AnnotationHandle::arrowControlPoint && arrow) {
                    AnnotationItem straight = *selected;
                    straight.kind = AnnotationKind::Arrow{arrow->start, arrow->end, std::nullopt};
                    document.updateAnnotation(straight, true);
                    persistNow();
                } else {
                    m_resizingItemID = selected->id;
                    m_activeResizeHandle = *handle;
                    m_stateBeforeLiveDrag = document.state();
                }
                update();
                return;
            }
        }
    }

    // Tested after the item handles, so a handle lying on the canvas edge can still be grabbed.
    if (const std::optional<CanvasEdgeHandle> frame = hitTestCanvasEdgeHandle(view)) {
        framePress(*frame, view);
        return;
    }

    // Pins open their comments and texts open for editing. A double click on other kinds, or on
    // nothing, carries on like a single press.
    if (clickCount == 2) {
        if (const std::optional<AnnotationItem> hit = hitTestAnnotation(image)) {
            if (const auto* pin = hit->kind.as<AnnotationKind::NumberedPin>()) {
                Q_UNUSED(pin);
                document.setSelectedAnnotationID(hit->id);
                syncSessionStyle(*hit);
                m_session.view().setShowCommentsSidebar(true);
                document.setFocusedCommentPinID(hit->id);
                update();
                return;
            }
            if (const auto* text = hit->kind.as<AnnotationKind::Text>()) {
                beginInlineTextEditing(text->origin, hit->id, text->content, hit->style);
                return;
            }
        }
    }

    const std::optional<AnnotationItem> hit = hitTestAnnotation(image);
    const std::optional<QUuid> selectedID = document.selectedAnnotationID();
    // Shared start of the drawing gestures. Both start points are kept: the image point builds the
    // shape, the view point measures how far the pointer travels.
    const auto startDrawing = [&] {
        m_dragStartPoint = image;
        m_dragStartViewPoint = view;
        m_maxDragViewDistance = 0;
        m_isClickOutsideImage = !insideImage;
    };

    if (current == AnnotationTool::select) {
        if (hit) {
            m_session.setIsCanvasSelected(false);
            beginDraggingAnnotation(*hit, image, option);
        } else {
            document.setSelectedAnnotationID(std::nullopt);
            m_draggingSelectedItemID.reset();
        }
    } else if (current == AnnotationTool::numberedPin) {
        if (hit && R::canDirectMove(*hit, current, selectedID)) {
            beginDraggingAnnotation(*hit, image, option);
            // The selection is used instead of the hit because an Alt drag has just selected the
            // copy, and the focus should go to the pin being dragged.
            if (hit->isNumberedPin() && document.selectedAnnotationID())
                document.setFocusedCommentPinID(document.selectedAnnotationID());
        } else {
            startDrawing();
            // Undoes what startDrawing set, so a pin press beyond the image edge is not marked as
            // outside.
            m_isClickOutsideImage = false;
            m_draftAnnotation =
                R::buildDraftPin(image, image, m_session.pinCentreArea(), m_session.toolDefaults().style());
        }
    } else if (R::isShapeTool(current)) {
        if (hit && R::canDirectMove(*hit, current, selectedID)) {
            beginDraggingAnnotation(*hit, image, option);
        } else {
            startDrawing();
            // Outside the image, or once the tool has been used, a press alone shows no magnifier.
            // A drag of at least clickDistance still creates one in mouseMoveEvent, and a plain
            // click ends as a click on empty space.
            if (current == AnnotationTool::magnifier && (!insideImage || m_session.hasUsedActiveTool()))
                m_draftAnnotation.reset();
            else
                m_draftAnnotation = buildDraftShape(image, image, event->modifiers() & Qt::ShiftModifier);
        }
    } else if (R::isFreehandTool(current)) {
        startDrawing();
        m_freehandPoints = {image};
        m_draftAnnotation =
            AnnotationItem(AnnotationKind::Freehand{m_freehandPoints, current == AnnotationTool::highlighter},
                           m_session.toolDefaults().style());
    } else if (current == AnnotationTool::text) {
        if (hit && R::canDirectMove(*hit, current, selectedID)) {
            // The order of the cases matters: a movable hit is dragged, then an unused tool opens
            // a new field inside the image, then other hits are dragged with the tool reset.
            // Committing text marks the tool as used, so the next click on empty image resets the
            // tool rather than opening another field.
            beginDraggingAnnotation(*hit, image, option);
        } else if (insideImage && !m_session.hasUsedActiveTool()) {
            beginInlineTextEditing(image, std::nullopt, QString(), m_session.toolDefaults().style());
            return;
        } else if (hit) {
            resetToSelectTool(false);
            beginDraggingAnnotation(*hit, image, option);
        } else {
            resetToSelectTool(true);
        }
    } else if (current == AnnotationTool::crop) {
        cropPress(view, image);
        return;
    }
    update();
}

void VectorCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    const Point view = viewPoint(event);
    // Move events carry no single button, so the held buttons are checked. Without the left one
    // the move is a hover.
    if (!(event->buttons() & Qt::LeftButton)) {
        hoverMoved(view);
        return;
    }
    if (!m_session.baseImage())
        return;
    // Keeps the farthest distance reached, not the current one: a drag of 40 points that returns
    // to its start still counts as 40, not as a click.
    if (m_dragStartViewPoint)
        m_maxDragViewDistance = std::max(m_maxDragViewDistance, distance(view, *m_dragStartViewPoint));
    if (m_activeCanvasEdgeHandle && m_canvasDragStartViewPoint && m_canvasDragStartVisibleRect) {
        frameDrag(view);
        return;
    }
    const Point p = geometry().toImage(view);
    AnnotationDocument& document = *m_session.document();
    const AnnotationTool tool = m_session.activeTool();
    if (tool == AnnotationTool::crop && cropDrag(p))
        return;

    // Looked up on every move because each update replaces the item, and a copy from the press
    // would be stale. An item that is gone makes the move do nothing.
    const auto findItem = [&](const QUuid& id) -> std::optional<AnnotationItem> {
        for (const AnnotationItem& item : document.annotations())
            if (item.id == id)
                return item;
        return std::nullopt;
    };
    if (m_resizingItemID && m_activeResizeHandle) {
        if (const std::optional<AnnotationItem> item = findItem(*m_resizingItemID)) {
            const AnnotationItem resized = item->resized(*m_activeResizeHandle, p, R::minResizeSide);
            // False marks a live step; the release hands over the state from before the drag for
            // the gesture as a whole.
            document.updateAnnotation(resized, false);
            updateItemArea(item, resized);
        }
        return;
    }
    if (m_draggingSelectedItemID && m_lastMovePoint) {
        if (const std::optional<AnnotationItem> item = findItem(*m_draggingSelectedItemID)) {
            // Moves by the step since the last event: from (100, 80) to (103, 78) is a shift of
            // (3, -2). The last point must then advance, or the next move would add the same step
            // again.
            const AnnotationItem moved = item->translated(p - *m_lastMovePoint);
            document.updateAnnotation(moved, false);
            m_lastMovePoint = p;
            updateItemArea(item, moved);
        }
        return;
    }
    if (!m_dragStartPoint)
        return;
    const std::optional<AnnotationItem> before = m_draftAnnotation;
    if (R::isShapeTool(tool)) {
        if (tool == AnnotationTool::magnifier && (m_session.hasUsedActiveTool() || m_isClickOutsideImage)
            && m_maxDragViewDistance < R::clickDistance)
            m_draftAnnotation.reset();
        else
            m_draftAnnotation = buildDraftShape(*m_dragStartPoint, p, event->modifiers() & Qt::ShiftModifier);
    } else if (R::isFreehandTool(tool)) {
        // Points closer than freehandStep to the last one are skipped, which keeps the list short
        // on slow strokes. The draft is rebuilt only when a point is added.
        if (!m_freehandPoints.isEmpty() && distance(p, m_freehandPoints.constLast()) >= R::freehandStep) {
            m_freehandPoints.append(p);
            m_draftAnnotation =
                AnnotationItem(AnnotationKind::Freehand{m_freehandPoints, tool == AnnotationTool::highlighter},
                               m_session.toolDefaults().style());
        }
    } else if (tool == AnnotationTool::numberedPin) {
        m_draftAnnotation =
            R::buildDraftPin(*m_dragStartPoint, p, m_session.pinCentreArea(), m_session.toolDefaults().style());
    } else {
        return;
    }
    updateItemArea(before, m_draftAnnotation);
}

void VectorCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Edge drags come first, since they keep their own state and finish in frameRelease.
    if (m_activeCanvasEdgeHandle) {
        frameRelease();
        return;
    }
    AnnotationDocument& document = *m_session.document();
    // A press that merely selected an item, without moving it, ends here as well. The saved state
    // is handed over before the members that hold it are reset.
    if (m_resizingItemID || m_draggingSelectedItemID) {
        if (m_stateBeforeLiveDrag)
            document.commitSnapshotBeforeLiveDrag(*m_stateBeforeLiveDrag);
        m_resizingItemID.reset();
        m_activeResizeHandle.reset();
        m_draggingSelectedItemID.reset();
        m_lastMovePoint.reset();
        m_stateBeforeLiveDrag.reset();
        persistNow();
        m_session.setHasUsedActiveTool(true);
        update();
        return;
    }
    const Point view = viewPoint(event);
    // The release point counts too, as no move event need have come from that exact spot.
    if (m_dragStartViewPoint)
        m_maxDragViewDistance = std::max(m_maxDragViewDistance, distance(view, *m_dragStartViewPoint));
    if (m_session.activeTool() == AnnotationTool::crop) {
        cropRelease();
        return;
    }
    const Point image = geometry().toImage(view);
    const bool resets = resetsToSelectOnEmptyClick(m_session.activeTool());
    if (!m_draftAnnotation) {
        // Without a start point the press began no drawing, as with the select tool on empty
        // space, and nothing is left to do.
        if (m_dragStartPoint && m_maxDragViewDistance < R::clickDistance && resets)
            handleEmptySpaceClickReset(image);
    } else if (R::isDraftKept(*m_draftAnnotation, m_maxDragViewDistance)) {
        // Copied out and cleared before it is added, so the item does not exist both as a draft
        // and in the document.
        const AnnotationItem draft = *m_draftAnnotation;
        m_draftAnnotation.reset();
        document.addAnnotation(draft, true);
        m_session.setHasUsedActiveTool(true);
        if (draft.isNumberedPin() && document.numberingOptions().includeComments)
            m_session.view().setShowCommentsSidebar(true);
        persistNow();
    } else if (m_maxDragViewDistance < R::clickDistance && resets) {
        m_draftAnnotation.reset();
        handleEmptySpaceClickReset(image);
    }
    clearDrawingGesture();
    update();
}

// Covers drawing only. The members for resizing and moving are reset by the release branch that
// ends those gestures.
void VectorCanvasView::clearDrawingGesture()
{
    m_draftAnnotation.reset();
    m_dragStartPoint.reset();
    m_dragStartViewPoint.reset();
    m_isClickOutsideImage = false;
    m_cropBeforeNewDraw.reset();
    m_freehandPoints.clear();
    m_maxDragViewDistance = 0;
}

void VectorCanvasView::hoverMoved(Point view)
{
    // No hover feedback while another window is active or there is no image.
    if (!m_session.baseImage() || !window()->isActiveWindow())
        return;
    const CanvasGeometry g = geometry();
    const Point image = g.toImage(view);
    const AnnotationTool tool = m_session.activeTool();
    if (tool == AnnotationTool::crop) {
        cropHover(view, image);
        return;
    }
    const std::optional<CanvasEdgeHandle> frame = hitTestCanvasEdgeHandle(view);
    const bool frameChanged = frame != m_hoveredCanvasEdgeHandle;
    m_hoveredCanvasEdgeHandle = frame;

    AnnotationDocument& document = *m_session.document();
    const std::optional<AnnotationItem> hit = hitTestAnnotation(image);
    std::optional<AnnotationHandle> handle;
    if (const std::optional<AnnotationItem> selected = selectedItem())
        handle = selected->hitTestHandle(image, hitTolerance(g.effectiveScale()));
    // The cursor follows the order of handlePress, handle before canvas edge before item, so it
    // shows what a press would grab.
    if (handle) {
        if (*handle == AnnotationHandle::top || *handle == AnnotationHandle::bottom)
            setCursor(Qt::SizeVerCursor);
        else if (*handle == AnnotationHandle::left || *handle == AnnotationHandle::right
                 || *handle == AnnotationHandle::magnifierRadius)
            setCursor(Qt::SizeHorCursor);
        else
            setCursor(Qt::CrossCursor);
    } else if (frame) {
        setCursor(cursorFor(*frame));
    } else if (hit && R::canDirectMove(*hit, tool, document.selectedAnnotationID())) {
        setCursor(Qt::OpenHandCursor);
    } else {
        updateToolCursor();
    }

    const std::optional<QUuid> hovered = hit ? std::optional<QUuid>(hit->id) : std::nullopt;
    // The document is written only when the hovered item changes, not on every mouse move. The
    // hovered edge is kept in the view, so a change of it alone needs its own repaint.
    if (hovered != document.hoveredAnnotationID())
        document.setHoveredAnnotationID(hovered);
    else if (frameChanged)
        update();
}

} // namespace quillora
