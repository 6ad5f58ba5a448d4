/*
 * Works out sizes and positions that keep a window and its frame within a screen's available area,
 * and applies them. The calculations in forArea and insideArea take plain rectangles, while the
 * functions that take a window first look up its screen and frame margins. The event filter
 * applies the same limits to titled windows on show and once more when the real frame appears,
 * with a dynamic property on each widget recording that the second check is due.
 */
#include "Widgets/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace quillora {

namespace {

// The size left for the window's contents once the frame is taken off, at least 1 by 1 so that a
// tiny area gives no negative size. An area of 1920x1040 with margins 8, 40, 8, 8 leaves 1904x992.
QSize roomInside(const QRect& available, const QMargins& frame)
{
    return QSize(std::max(available.width() - frame.left() - frame.right(), 1),
                 std::max(available.height() - frame.top() - frame.bottom(), 1));
}

bool titled(const QWidget& widget)
{
    if (!widget.isWindow())
        return false;
    const Qt::WindowType type = widget.windowType();
    // Compared as a whole type, because popups, tool windows and tooltips also contain the
    // Qt::Window bit.
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    return !widget.windowFlags().testAnyFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
}

// Shrinks and moves the window where it would stand outside its screen; a window that fits is
// left where it is, so a window the user placed stays put.
void keepInside(QWidget& window)
{
    const QRect available = ScreenFit::availableArea(window);
    if (available.isEmpty())
        return;
    const QMargins frame = ScreenFit::frameMargins(window);
    const QSize room = roomInside(available, frame);
    // The minimum has to shrink first, since Qt does not resize a widget below its minimum.
    if (window.minimumWidth() > room.width() || window.minimumHeight() > room.height())
        window.setMinimumSize(window.minimumSize().boundedTo(room));
    if (window.width() > room.width() || window.height() > room.height())
        window.resize(window.size().boundedTo(room));
    // For a window, pos() is the frame's corner but size() leaves the frame out, so the margins
    // are added to get the outer rectangle.
    const QRect frameRect = QRect(window.pos(), window.size().grownBy(frame));
    const QPoint inside = ScreenFit::insideArea(available, frameRect);
    if (inside != frameRect.topLeft())
        window.move(inside);
}

} // namespace

ScreenFit ScreenFit::forArea(const QRect& available, QSize wanted, QSize minimum, const QMargins& frame)
{
    const QSize room = roomInside(available, frame);
    ScreenFit fit;
    fit.minimum = minimum.boundedTo(room);
    // The minimum wins over a smaller wanted size, and as it is already bounded by the room the
    // result still fits.
    fit.size = wanted.boundedTo(room).expandedTo(fit.minimum);
    const QSize outer = fit.size.grownBy(frame);
    // A window of 800x600 with margins 8, 40, 8, 8 has an outer size of 816x648, which in a
    // 1920x1040 area is offset by 552 and 196. The limit of 0 keeps the top-left corner inside
    // when the frame is larger than the area.
    fit.framePosition = available.topLeft()
                        + QPoint(std::max((available.width() - outer.width()) / 2, 0),
                                 std::max((available.height() - outer.height()) / 2, 0));
    return fit;
}

QPoint ScreenFit::insideArea(const QRect& available, const QRect& frame)
{
    // QRect::right() is one less than x plus width, hence the + 1. In an area from 0 to 1920, a
    // frame 800 wide at 1500 moves to 1120; one 2000 wide would go to -80, which the outer max
    // raises to 0.
    const int x = std::max(std::min(frame.x(), available.right() + 1 - frame.width()), available.x());
    const int y = std::max(std::min(frame.y(), available.bottom() + 1 - frame.height()), available.y());
    return {x, y};
}

QRect ScreenFit::availableArea(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins ScreenFit::frameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    if (frame == inner)
        return frameAllowance;
    // right() and bottom() are inclusive in both rectangles, so their differences need no
    // correction.
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

void ScreenFit::apply(QWidget& window, QSize wanted, QSize minimum)
{
    const QRect available = availableArea(window);
    // Without a known area there is nothing to fit to, so the sizes are set as asked and the
    // position is left alone.
    if (available.isEmpty()) {
        window.setMinimumSize(minimum);
        window.resize(wanted);
        return;
    }
    const ScreenFit fit = forArea(available, wanted, minimum, frameMargins(window));
    window.setMinimumSize(fit.minimum);
    window.resize(fit.size);
    window.move(fit.framePosition);
}

void ScreenFit::grow(QWidget& window, QSize wanted)
{
    const QRect available = availableArea(window);
    if (available.isEmpty()) {
        window.resize(wanted);
        return;
    }
    const QMargins frame = frameMargins(window);
    // The window's minimum may still be larger than the room here; keepInside then shrinks both
    // the minimum and the size.
    window.resize(wanted.boundedTo(roomInside(available, frame)).expandedTo(window.minimumSize()));
    keepInside(window);
}

QSize ScreenFit::fittingMinimum(const QWidget& window, QSize minimum)
{
    const QRect available = availableArea(window);
    return available.isEmpty() ? minimum : minimum.boundedTo(roomInside(available, frameMargins(window)));
}

void ScreenFitFilter::install()
{
    // The initialiser of the static runs once, so repeated calls add no second filter. The
    // application must exist by the first call, and as the parent it owns the filter.
    static ScreenFitFilter* filter = [] {
        auto* made = new ScreenFitFilter(qApp);
        qApp->installEventFilter(made);
        return made;
    }();
    (void)filter;
}

bool ScreenFitFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Checked when shown and again once the window manager has put its frame around the window
    // (the first move or resize that brings frame margins); later moves are the user's.
    constexpr const char* awaitingFrame = "quilloraAwaitingFrame";
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !titled(*widget))
        return QObject::eventFilter(watched, event);
    if (type == QEvent::Show) {
        widget->setProperty(awaitingFrame, true);
        keepInside(*widget);
    } else if (widget->property(awaitingFrame).toBool() && widget->frameGeometry() != widget->geometry()) {
        // Cleared before keepInside, whose own move or resize can bring further events back into
        // this filter.
        widget->setProperty(awaitingFrame, false);
        keepInside(*widget);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillora
