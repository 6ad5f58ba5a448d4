/*
 * Shows the open capture and keeps its frame, scroll position and zoom in step with the session.
 * Session and document signals go through scheduleRefresh(), which queues one refreshFromSession()
 * to check the caches, fit the frame, set the cursor and repaint. Sizing, zooming, painting and
 * hit tests all take their coordinates from geometry(), rebuilt from current state at each call,
 * so a result taken before a resize is stale after it. The scale and draw rectangle of the last
 * sync are remembered so that the next one can tell whether the scale changed and which image
 * point was centred.
 */
#include "Editor/Canvas/VectorCanvasView.h"

#include "Actions/GlobalHotKeyAction.h"
#include "Editor/Canvas/CanvasPainter.h"
#include "Editor/Canvas/CanvasScene.h"
#include "Editor/Commands/EditorCommand.h"
#include "Editor/Session/EditorSession.h"
#include "Models/AnnotationDocument.h"
#include "Preferences/AppSettings.h"
#include "Theme/AppearanceValue.h"
#include "Theme/QuilloraTheme.h"

#include <QApplication>
#include <QLineEdit>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillora {

VectorCanvasView::VectorCanvasView(EditorSession& session, QWidget* parent) : QWidget(parent), m_session(session)
{
    resize(800, 600);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt stops erasing the background before a paint event, so painting has to cover the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Everything the picture, the frame or the cursor depends on; one refresh per burst.
    const auto refresh = [this] { scheduleRefresh(); };
    for (auto signal :
         {&EditorSession::currentCaptureIDChanged, &EditorSession::baseImageChanged, &EditorSession::activeToolChanged,
          &EditorSession::isCanvasSelectedChanged, &EditorSession::scaleFactorChanged})
        connect(&m_session, signal, this, refresh);
    connect(&m_session.toolDefaults(), &ToolDefaults::changed, this, refresh);
    connect(&m_session.crop(), &CropEdit::changed, this, refresh);
    connect(&m_session.view(), &EditorViewState::zoomChanged, this, refresh);
    // The refresh connected above is queued, so the held place is already gone when it runs and
    // the new zoom takes effect.
    connect(&m_session.view(), &EditorViewState::zoomChanged, this, [this] { m_heldPlace.reset(); });
    // The watch moves to the new document first; otherwise its edits would not reach the view.
    connect(&m_session, &EditorSession::documentChanged, this, [this] {
        watchDocument();
        scheduleRefresh();
    });
    // Text typed for one capture is written into that capture before another opens.
    connect(&m_session, &EditorSession::aboutToOpenCapture, this, &VectorCanvasView::commitInlineTextIfNeeded);
    connect(&m_session.settings(), &AppSettings::hotKeyOverridesChanged, this, refresh);
    // documentChanged reports only later changes, so the document already open is hooked up here.
    watchDocument();
    createKeyCommands();
}

VectorCanvasView::~VectorCanvasView() = default;

// --- Session observation ---------------------------------------------------------------------

void VectorCanvasView::watchDocument()
{
    // Dropping the earlier connections keeps a document that is no longer shown from triggering
    // refreshes, and keeps repeated calls from connecting the same one twice.
    for (const QMetaObject::Connection& c : m_documentConnections)
        disconnect(c);
    m_documentConnections.clear();
    m_watchedDocument = m_session.document();
    AnnotationDocument* document = m_session.document();
    // A live drag repaints only what it moves; it needs no refresh of the whole view.
    m_documentConnections << connect(document, &AnnotationDocument::stateChanged, this, [this] {
        if (!m_draggingSelectedItemID && !m_resizingItemID)
            scheduleRefresh();
    });
    // Unlike state changes, selection and hover changes refresh even during a drag.
    for (auto signal :
         {&AnnotationDocument::selectedAnnotationIDChanged, &AnnotationDocument::hoveredAnnotationIDChanged})
        m_documentConnections << connect(document, signal, this, [this] { scheduleRefresh(); });
}

void VectorCanvasView::scheduleRefresh()
{
    // The flag folds a burst into one queued call: five signals in a row post a single refresh.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct call to refreshFromSession() in the meantime clears the flag, and the
            // queued call then does nothing.
            if (m_refreshPending)
                refreshFromSession();
        },
        Qt::QueuedConnection);
}

void VectorCanvasView::refreshFromSession()
{
    // Cleared before the work starts, so a change signalled during the refresh can queue another
    // one.
    m_refreshPending = false;
    if (QScrollArea* area = scrollArea()) {
        // The viewport keeps a palette of its own once the application has a style sheet.
        for (QWidget* surface : {static_cast<QWidget*>(area), area->viewport()}) {
            QPalette palette = surface->palette();
            palette.setColor(QPalette::Window, QuilloraTheme::color(QuilloraTheme::ColorRole::canvas));
            surface->setPalette(palette);
        }
    }
    // Must run before the frame sync, which reads the capture-switch flag set here to decide
    // whether to keep the scroll position.
    invalidateCacheIfCaptureChanged();
    syncFrameToViewport();
    updateToolCursor();
    update();
}

void VectorCanvasView::invalidateCacheIfCaptureChanged()
{
    // Same capture, nothing to drop: edits and zoom changes keep the caches.
    if (m_cachedCaptureID == m_session.currentCaptureID())
        return;
    m_cachedCaptureID = m_session.currentCaptureID();
    m_didJustSwitchCapture = true;
    m_heldPlace.reset();
    m_caches.clear();
    m_hoveredCanvasEdgeHandle.reset();
    // A field still open at this point belongs to the previous capture, so it is closed without
    // writing its text.
    if (m_activeTextContainer)
        discardInlineText();
    const std::optional<QImage>& image = m_session.baseImage();
    // A capture much taller than wide opens at its top left corner.
    if (image && image->height() > qint64(image->width() * CanvasGeometry::tallRatio))
        scrollTo(0, 0);
}

// --- Geometry --------------------------------------------------------------------------------

QScrollArea* VectorCanvasView::scrollArea() const
{
    // QScrollArea makes its widget a child of the viewport, so the area is the grandparent. The
    // result is null when the canvas sits in any other parent, and the scrolling and zooming code
    // then does nothing.
    QWidget* viewport = parentWidget();
    return viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
}

std::optional<Size> VectorCanvasView::viewportSize() const
{
    if (QScrollArea* area = scrollArea())
        return Size(area->viewport()->width(), area->viewport()->height());
    return std::nullopt;
}

// Collects the session's state and the view's own overrides into one input and lets CanvasGeometry
// work out the placement. The result is a snapshot: take a new one after changing the zoom, the
// crop or the widget's size.
CanvasGeometry VectorCanvasView::geometry() const
{
    CanvasGeometryInput in;
    const std::optional<QImage>& image = m_session.baseImage();
    if (image && !image->isNull()) {
        const Size logical = m_session.fullImageLogicalSize();
        in.imageSize = logical;
    }
    const AnnotationDocument& document = *m_session.document();
    in.expansion = document.canvasExpansion();
    in.cropRect = document.cropRect();
    in.pendingCropRect = m_session.crop().rect();
    in.tool = m_session.activeTool();
    in.fitToWindow = m_session.view().fitToWindow();
    in.zoomLevel = m_session.view().zoomLevel();
    in.frozenScale = m_frozenScaleDuringCanvasDrag;
    // A scale frozen by a canvas drag wins over the held one, but the held origin applies in
    // either case.
    if (m_heldPlace) {
        if (!in.frozenScale)
            in.frozenScale = m_heldPlace->scale;
        in.heldOrigin = m_heldPlace->origin;
    }
    in.viewport = viewportSize();
    in.bounds = Size(width(), height());
    CanvasGeometry g(in);
    // Although the method is const, it stores the fit scale in the session's view state, where
    // handleSmartMagnify() reads it back.
    if (g.computedFitScale())
        m_session.view().setLastComputedFitScale(*g.computedFitScale());
    return g;
}

