#pragma once

#include "Capture/Selection/FrozenDisplaySnapshot.h"
#include "Capture/Selection/SelectableWindowInfo.h"
#include "Capture/Selection/SelectionMode.h"
#include "Support/Point.h"
#include "Support/Rect.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace quillora {

// The state and input rules of one screen's selection panel, without any widget: points are in
// the view's own coordinates, logical pixels from the top-left corner of its screen; the screen
// frame, the windows and what the callbacks get are global ones. The panel widget feeds it events
// and draws it (SelectionOverlayPainter).
class SelectionOverlayView {
public:
    struct Callbacks {
        std::function<void(const Rect& global, const std::optional<FrozenDisplaySnapshot>&)> selectArea;
        std::function<void(std::uint32_t)> selectWindow;
        std::function<void(const Rect& global)> selectScrollArea;
        std::function<void(const QString& hex, double r, double g, double b)> copyHexColor;
        std::function<void(SelectionMode)> selectMode;
        std::function<void()> toggleMode;
        std::function<void()> toggleFreeze;
        std::function<void()> toggleCursor;
        std::function<void()> cancel;
        // Puts the picked colour's text on the clipboard.
        std::function<void(const QString& hex)> writeHexToClipboard;
    };
    struct Modifiers {
        bool shift = false;
        bool option = false;
    };

    SelectionOverlayView(const Rect& screenFrame, double scaleFactor, SelectionMode mode,
                         std::vector<SelectableWindowInfo> windows, std::optional<FrozenDisplaySnapshot> snapshot,
                         bool isFrozen, bool captureCursor, QString hintText, Callbacks callbacks);

    // Input. Each returns true when the view wants a redraw.
    bool mouseEntered(Point p);
    bool mouseMoved(Point p);
    bool mouseExited();
    void seedMousePosition(Point global);
    void mouseDown(Point p);
    bool mouseDragged(Point p, Modifiers modifiers);
    void mouseUp();
    void rightMouseDown();
    // Keys as they sit on a US layout, whatever layout is active (S, F, C, M, Tab, Space, Escape).
    // False for keys the overlay does not know (they go on to the platform).
    bool keyDown(Qt::Key key);
    bool keyUp(Qt::Key key);

    // Changes the controller pushes into every view.
    void setMode(SelectionMode mode);
    void setFrozen(bool frozen) { m_isFrozen = frozen && m_snapshot.has_value(); }
    void setCaptureCursor(bool on) { m_captureCursor = on; }
    // False where the overlay has only its frozen picture: no Live pill is drawn.
    void setOffersLive(bool offers) { m_offersLive = offers; }
    bool offersLive() const { return m_offersLive; }
    // The interface scale the bars and pills are drawn at, the settings' own; 1 until set.
    void setInterfaceScale(double scale) { m_interfaceScale = scale; }
    double interfaceScale() const { return m_interfaceScale; }

    // Image pixel of a view point (rows from the top).
    std::pair<int, int> pixelCoordinate(Point p) const;

    // Read by the painter.
    const Rect& screenFrame() const { return m_screenFrame; }
    Size size() const { return m_screenFrame.size; }
    SelectionMode mode() const { return m_mode; }
    const std::optional<FrozenDisplaySnapshot>& snapshot() const { return m_snapshot; }
    bool isFrozen() const { return m_isFrozen; }
    bool captureCursor() const { return m_captureCursor; }
    const QString& hintText() const { return m_hintText; }
    Point mouseLocalPoint() const { return m_mouse; }
    bool isMouseInside() const { return m_isMouseInside; }
    const std::optional<Rect>& selectionRect() const { return m_selectionRect; }
    // The standardised selection as far as it lies on this panel's screen: a drag into another
    // screen shows, measures and captures only this part.
    Rect selectionOnScreen() const;
    const std::optional<SelectableWindowInfo>& hoveredWindow() const { return m_hoveredWindow; }
    struct RGB {
        std::uint8_t r, g, b;
    };
    const std::optional<RGB>& sampledRGB() const { return m_sampled; }
    bool isDragging() const { return m_dragStart.has_value(); }
    bool isMovingSelection() const { return m_isMovingSelection; }

    // The hit rectangles of the top bar, written by each drawing.
    struct HitRects {
        Rect cancelPill, areaTab, windowTab, scrollTab, freezePill, cursorPill;
    };
    void setHitRects(const HitRects& rects) { m_hits = rects; }
    const HitRects& hitRects() const { return m_hits; }

private:
    bool contains(Point p) const;
    void updateSampledPixelColor(Point p);
    void updateHoveredWindow(Point p);
    void clearDrag();

    Rect m_screenFrame;
    double m_scaleFactor;
    SelectionMode m_mode;
    std::vector<SelectableWindowInfo> m_windows;
    std::optional<FrozenDisplaySnapshot> m_snapshot;
    bool m_isFrozen;
    bool m_captureCursor;
    bool m_offersLive = true;
    double m_interfaceScale = 1.0;
    QString m_hintText;
    Callbacks m_callbacks;

    Point m_mouse{-1000, -1000};
    bool m_isMouseInside = false;
    std::optional<Point> m_dragStart;
    std::optional<Rect> m_selectionRect;
    bool m_isMovingSelection = false;
    std::optional<Point> m_lastSpaceDragPoint;
    std::optional<SelectableWindowInfo> m_hoveredWindow;
    std::optional<RGB> m_sampled;
    HitRects m_hits;
};

} // namespace quillora
