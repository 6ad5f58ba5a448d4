#include "Platform/Qt/QtOwnWindowHider.h"

#include "Platform/DesktopWindows.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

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

// Whether hide() takes the widget off the screen: shown, listed and meeting the rectangle.
bool coversTheGrab(QWidget* w, const std::set<std::uint32_t>& windowIDs, const QRect& nativeRect)
{
    return w->isVisible() && w->testAttribute(Qt::WA_WState_Created)
           && windowIDs.contains(static_cast<std::uint32_t>(w->winId())) && nativeFrame(w).intersects(nativeRect);
}

// A panel as large as this is not painted again to tell whether the screen shows it (the
// selection overlay covers a whole screen); small ones (cards, toasts) take a millisecond or two.
constexpr qint64 largestFacePixels = 512 * 512;

// What the widget paints, in device pixels at the frame's size; null when it does not fit it,
// or when a compositor blends it with what lies under it, so that its own pixels are nowhere on
// the screen.
QImage faceOf(QWidget* w, const QRect& frame)
{
    if (qint64(frame.width()) * frame.height() > largestFacePixels || w->testAttribute(Qt::WA_TranslucentBackground)) {
        return {};
    }
    QImage face = w->grab().toImage();
    if (face.size() != frame.size()) {
        return {};
    }
    return face.convertToFormat(QImage::Format_RGB32);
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
        m_desktop.sync();
    }
    return static_cast<int>(m_hidden.size());
}

std::optional<std::vector<OwnWindowHider::Frame>> QtOwnWindowHider::framesOf(const std::set<std::uint32_t>& windowIDs,
                                                                             const QRect& nativeRect) const
{
    // Wayland gives a client no word of where its windows stand.
    if (!m_desktop.knowsWindowFrames()) {
        return std::nullopt;
    }
    std::vector<Frame> frames;
    std::set<std::uint32_t> leaving;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (coversTheGrab(w, windowIDs, nativeRect)) {
            leaving.insert(static_cast<std::uint32_t>(w->winId()));
        }
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (coversTheGrab(w, windowIDs, nativeRect)) {
            // The widget's own geometry can lag behind a panel placed straight through the server.
            const std::optional<QRect> frame = m_desktop.windowFrame(static_cast<std::uint32_t>(w->winId()));
            if (!frame) {
                return std::nullopt;
            }
            // Where nothing is waited for, the face is not needed.
            const bool alone = m_desktop.onlyRootBeneath(*frame, leaving);
            frames.push_back({*frame, alone ? QImage() : faceOf(w, *frame), alone});
        }
    }
    return frames;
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
