#pragma once

#include "Editor/Canvas/CanvasCaches.h"
#include "Editor/Canvas/CanvasContextMenu.h"
#include "Editor/Canvas/CanvasEdgeHandle.h"
#include "Editor/Canvas/CanvasGeometry.h"
#include "Models/AnnotationDocumentState.h"
#include "Models/AnnotationHandle.h"
#include "Models/AnnotationItem.h"
#include "Models/AnnotationStyle.h"
#include "Preferences/LookEvents.h"

#include <QFrame>
#include <QLineEdit>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class QMenu;
class QScrollArea;

class QAction;

namespace quillora {

class EditorCommand;

class AnnotationDocument;
class EditorSession;

// The editor's interactive canvas: draws the open capture with its annotations through the
// export's renderer and turns mouse, keys, wheel and gestures, the context menu and in-place
// text into document edits. It keeps no document state of its own: every access goes through
// the session at the moment of use. Lives inside a CanvasScrollView, which it resizes to zoom.
class VectorCanvasView final : public QWidget, public LookFollower {
    Q_OBJECT

public:
    static constexpr double canvasPadding = CanvasGeometry::padding;
    // Ctrl+wheel zooms by this factor per wheel notch.
    static constexpr double wheelZoomStep = 1.1;

    explicit VectorCanvasView(EditorSession& session, QWidget* parent = nullptr);
    ~VectorCanvasView() override;

    EditorSession& session() const { return m_session; }

    // --- Geometry and viewport ---------------------------------------------------------------

    // The placement of the capture now (the fit scale it computes is remembered by the session).
    CanvasGeometry geometry() const;
    // Resizes the canvas to fill the viewport and keep the padding round the image, keeping
    // the image point at the centre of the view when the scale changed.
    void syncFrameToViewport();
    // Keeps the picture's scale and its place in the window while a panel beside the canvas
    // opens or closes, so that the next click lands where it was aimed; until the zoom, the
    // capture, the part shown, the look or the window's size changes.
    void holdPlace();
    void releasePlace();
    bool isHoldingPlace() const { return m_heldPlace.has_value(); }
    // Re-reads the session: resets the caches on a capture switch, resyncs the frame, cursor
    // and picture. Runs once after a burst of session changes; tests may call it directly.
    void refreshFromSession();
    void invalidateCacheIfCaptureChanged();
    // Zooms to z keeping the image point under the view point where it is.
    void applyCursorAnchoredZoom(double z, Point anchorView);
    // A pinch step (1 + magnification, held to 0.5...2) and the two-finger double tap.
    void handleMagnify(double magnification, Point anchorView);
    void handleSmartMagnify(Point anchorView);

    const CanvasCaches& caches() const { return m_caches; }
    CanvasCaches& caches() { return m_caches; }

    // --- Hit tests ---------------------------------------------------------------------------

    std::optional<AnnotationItem> selectedItem() const;
    // The topmost item at the image point, within the zoom's tolerance.
    std::optional<AnnotationItem> hitTestAnnotation(Point image) const;
    std::optional<CanvasEdgeHandle> hitTestCropHandle(Point view) const;
    std::optional<CanvasEdgeHandle> hitTestCanvasEdgeHandle(Point view) const;

    // --- Context menu (built apart from showing it) ---------------------------------------------

    // What a secondary click at the view point offers; selects the item under it first.
    // Empty: no menu.
    QList<CanvasContextMenu::Entry> contextMenuEntries(Point view);
    // The menu for those entries, wired to the actions; null when there are none.
    std::unique_ptr<QMenu> buildContextMenu(Point view);
    void contextSetRedactMode(const QString& rawMode);
    void contextDuplicateSelected();
    void contextDeleteSelected();
    void contextResetCrop();
    void contextResetExpansion();

    // --- In-place text -------------------------------------------------------------------------

    void beginInlineTextEditing(Point image, const std::optional<QUuid>& existingID, const QString& initialText,
                                const AnnotationStyle& style);
    // Writes the open field's text into the document it was opened on, and saves.
    void commitInlineTextIfNeeded();
    // Closes the field without writing anything.
    void discardInlineText();
    QLineEdit* activeTextField() const;
    QWidget* activeTextContainer() const;
    std::optional<QUuid> editingTextAnnotationID() const { return m_editingTextAnnotationID; }
    void layoutInlineTextEditor(std::optional<Point> originView = std::nullopt,
                                std::optional<double> padX = std::nullopt, std::optional<double> padY = std::nullopt);

    // --- Gesture state, for the drawing and for tests ----------------------------------------------

    const std::optional<AnnotationItem>& draftAnnotation() const { return m_draftAnnotation; }
    std::optional<CanvasEdgeHandle> hoveredCanvasEdgeHandle() const { return m_hoveredCanvasEdgeHandle; }
    std::optional<CanvasEdgeHandle> activeCanvasEdgeHandle() const { return m_activeCanvasEdgeHandle; }

    void applyLook() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* scrollArea() const;
    std::optional<Size> viewportSize() const;
    void scheduleRefresh();
    void watchDocument();
    void updateToolCursor();
    void scrollTo(double x, double y);
    // Repaints the part of the view that an item covers before and after a change.
    void updateItemArea(const std::optional<AnnotationItem>& before, const std::optional<AnnotationItem>& after);
    Rect itemViewReach(const AnnotationItem& item) const;

    // Pointer editing.
    void handlePress(QMouseEvent* event, int clickCount);
    void syncSessionStyle(const AnnotationItem& item);
    void resetToSelectTool(bool deselectAnnotation);
    void handleEmptySpaceClickReset(Point image);
    void beginDraggingAnnotation(const AnnotationItem& item, Point image, bool optionDuplicate);
    AnnotationItem buildDraftShape(Point from, Point to, bool shiftHeld) const;
    void hoverMoved(Point view);
    void clearDrawingGesture();

    // Crop and frame dragging.
    void cropPress(Point view, Point image);
    bool cropDrag(Point image);
    void cropRelease();
    void cropHover(Point view, Point image);
    void framePress(CanvasEdgeHandle handle, Point view);
    void frameDrag(Point view);
    void frameRelease();

    // Keys: the canvas's commands (delete, duplicate, the nudges, Escape), then the tool letters.
    void createKeyCommands();
    void nudgeSelection(Point by);
    bool handleKey(QKeyEvent* event);

    void persistNow();

    EditorSession& m_session;
    EditorCommand* m_delete = nullptr;
    EditorCommand* m_duplicate = nullptr;
    QAction* m_deselect = nullptr;
    QPointer<AnnotationDocument> m_watchedDocument;
    QList<QMetaObject::Connection> m_documentConnections;
    bool m_refreshPending = false;

    std::optional<Point> m_dragStartPoint;
    std::optional<Point> m_dragStartViewPoint;
    double m_maxDragViewDistance = 0;
    bool m_isClickOutsideImage = false;
    QList<Point> m_freehandPoints;
    std::optional<AnnotationItem> m_draftAnnotation;
    std::optional<CanvasEdgeHandle> m_activeCropHandle;
    bool m_isMovingCropRect = false;
    std::optional<Point> m_cropDragStartImgPoint;
    std::optional<Rect> m_cropDragStartRect;
    std::optional<Rect> m_cropBeforeNewDraw;
    bool m_isDrawingNewCropRect = false;
    std::optional<QUuid> m_draggingSelectedItemID;
    std::optional<Point> m_lastMovePoint;
    std::optional<QUuid> m_resizingItemID;
    std::optional<AnnotationHandle> m_activeResizeHandle;
    std::optional<AnnotationDocumentState> m_stateBeforeLiveDrag;
    std::optional<CanvasEdgeHandle> m_activeCanvasEdgeHandle;
    std::optional<CanvasEdgeHandle> m_hoveredCanvasEdgeHandle;
    std::optional<Point> m_canvasDragStartViewPoint;
    std::optional<Rect> m_canvasDragStartVisibleRect;
    std::optional<double> m_frozenScaleDuringCanvasDrag;
    QPointer<QFrame> m_activeTextContainer;
    QPointer<QLineEdit> m_activeTextField;
    std::optional<QUuid> m_editingTextAnnotationID;
    Point m_editingTextOrigin;
    AnnotationStyle m_editingTextStyle;
    // The document the field was opened on: its text is never written anywhere else.
    QPointer<AnnotationDocument> m_editingTextDocument;
    bool m_isCommittingInlineText = false;
    std::optional<QUuid> m_cachedCaptureID;
    CanvasCaches m_caches;
    double m_lastSyncedScale = 1;
    Rect m_lastSyncedDrawRect;
    bool m_isAdjustingScrollForPinch = false;
    bool m_didJustSwitchCapture = false;
    struct HeldPlace {
        double scale = 1;
        Point origin;
        Point scroll;
        Rect visible;
    };
    std::optional<HeldPlace> m_heldPlace;
};

} // namespace quillora
