#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

namespace quillora {

// Where a window of ours stands on its screen: its size and minimum shrunk to the screen's
// available area (panels left out) with room for the window manager's frame, and the frame
// inside that area. A window with more content than its screen holds then shows its title bar
// and scrolls inside instead of opening past the screen's edges (a 2x laptop screen, a large
// interface scale).
struct ScreenFit {
    QSize minimum;
    QSize size;
    // The frame's top-left (what a window's move() sets), centring the frame on the area.
    QPoint framePosition;

    // The frame assumed until the window manager has drawn its own.
    static constexpr QMargins frameAllowance{8, 40, 8, 8};

    static ScreenFit forArea(const QRect& available, QSize wanted, QSize minimum, const QMargins& frame);
    // The top-left that moves a frame inside the area, the least way; the top-left corner wins
    // where the frame is larger than the area.
    static QPoint insideArea(const QRect& available, const QRect& frame);

    // The available area of the window's screen, else the primary screen's; empty without either.
    static QRect availableArea(const QWidget& window);
    // The window manager's frame around the window once drawn, else the allowance.
    static QMargins frameMargins(const QWidget& window);
    // Sizes the window as wanted within its screen and centres it there.
    static void apply(QWidget& window, QSize wanted, QSize minimum);
    // Resizes a shown window to that size within its screen and moves it in where it sticks out.
    static void grow(QWidget& window, QSize wanted);
    // That minimum, shrunk to what the window's screen holds.
    static QSize fittingMinimum(const QWidget& window, QSize minimum);
};

// Keeps every titled window of the application inside its screen: dialogs that size themselves
// (file and message dialogs) as well as ours, when shown and once the window manager has drawn
// the frame (its title bar may be taller than assumed). Panels, menus and frameless windows
// place themselves and are left alone.
class ScreenFitFilter final : public QObject {
    Q_OBJECT

public:
    // Installs one filter on the application.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace quillora
