/*
 * Feeds one display's selection overlay: Qt paint, pointer and key events arrive here and are
 * passed to the SelectionOverlayView that the panel owns, and most handlers then ask for a
 * repaint. Positions are converted to Point, keys to key codes. The view can be released while the
 * panel lives on, so each event handler first returns when there is none. setView puts a new view
 * in place and makes the panel take the pointer again.
 */
#include "Capture/Panels/OverlayPanel.h"

#include "Capture/Selection/SelectionOverlayPainter.h"
#include "Platform/KeyCodeTable.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace quillora {

OverlayPanel::OverlayPanel(const DisplayInfo& display, std::unique_ptr<SelectionOverlayView> view, bool compositing)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
    , m_display(display)
    , m_view(std::move(view))
    , m_compositing(compositing)
{
    setAttribute(Qt::WA_TranslucentBackground, compositing);
    // The painter covers every pixel itself; a background fill first would double the work.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Showing the panel must not take activation from the window the user was in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Without tracking, Qt reports moves only while a button is held, and the view's mouseMoved
    // would never be called.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(display.logicalGeometry());
}

void OverlayPanel::setView(std::unique_ptr<SelectionOverlayView> view)
{
    m_view = std::move(view);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    update();
}

void OverlayPanel::releaseView()
{
    if (m_view == nullptr) {
        return;
    }
    // The view may be running one of its own handlers when it is released, so it must outlive this
    // call. m_view is empty at once, while the queued functor keeps the object until the event
    // loop gets to it. The pointer is shared because the functor may be copied.
    std::shared_ptr<SelectionOverlayView> doomed(std::move(m_view));
    QMetaObject::invokeMethod(
        this, [doomed] {}, Qt::QueuedConnection);
}

bool OverlayPanel::grabKeyboardNow()
{
    QWindow* window = windowHandle();
    // There is no QWindow until the native window exists, so a call before that reports false and
    // can be repeated.
    if (window == nullptr || !window->setKeyboardGrabEnabled(true)) {
        return false;
    }
    grabKeyboard();
    return true;
}

void OverlayPanel::paintEvent(QPaintEvent*)
{
    if (m_view == nullptr) {
        return;
    }
    QPainter painter(this);
    SelectionOverlayPainter::paint(painter, *m_view, m_compositing);
    painter.end();
    // Runs after the painter has ended. The callback is moved out and cleared first, so it fires
    // once even if it causes another paint.
    if (m_onFirstPaint) {
        auto callback = std::move(m_onFirstPaint);
        m_onFirstPaint = nullptr;
        callback();
    }
}

void OverlayPanel::enterEvent(QEnterEvent* event)
{
    if (m_view == nullptr) {
        return;
    }
    if (m_view->mouseEntered(Point::fromQt(event->position()))) {
        update();
    }
    if (m_onPointerArrived) {
        m_onPointerArrived(*this);
    }
}

void OverlayPanel::leaveEvent(QEvent*)
{
    if (m_view == nullptr) {
        return;
    }
    if (m_view->mouseExited()) {
        update();
    }
}

void OverlayPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_view == nullptr) {
        return;
    }
    const Point p = Point::fromQt(event->position());
    // A move event has no button of its own, so buttons() tells a drag from a hover.
    if (event->buttons() & Qt::LeftButton) {
        const Qt::KeyboardModifiers m = event->modifiers();
        m_view->mouseDragged(p, {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::AltModifier)});
    } else {
        m_view->mouseMoved(p);
    }
    update();
}

void OverlayPanel::mousePressEvent(QMouseEvent* event)
{
    if (m_view == nullptr) {
        return;
    }
    if (m_onPointerArrived) {
        m_onPointerArrived(*this);
    }
    if (event->button() == Qt::RightButton) {
        m_view->rightMouseDown();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_view->mouseDown(Point::fromQt(event->position()));
        update();
    }
}

void OverlayPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_view == nullptr) {
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_view->mouseUp();
        update();
    }
}

void OverlayPanel::keyPressEvent(QKeyEvent* event)
{
    if (m_view == nullptr) {
        return;
    }
    // Key positions, so the letters work under any layout.
    const std::optional<std::uint32_t> code = KeyCodeTable::keyCodeFromEvent(*event);
    // Of the auto-repeated presses only Space reaches the view; other keys count once however long
    // they are held.
    if (code && (event->isAutoRepeat() ? *code == SelectionOverlayView::keySpace : true) && m_view->keyDown(*code)) {
        update();
        return;
    }
    // A repeat the view did not take ends here and is not handed on to QWidget.
    if (code && event->isAutoRepeat()) {
        return;
    }
    QWidget::keyPressEvent(event);
}

void OverlayPanel::keyReleaseEvent(QKeyEvent* event)
{
    if (m_view == nullptr) {
        return;
    }
    const std::optional<std::uint32_t> code = KeyCodeTable::keyCodeFromEvent(*event);
    // Some platforms send a release with each repeat; only the real one may end a held key.
    if (code && !event->isAutoRepeat() && m_view->keyUp(*code)) {
        update();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

} // namespace quillora
