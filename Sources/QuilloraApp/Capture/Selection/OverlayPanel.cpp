#include "Capture/Selection/OverlayPanel.h"

#include "Capture/Selection/SelectionOverlayPainter.h"
#include "Platform/KeyPositions.h"

#include <QAccessible>
#include <QBackingStore>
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
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(display.qtFrame());
}

bool OverlayPanel::event(QEvent* event)
{
    // A widget repaints itself whole when its window is activated or deactivated (for palettes
    // whose groups differ): the painter reads no palette, and the panel has no children to tell.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        return true;
    }
    return QWidget::event(event);
}

void OverlayPanel::focusInEvent(QFocusEvent*)
{
    // Nothing shows the focus: the whole-widget repaint QWidget makes for it is skipped.
}

void OverlayPanel::focusOutEvent(QFocusEvent*) {}

void OverlayPanel::setView(std::unique_ptr<SelectionOverlayView> view)
{
    m_view = std::move(view);
    m_moving = QRegion();
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // A kept panel is hidden here: showing it paints it whole, once. One still up is repainted.
    if (isVisible()) {
        update();
    }
}

void OverlayPanel::repaintMoved()
{
    // An outcome lets go of the view from inside its own event.
    if (m_view == nullptr) {
        return;
    }
    const QRegion now = SelectionOverlayPainter::movingArea(*m_view);
    update(m_moving.united(now));
    m_moving = now;
}

void OverlayPanel::prepare()
{
    static_cast<void>(winId());
    // The process's first shown widget starts the accessibility bridge (its plugins, a session
    // bus connection, the accessibility bus's address), and a window's first cursor loads the
    // cursor theme: together some 20 ms that the first hot key would wait out.
    static_cast<void>(QAccessible::isActive());
    if (QWindow* window = windowHandle()) {
        window->setCursor(cursor());
    }
    QBackingStore* store = backingStore();
    if (store == nullptr || m_view == nullptr) {
        return;
    }
    // The size the first paint will ask for, so that the store keeps what is made here.
    store->resize(size());
    const QRegion all(rect());
    store->beginPaint(all);
    QPainter painter(store->paintDevice());
    SelectionOverlayPainter::paint(painter, *m_view, m_compositing);
    painter.end();
    store->endPaint();
}

void OverlayPanel::releaseView()
{
    if (m_view == nullptr) {
        return;
    }
    std::shared_ptr<SelectionOverlayView> doomed(std::move(m_view));
    QMetaObject::invokeMethod(
        this, [doomed] {}, Qt::QueuedConnection);
}

bool OverlayPanel::grabKeyboardNow()
{
    QWindow* window = windowHandle();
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
    // What is on the screen now follows the view as it is.
    m_moving = SelectionOverlayPainter::movingArea(*m_view);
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
        repaintMoved();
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
        repaintMoved();
    }
}

void OverlayPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_view == nullptr) {
        return;
    }
    const Point p = Point::fromQt(event->position());
    if (event->buttons() & Qt::LeftButton) {
        const Qt::KeyboardModifiers m = event->modifiers();
        m_view->mouseDragged(p, {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::AltModifier)});
    } else {
        m_view->mouseMoved(p);
    }
    repaintMoved();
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
        repaintMoved();
    }
}

void OverlayPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_view == nullptr) {
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_view->mouseUp();
        repaintMoved();
    }
}

void OverlayPanel::keyPressEvent(QKeyEvent* event)
{
    if (m_view == nullptr) {
        return;
    }
    // By the key's position, so the letters work under any layout.
    const std::optional<Qt::Key> key = KeyPositions::qtKeyFromEvent(*event);
    if (key && (event->isAutoRepeat() ? *key == Qt::Key_Space : true) && m_view->keyDown(*key)) {
        update();
        return;
    }
    if (key && event->isAutoRepeat()) {
        return;
    }
    QWidget::keyPressEvent(event);
}

void OverlayPanel::keyReleaseEvent(QKeyEvent* event)
{
    if (m_view == nullptr) {
        return;
    }
    const std::optional<Qt::Key> key = KeyPositions::qtKeyFromEvent(*event);
    if (key && !event->isAutoRepeat() && m_view->keyUp(*key)) {
        update();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

} // namespace quillora
