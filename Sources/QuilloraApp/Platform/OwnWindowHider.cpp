/*
 * Takes this process's own windows off the screen before a grab and puts them back after it.
 * hide() and framesOf() pick windows with the same test, so the frames told are those of the
 * windows hide() would take. The ids stored by hide() are what restore() looks for, so restore()
 * has to run before another hide() replaces them.
 */
#include "Platform/OwnWindowHider.h"

#include "Platform/X11/X11Connection.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace quillora {

namespace {

// The screen's origin is kept and only the offset and size are scaled: at ratio 2 on a screen
// starting at (1920, 0), a 300x200 window at (2020, 100) becomes 600x400 at (2120, 200).
QRect nativeFrame(const QWidget* w)
{
    const QScreen* screen = w->screen();
    const QRect g = w->frameGeometry();
    if (screen == nullptr) {
        return g;
    }
    const double dpr = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    const QPointF offset = QPointF(g.topLeft() - origin) * dpr;
    return QRect(origin + offset.toPoint(), (QSizeF(g.size()) * dpr).toSize());
}

void syncWithServer()
{
    if (xcb_connection_t* c = X11Connection::application()) {
        xcb_flush(c);
        // A round trip: every request sent before it has been carried out.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
}

// Where the server has the window, in root pixels: the widget's own geometry can lag behind a
// panel placed straight through the server.
std::optional<QRect> serverFrame(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (geometry == nullptr) {
        return std::nullopt;
    }
    // The geometry reply counts x and y from the parent, which may be a window manager's frame, so
    // the window's own (0, 0) is translated to the root instead.
    xcb_translate_coordinates_reply_t* origin =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), nullptr);
    std::optional<QRect> frame;
    if (origin != nullptr) {
        frame = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }
    std::free(origin);
    std::free(geometry);
    return frame;
}

// Whether hide() takes the widget off the screen: shown, listed and meeting the rectangle.
bool coversTheGrab(QWidget* w, const std::set<std::uint32_t>& windowIDs, const QRect& nativeRect)
{
    // The order matters: winId() would create a native window for a widget that has none, so the
    // created check comes before it.
    return w->isVisible() && w->testAttribute(Qt::WA_WState_Created)
           && windowIDs.contains(static_cast<std::uint32_t>(w->winId())) && nativeFrame(w).intersects(nativeRect);
}

} // namespace

int QtOwnWindowHider::hide(const std::set<std::uint32_t>& windowIDs, const QRect& nativeRect)
{
    m_hidden.clear();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (coversTheGrab(w, windowIDs, nativeRect)) {
            w->hide();
            m_hidden.insert(static_cast<std::uint32_t>(w->winId()));
        }
    }
    if (!m_hidden.empty()) {
        syncWithServer();
    }
    return static_cast<int>(m_hidden.size());
}

std::optional<std::vector<QRect>> QtOwnWindowHider::framesOf(const std::set<std::uint32_t>& windowIDs,
                                                             const QRect& nativeRect) const
{
    // Wayland gives a client no word of where its windows stand.
    xcb_connection_t* c = X11Connection::application();
    if (c == nullptr) {
        return std::nullopt;
    }
    std::vector<QRect> frames;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (coversTheGrab(w, windowIDs, nativeRect)) {
            const std::optional<QRect> frame = serverFrame(c, static_cast<xcb_window_t>(w->winId()));
            // One window without a frame voids the whole answer, since a partial list would pass
            // for a complete one; an empty list means that no window covers the rectangle.
            if (!frame) {
                return std::nullopt;
            }
            frames.push_back(*frame);
        }
    }
    return frames;
}

void QtOwnWindowHider::restore()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Matching by id over the current widgets passes over those destroyed since hide().
        if (w->testAttribute(Qt::WA_WState_Created) && m_hidden.contains(static_cast<std::uint32_t>(w->winId()))) {
            w->setAttribute(Qt::WA_ShowWithoutActivating);
            w->show();
        }
    }
    m_hidden.clear();
}

} // namespace quillora
