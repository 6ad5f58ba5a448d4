/*
 * Keeps the state of one screen's selection panel and turns pointer and key input into callbacks,
 * without drawing anything itself. Points come in local to the panel, except in seedMousePosition;
 * window frames and the rectangles given to callbacks are global, so the screen's origin is added
 * or removed between them. A drag runs from mouseDown, which sets start and rectangle, through
 * mouseDragged to mouseUp, which accepts or drops the result by its size. The controls' hit
 * rectangles are set from outside by the painter, so clicks follow the bar as it was last painted.
 */
#include "Capture/Selection/SelectionOverlayView.h"

#include <algorithm>
#include <cmath>

namespace quillora {

namespace {

// An empty rectangle stands for a control that is not offered at the moment and takes no click.
bool hits(const Rect& r, Point p)
{
    return !r.isEmpty() && r.contains(p);
}

} // namespace

// m_isFrozen looks at the member m_snapshot, as the parameter has been moved from by then, so the
// class has to declare m_snapshot first. A frozen start without a snapshot becomes a live one.
// Apart from writeHexToClipboard, the callbacks are called without a test and have to be set.
SelectionOverlayView::SelectionOverlayView(const Rect& screenFrame, double scaleFactor, SelectionMode mode,
                                           std::vector<SelectableWindowInfo> windows,
                                           std::optional<FrozenDisplaySnapshot> snapshot, bool isFrozen,
                                           bool captureCursor, QString hintText, Callbacks callbacks)
    : m_screenFrame(screenFrame)
    , m_scaleFactor(std::max(scaleFactor, 1.0))
    , m_mode(mode)
    , m_windows(std::move(windows))
    , m_snapshot(std::move(snapshot))
    , m_isFrozen(isFrozen && m_snapshot.has_value())
    , m_captureCursor(captureCursor)
    , m_hintText(std::move(hintText))
    , m_callbacks(std::move(callbacks))
{
}

bool SelectionOverlayView::contains(Point p) const
{
    return Rect(0, 0, m_screenFrame.width(), m_screenFrame.height()).contains(p);
}

// Scales by the ratio of image size to screen size, not by the scale factor. With 1440 points and
// 2880 pixels, x = 700.3 gives 1400, and x = 1440 gives 2880, which is clamped to 2879. Without a
// snapshot the result is 0, 0.
std::pair<int, int> SelectionOverlayView::pixelCoordinate(Point p) const
{
    const double w = m_snapshot ? m_snapshot->image.width() : 0;
    const double h = m_snapshot ? m_snapshot->image.height() : 0;
    const double bw = std::max(m_screenFrame.width(), 1.0);
    const double bh = std::max(m_screenFrame.height(), 1.0);
    const int px = static_cast<int>(std::floor(p.x * w / bw));
    const int py = static_cast<int>(std::floor(h / bh * p.y));
    return {std::clamp(px, 0, std::max(static_cast<int>(w) - 1, 0)),
            std::clamp(py, 0, std::max(static_cast<int>(h) - 1, 0))};
}

void SelectionOverlayView::updateSampledPixelColor(Point p)
{
    // Cleared first, so a point off the panel leaves no colour from an earlier place.
    m_sampled.reset();
    if (!m_snapshot || m_snapshot->image.isNull() || !contains(p)) {
        return;
    }
    const auto [px, py] = pixelCoordinate(p);
    const QRgb rgb = m_snapshot->image.pixel(px, py);
    m_sampled = RGB{static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
                    static_cast<std::uint8_t>(qBlue(rgb))};
}

void SelectionOverlayView::updateHoveredWindow(Point p)
{
    const Point global = p + m_screenFrame.origin;
    m_hoveredWindow.reset();
    // The first window that contains the point wins, so the order of the list decides between
    // overlapping windows.
    for (const SelectableWindowInfo& w : m_windows) {
        if (w.frame.contains(global)) {
            m_hoveredWindow = w;
            return;
        }
    }
}

void SelectionOverlayView::clearDrag()
{
    m_dragStart.reset();
    m_selectionRect.reset();
}

bool SelectionOverlayView::mouseEntered(Point p)
{
    // The pointer enters the panel that was seeded where it is: nothing to draw again.
    if (m_isMouseInside && p == m_mouse) {
        return false;
    }
    m_isMouseInside = true;
    return mouseMoved(p);
}

bool SelectionOverlayView::mouseMoved(Point p)
{
    m_isMouseInside = true;
    m_mouse = p;
    updateSampledPixelColor(p);
    if (m_mode != SelectionMode::area) {
        updateHoveredWindow(p);
    }
    return true;
}

bool SelectionOverlayView::mouseExited()
{
    m_isMouseInside = false;
    // A drag that leaves the panel keeps its window, since mouseUp in scroll mode may still choose
    // it.
    if (!m_dragStart) {
        m_hoveredWindow.reset();
    }
    return true;
}

void SelectionOverlayView::seedMousePosition(Point global)
{
    const Point local(global.x - m_screenFrame.minX(), global.y - m_screenFrame.minY());
    // A pointer on another screen leaves this panel as it was.
    if (!contains(local)) {
        return;
    }
    m_isMouseInside = true;
    m_mouse = local;
    updateSampledPixelColor(local);
    if (m_mode == SelectionMode::window) {
        updateHoveredWindow(local);
    }
}

void SelectionOverlayView::mouseDown(Point p)
{
    m_mouse = p;
    // The controls are tested before the mode, so a press on one of them starts no drag and
    // selects no window.
    if (hits(m_hits.cancelPill, p)) {
        m_callbacks.cancel();
        return;
    }
    if (hits(m_hits.areaTab, p)) {
        m_callbacks.selectMode(SelectionMode::area);
        return;
    }
    if (hits(m_hits.windowTab, p)) {
        m_callbacks.selectMode(SelectionMode::window);
        return;
    }
    if (hits(m_hits.scrollTab, p)) {
        m_callbacks.selectMode(SelectionMode::scroll);
        return;
    }
    if (hits(m_hits.freezePill, p)) {
        m_callbacks.toggleFreeze();
        return;
    }
    if (hits(m_hits.cursorPill, p)) {
        m_callbacks.toggleCursor();
        return;
    }
    switch (m_mode) {
    case SelectionMode::window:
        updateHoveredWindow(p);
        if (m_hoveredWindow) {
            m_callbacks.selectWindow(m_hoveredWindow->id);
        }
        return;
    // Scroll mode allows both ways: the window is remembered in case the button is released
    // without much movement, and a drag starts as in area mode.
    case SelectionMode::scroll: updateHoveredWindow(p); [[fallthrough]];
    case SelectionMode::area:
        m_dragStart = p;
        m_selectionRect = Rect(p.x, p.y, 0, 0);
        return;
    }
}

bool SelectionOverlayView::mouseDragged(Point p, Modifiers modifiers)
{
    if (m_mode == SelectionMode::window || !m_dragStart) {
        return false;
    }
    m_mouse = p;
    updateSampledPixelColor(p);
    // While Space is held the rectangle moves by the step since the last point. The start moves
    // with it, so that after Space is released the resizing goes on from the new place instead of
    // jumping back.
    if (m_isMovingSelection && m_lastSpaceDragPoint && m_selectionRect) {
        const double dx = p.x - m_lastSpaceDragPoint->x;
        const double dy = p.y - m_lastSpaceDragPoint->y;
        m_selectionRect = m_selectionRect->offsetBy(dx, dy);
        m_dragStart = Point(m_dragStart->x + dx, m_dragStart->y + dy);
        m_lastSpaceDragPoint = p;
        return true;
    }
    double dx = p.x - m_dragStart->x;
    double dy = p.y - m_dragStart->y;
    if (modifiers.shift) {
        // Shift makes a square of the longer side and keeps the directions: 30, -50 becomes 50,
        // -50.
        const double side = std::max(std::abs(dx), std::abs(dy));
        dx = dx < 0 ? -side : side;
        dy = dy < 0 ? -side : side;
    }
    const Point s = *m_dragStart;
    if (modifiers.option) {
        // With Option the start is the centre: from 100, 100 a drag of 30, 20 gives a rectangle at
        // 70, 80 of size 60 by 40.
        m_selectionRect = Rect(s.x - std::abs(dx), s.y - std::abs(dy), 2 * std::abs(dx), 2 * std::abs(dy));
    } else {
        m_selectionRect = Rect(std::min(s.x, s.x + dx), std::min(s.y, s.y + dy), std::abs(dx), std::abs(dy));
    }
    return true;
}

Rect SelectionOverlayView::selectionOnScreen() const
{
    if (!m_selectionRect)
        return Rect();
    // Only the result is cut to the screen; the stored rectangle keeps its full size, so a
    // selection moved past the edge and back is whole again.
    return m_selectionRect->standardized().intersected(Rect(0, 0, size().width, size().height));
}

void SelectionOverlayView::mouseUp()
{
    if (m_mode == SelectionMode::window) {
        return;
    }
    m_isMovingSelection = false;
    m_lastSpaceDragPoint.reset();
    // There is no rectangle when the press went to a control.
    if (!m_selectionRect) {
        clearDrag();
        return;
    }
    const Rect r = selectionOnScreen();
    const Rect global = r.offsetBy(m_screenFrame.minX(), m_screenFrame.minY());
    const double w = r.width();
    const double h = r.height();
    if (m_mode == SelectionMode::area) {
        if (w >= 6 && h >= 6) {
            // The snapshot goes along only while frozen; a live selection passes none.
            m_callbacks.selectArea(global, m_isFrozen ? m_snapshot : std::nullopt);
            return;
        }
    } else if (w >= 40 && h >= 80) {
        m_callbacks.selectScrollArea(global);
        // The last case in scroll mode treats a drag under 10 by 10 as a click on the hovered
        // window, if that is at least 60 by 100. A size in between, such as 300 by 50, chooses
        // nothing and is cleared below.
        return;
    } else if (w < 10 && h < 10 && m_hoveredWindow && m_hoveredWindow->frame.width() >= 60
               && m_hoveredWindow->frame.height() >= 100) {
        m_callbacks.selectScrollArea(m_hoveredWindow->frame);
        return;
    }
    clearDrag();
}

void SelectionOverlayView::rightMouseDown()
{
    m_callbacks.cancel();
}

// Returns true for the keys it knows even where the mode gives them nothing to do, and false for
// the rest.
bool SelectionOverlayView::keyDown(Qt::Key key)
{
    switch (key) {
    case Qt::Key_S: m_callbacks.selectMode(SelectionMode::scroll); return true;
    case Qt::Key_F:
        if (m_mode == SelectionMode::area) {
            m_callbacks.toggleFreeze();
        }
        return true;
    case Qt::Key_C:
        if (m_mode == SelectionMode::area && m_sampled) {
            const QString hex = QStringLiteral("#%1%2%3")
                                    .arg(m_sampled->r, 2, 16, QLatin1Char('0'))
                                    .arg(m_sampled->g, 2, 16, QLatin1Char('0'))
                                    .arg(m_sampled->b, 2, 16, QLatin1Char('0'))
                                    .toUpper();
            if (m_callbacks.writeHexToClipboard) {
                m_callbacks.writeHexToClipboard(hex);
            }
            m_callbacks.copyHexColor(hex, m_sampled->r / 255.0, m_sampled->g / 255.0, m_sampled->b / 255.0);
        }
        return true;
    case Qt::Key_M:
        if (m_mode != SelectionMode::scroll) {
            m_callbacks.toggleCursor();
        }
        return true;
    case Qt::Key_Tab: m_callbacks.toggleMode(); return true;
    case Qt::Key_Space:
        if (m_mode != SelectionMode::window && m_selectionRect) {
            m_isMovingSelection = true;
            // Moving starts from the last pointer position. Repeated key events during a drag
            // change nothing, as mouseDragged has already brought both points to the same place.
            m_lastSpaceDragPoint = m_mouse;
        }
        return true;
    case Qt::Key_Escape: m_callbacks.cancel(); return true;
    default: return false;
    }
}

bool SelectionOverlayView::keyUp(Qt::Key key)
{
    if (key != Qt::Key_Space) {
        return false;
    }
    m_isMovingSelection = false;
    m_lastSpaceDragPoint.reset();
    return true;
}

void SelectionOverlayView::setMode(SelectionMode mode)
{
    m_mode = mode;
    clearDrag();
    // A switch by key or click brings no pointer movement, so the window is looked up again at the
    // last known point.
    updateHoveredWindow(m_mouse);
}

} // namespace quillora
