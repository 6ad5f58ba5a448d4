#include "Platform/Qt/QtDisplaySource.h"

#include "Platform/DesktopWindows.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace quillora {

std::vector<DisplayInfo> QtDisplaySource::displays() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<DisplayInfo> result;
    // The primary screen first, as panels fall back to it.
    QScreen* primary = QGuiApplication::primaryScreen();
    for (int i = 0; i < screens.size(); ++i) {
        QScreen* s = screens[i];
        const double dpr = s->devicePixelRatio() > 0 ? s->devicePixelRatio() : 1.0;
        DisplayInfo d;
        d.displayID = static_cast<std::uint32_t>(i + 1);
        d.frame = Rect::fromQt(s->geometry());
        d.visibleFrame = Rect::fromQt(s->availableGeometry());
        // Qt keeps a screen's top-left in device pixels and scales only its size.
        d.deviceFrame = QRect(s->geometry().topLeft(), (QSizeF(s->geometry().size()) * dpr).toSize());
        d.scaleFactor = dpr;
        if (s == primary) {
            result.insert(result.begin(), d);
        } else {
            result.push_back(d);
        }
    }
    return result;
}

std::optional<Point> QtDisplaySource::mouseLocation() const
{
    if (QGuiApplication::screens().isEmpty()) {
        return std::nullopt;
    }
    // Wayland tells clients nothing of the pointer outside their windows; sway tells the output
    // that has the focus.
    const QPoint p = m_desktop ? m_desktop->pointer(QCursor::pos()) : QCursor::pos();
    return Point(p.x(), p.y());
}

bool QtDisplaySource::knowsPointer() const
{
    return QGuiApplication::platformName() != QLatin1String("wayland");
}

} // namespace quillora
