#include "Platform/OwnWindowHider.h"

#include "Platform/X11/X11Connection.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace quillora {

namespace {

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

} // namespace

int QtOwnWindowHider::hide(const std::set<std::uint32_t>& windowIDs, const QRect& nativeRect)
{
    m_hidden.clear();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->testAttribute(Qt::WA_WState_Created)) {
            continue;
        }
        const auto id = static_cast<std::uint32_t>(w->winId());
        if (windowIDs.contains(id) && nativeFrame(w).intersects(nativeRect)) {
            w->hide();
            m_hidden.insert(id);
        }
    }
    if (!m_hidden.empty()) {
        syncWithServer();
    }
    return static_cast<int>(m_hidden.size());
}

void QtOwnWindowHider::restore()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->testAttribute(Qt::WA_WState_Created) && m_hidden.contains(static_cast<std::uint32_t>(w->winId()))) {
            w->setAttribute(Qt::WA_ShowWithoutActivating);
            w->show();
        }
    }
    m_hidden.clear();
}

} // namespace quillora