void VectorCanvasView::scrollTo(double x, double y)
{
    if (QScrollArea* area = scrollArea()) {
        area->horizontalScrollBar()->setValue(int(std::lround(x)));
        area->verticalScrollBar()->setValue(int(std::lround(y)));
    }
}

// Records scale, image origin, scroll position and visible part as they are now. A second call
// while a place is held changes nothing, so the first record stands until it is released or
// dropped.
void VectorCanvasView::holdPlace()
{
    QScrollArea* area = scrollArea();
    if (m_heldPlace || !area || !isVisible() || !m_session.baseImage())
        return;
    const CanvasGeometry g = geometry();
    m_heldPlace = HeldPlace{g.effectiveScale(), g.imageDrawRect().origin,
                            Point(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()),
                            g.visibleImageRect()};
}

void VectorCanvasView::releasePlace()
{
    if (!m_heldPlace)
        return;
    // Dropped before the refresh is queued, so that the next sync takes the normal path and fits
    // the frame to the viewport again.
    m_heldPlace.reset();
    scheduleRefresh();
}

void VectorCanvasView::syncFrameToViewport()
{
    const std::optional<Size> viewport = viewportSize();
    // The held scale and origin were recorded for one visible part of the image. Once a crop or
    // expansion changes that part they no longer fit, and the normal path below takes over.
    if (m_heldPlace && geometry().visibleImageRect() != m_heldPlace->visible)
        m_heldPlace.reset();
    if (m_heldPlace && viewport) {
        const CanvasGeometry held = geometry();
        const Size wanted = held.wantedFrameSize(*viewport);
        // Differences of up to one pixel are left alone, so rounding does not cause a resize on
        // each sync.
        if (std::abs(width() - wanted.width) > 1 || std::abs(height() - wanted.height) > 1)
            resize(int(std::lround(wanted.width)), int(std::lround(wanted.height)));
        // Comes after the resize, because the scroll bars' ranges depend on the canvas size and
        // setValue() clamps to them.
        scrollTo(m_heldPlace->scroll.x, m_heldPlace->scroll.y);
        // The baseline is kept current while holding too, so the first sync after the release
        // compares with what was really on screen.
        m_lastSyncedScale = held.effectiveScale();
        m_lastSyncedDrawRect = held.imageDrawRect();
        m_didJustSwitchCapture = false;
        return;
    }
    // Without a held place the frame follows the wanted size, and the scroll position is corrected
    // only if the scale changed.
    const CanvasGeometry g = geometry();
    const double s = g.effectiveScale();
    if (viewport) {
        const Size wanted = g.wantedFrameSize(*viewport);
        if (std::abs(width() - wanted.width) > 1 || std::abs(height() - wanted.height) > 1) {
            QScrollArea* area = scrollArea();
            const Rect visible(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value(),
                               viewport->width, viewport->height);
            // The scroll position stays when a cursor-anchored zoom will set it, after a capture
            // switch, when the scale is practically unchanged, or when there is no earlier
            // placement to measure from.
            const bool keepScroll = m_isAdjustingScrollForPinch || m_didJustSwitchCapture
                                    || std::abs(s - m_lastSyncedScale) <= 0.001 || m_lastSyncedDrawRect.isEmpty()
                                    || visible.isEmpty();
            const Rect V = g.visibleImageRect();
            // Finds the image point at the centre of the viewport using the placement of the last
            // sync. With that scale 1, the image drawn from x = 40 and the view's centre at 440,
            // ix is 400 for a visible part starting at 0. The lower bound of 0.01 prevents a
            // division by zero.
            const double ix =
                V.minX() + (visible.midX() - m_lastSyncedDrawRect.minX()) / std::max(m_lastSyncedScale, 0.01);
            const double iy =
                V.minY() + (visible.midY() - m_lastSyncedDrawRect.minY()) / std::max(m_lastSyncedScale, 0.01);
            resize(int(std::lround(wanted.width)), int(std::lround(wanted.height)));
            if (!keepScroll) {
                // Taken again because the resize changed the bounds and with them where the image
                // is drawn.
                const CanvasGeometry after = geometry();
                const Rect R = after.imageDrawRect();
                const Rect V2 = after.visibleImageRect();
                // Puts that image point back in the centre. Continuing the example at scale 2 with
                // an 800 wide viewport and the image still starting at 40: 40 + 2 * 400 - 400 =
                // 440. The inner max keeps the upper limit from falling below 0, which std::clamp
                // does not allow.
                const double x = std::clamp(R.minX() + s * (ix - V2.minX()) - visible.width() / 2, 0.0,
                                            std::max(width() - visible.width(), 0.0));
                const double y = std::clamp(R.minY() + s * (iy - V2.minY()) - visible.height() / 2, 0.0,
                                            std::max(height() - visible.height(), 0.0));
                scrollTo(x, y);
            }
        }
    }
    // The reference for the next sync, stored even when nothing was resized.
    m_lastSyncedScale = s;
    m_lastSyncedDrawRect = geometry().imageDrawRect();
    m_didJustSwitchCapture = false;
}

void VectorCanvasView::applyCursorAnchoredZoom(double z, Point p)
{
    QScrollArea* area = scrollArea();
    if (!area)
        return;
    const Point scroll(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
    // p is in canvas coordinates, which include the scrolled part; offset is the same point
    // measured from the viewport's corner. With p.x at 500 and a scroll of 300 it is 200.
    const Point offset = p - scroll;
    const CanvasGeometry before = geometry();
    // Has to be read before the zoom changes, while p still maps to the image point under the
    // pointer.
    const Point anchorImage = before.toImage(p);
    // Tells syncFrameToViewport() not to recentre, since the scroll position is set below from the
    // anchor.
    m_isAdjustingScrollForPinch = true;
    m_session.view().setManualZoom(z);
    // Resizes at once instead of waiting for the queued refresh, because the new position can only
    // be worked out in the new frame.
    syncFrameToViewport();
    const CanvasGeometry after = geometry();
    const Point v = after.toView(anchorImage);
    const Size viewport = *viewportSize();
    // Scrolls so that the anchor is again offset away from the viewport's corner: if it now lies
    // at 900 and the offset is 200, the scroll becomes 700. Near the edges the clamp wins and the
    // anchor may shift.
    scrollTo(std::clamp(v.x - offset.x, 0.0, std::max(width() - viewport.width, 0.0)),
             std::clamp(v.y - offset.y, 0.0, std::max(height() - viewport.height, 0.0)));
    // With the baseline at the new scale, the queued refresh sees no scale change and leaves this
    // scroll position alone.
    m_lastSyncedScale = after.effectiveScale();
    m_lastSyncedDrawRect = after.imageDrawRect();
    update();
    m_isAdjustingScrollForPinch = false;
}

void VectorCanvasView::handleMagnify(double magnification, Point anchor)
{
    if (!scrollArea() || !m_session.baseImage())
        return;
    // The step multiplies the current scale: 0.1 at scale 2 gives 2.2. A step of -0.8 is held to a
    // factor of 0.5, and the result stays within 0.25 to 4.
    const double factor = std::clamp(1 + magnification, 0.5, 2.0);
    applyCursorAnchoredZoom(std::clamp(geometry().effectiveScale() * factor, 0.25, 4.0), anchor);
}

void VectorCanvasView::handleSmartMagnify(Point anchor)
{
    if (!scrollArea() || !m_session.baseImage())
        return;
    const double fit = m_session.view().lastComputedFitScale();
    // A manual zoom within 0.15 of the fit scale counts as fitted, so the gesture zooms in from
    // there instead of making a barely visible jump.
    const bool atFit = m_session.view().fitToWindow() || std::abs(geometry().effectiveScale() - fit) <= 0.15;
    if (atFit) {
        // Twice the fit scale, but at least 2 and at most 4: a fit of 0.6 zooms to 2, 1.5 to 3,
        // and 3 to 4.
        applyCursorAnchoredZoom(std::min(std::max(2 * fit, 2.0), 4.0), anchor);
        return;
    }
    m_session.view().resetZoom();
    syncFrameToViewport();
    update();
}

void VectorCanvasView::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event passes on to the parent, so plain scrolling still works.
    if (!(event->modifiers() & Qt::ControlModifier) || !m_session.baseImage()) {
        event->ignore();
        return;
    }
    // Qt reports 120 units per notch of a common wheel. Finer devices give fractions: 60 is half a
    // notch and zooms by the square root of the step, so two halves add up to one notch.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0) {
        const double target = std::clamp(geometry().effectiveScale() * std::pow(wheelZoomStep, notches), 0.25, 4.0);
        applyCursorAnchoredZoom(target, Point::fromQt(event->position()));
    }
    event->accept();
}

bool VectorCanvasView::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        const Point anchor = Point::fromQt(gesture->position());
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            handleMagnify(gesture->value(), anchor);
            return true;
        }
        if (gesture->gestureType() == Qt::SmartZoomNativeGesture) {
            handleSmartMagnify(anchor);
            return true;
        }
    }
    if (event->type() == QEvent::WindowActivate)
        update();
    // Other gestures and the activation repaint still go through the base class, which dispatches
    // to the specific handlers.
    return QWidget::event(event);
}

bool VectorCanvasView::eventFilter(QObject* watched, QEvent* event)
{
    // Handles keys only for the open text field. Returning true stops the key there, so the field
    // does not also process it.
    if (watched == m_activeTextField && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            discardInlineText();
            setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // With Ctrl held, Return is not taken as the end of the text and goes on to the field.
            if (!(key->modifiers() & Qt::ControlModifier)) {
                commitInlineTextIfNeeded();
                setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Drawing ----------------------------------------------------------------------------------

void VectorCanvasView::updateToolCursor()
{
    switch (m_session.activeTool()) {
    case AnnotationTool::select: setCursor(Qt::ArrowCursor); break;
    case AnnotationTool::text: setCursor(Qt::IBeamCursor); break;
    default: setCursor(Qt::CrossCursor); break;
    }
}

// The area an item may touch, in view coordinates. The first margin is in image units and grows
// with the zoom; the 14 pixels are added after the conversion and stay the same at any zoom. A
// line width of 4 gives an image margin of 32.
Rect VectorCanvasView::itemViewReach(const AnnotationItem& item) const
{
    const CanvasGeometry g = geometry();
    const AnnotationDocument& document = *m_session.document();
    const Rect box = item.boundingBox(document.numberingOptions(), document.label(item.id));
    // Stroke, shadow and outline room as the renderer allows for, then the handles' on screen.
    const double margin = 2 * std::abs(item.style.lineWidth) + 24;
    return g.toView(box.insetBy(-margin, -margin)).insetBy(-14, -14);
}

// Covers both states, because repainting only the new place would leave the old drawing behind. A
// missing side means the item was just added or removed.
void VectorCanvasView::updateItemArea(const std::optional<AnnotationItem>& before,
                                      const std::optional<AnnotationItem>& after)
{
    const auto wide = [](const std::optional<AnnotationItem>& item) {
        return item && item->kind.is<AnnotationKind::Spotlight>();
    };
    // A spotlight before or after the change repaints the whole view, as its effect is not
    // confined to its own box.
    if (wide(before) || wide(after)) {
        update();
        return;
    }
    Rect area = Rect::null();
    if (before)
        area = area.united(itemViewReach(*before));
    if (after)
        area = area.united(itemViewReach(*after));
    // No item, or a box with an infinite or undefined size, gives no usable rectangle, so
    // everything is repainted. Otherwise toAlignedRect() rounds outwards to include partly covered
    // pixels.
    if (area.isNull() || !std::isfinite(area.width()) || !std::isfinite(area.height()))
        update();
    else
        update(area.toQt().toAlignedRect());
}

void VectorCanvasView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    const AnnotationDocument& document = *m_session.document();
    const std::optional<QImage>& image = m_session.baseImage();

    // The scene borrows pointers to the session's image, the document's state and the draft, so it
    // is used only within this paint event.
    CanvasScene scene;
    scene.geometry = geometry();
    scene.bounds = Size(width(), height());
    scene.appearance = AppearanceValue::shared().appearance();
    scene.scaleFactor = m_session.scaleFactor();
    if (image && !image->isNull()) {
        scene.baseImage = &*image;
        scene.state = &document.state();
    }
    scene.selectedID = document.selectedAnnotationID();
    scene.hoveredID = document.hoveredAnnotationID();
    scene.isCanvasSelected = m_session.isCanvasSelected();
    // The same test decides in hitTestCanvasEdgeHandle() whether the handles can be grabbed; keep
    // both calls alike, or handles would be visible but dead, or the reverse.
    scene.showFrameHandles = shouldShowCanvasFrameHandles(scene.baseImage, m_session.activeTool(),
                                                          m_session.isCanvasSelected(), selectedItem().has_value());
    scene.draft = m_draftAnnotation ? &*m_draftAnnotation : nullptr;
    scene.editingTextID = m_editingTextAnnotationID;
    scene.activeCropHandle = m_activeCropHandle;
    scene.hoveredEdgeHandle = m_hoveredCanvasEdgeHandle;
    scene.activeCanvasEdgeHandle = m_activeCanvasEdgeHandle;
    // The hint texts and their colour are needed only when there is no picture to draw.
    if (!scene.baseImage) {
        const AppSettings& settings = m_session.settings();
        scene.emptyStateMessage =
            CanvasPainter::emptyStateMessage(m_session.startHint(GlobalHotKeyAction::captureArea),
                                             m_session.startHint(GlobalHotKeyAction::quickCommentArea));
        scene.secondaryTextColor = palette().color(QPalette::PlaceholderText);
        scene.uiScale = settings.uiScale();
    }
    CanvasPainter::paint(painter, scene, m_caches);
}

// --- Hit tests ----------------------------------------------------------------------------------

std::optional<AnnotationItem> VectorCanvasView::selectedItem() const
{
    return m_session.document()->selectedAnnotation();
}

std::optional<AnnotationItem> VectorCanvasView::hitTestAnnotation(Point image) const
{
    const AnnotationDocument& document = *m_session.document();
    const double tolerance = hitTolerance(geometry().effectiveScale());
    const QList<AnnotationItem>& items = document.annotations();
    // Runs from the last item to the first, so that where items overlap the one on top is found.
    // The tolerance comes from the current scale.
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        if (items[i].hitTest(image, tolerance, document.numberingOptions(), document.label(items[i].id)))
            return items[i];
    return std::nullopt;
}

std::optional<CanvasEdgeHandle> VectorCanvasView::hitTestCropHandle(Point view) const
{
    if (m_session.activeTool() != AnnotationTool::crop || !m_session.baseImage())
        return std::nullopt;
    const CanvasGeometry g = geometry();
    // The point and the crop rectangle are compared in view coordinates, unlike annotations, which
    // are tested in image coordinates.
    return hitTestEdgeHandle(view, g.toView(g.activeWorkingCropRect()), CanvasEdgeHandles::cropBoxes);
}

std::optional<CanvasEdgeHandle> VectorCanvasView::hitTestCanvasEdgeHandle(Point view) const
{
    if (!shouldShowCanvasFrameHandles(m_session.baseImage().has_value(), m_session.activeTool(),
                                      m_session.isCanvasSelected(), selectedItem().has_value()))
        return std::nullopt;
    return hitTestEdgeHandle(view, geometry().imageDrawRect(), CanvasEdgeHandles::frameBoxes);
}

void VectorCanvasView::persistNow()
{
    m_session.persistCurrentDocument(true);
}

// Renews the two commands' words and tooltips, then drops the held place, because a new look can
// change the sizes around the canvas. The queued refresh applies the palette and the frame.
void VectorCanvasView::applyLook()
{
    m_delete->retranslate();
    m_duplicate->retranslate();
    m_heldPlace.reset();
    scheduleRefresh();
}

} // namespace quillora
