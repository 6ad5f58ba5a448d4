#pragma once

#include "Widgets/HidingWindow.h"
#include "Widgets/WindowActivation.h"
#include "Widgets/WindowGeometry.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace quillora {

// What every controller of one window, made on first show and then kept, does the same way:
// where it is, moving and raising it, and telling whoever listens when it comes and goes. The
// window itself, showing and titling it are the controller's.
class KeptWindow {
public:
    void raise()
    {
        if (isVisible())
            WindowActivation::bringToFront(m_desktop, *m_window);
    }
    bool exists() const { return m_window != nullptr; }
    bool isVisible() const { return m_window && m_window->isVisible(); }
    std::optional<QRect> frame() const { return WindowGeometry::frameOf(m_window); }
    std::optional<QRect> screenAvailableGeometry() const { return WindowGeometry::availableAreaOf(m_window); }
    void move(const QPoint& topLeft)
    {
        if (m_window)
            m_window->move(topLeft);
    }
    void setOnVisibilityChanged(std::function<void(bool)> callback) { m_onVisibilityChanged = std::move(callback); }

    HidingWindow* window() const { return m_window; }

protected:
    // `desktop`, the session's window manager, brings the window to the front; it outlives this.
    explicit KeptWindow(DesktopWindows& desktop) : m_desktop(desktop) {}

    void reportVisibility(bool visible)
    {
        if (m_onVisibilityChanged)
            m_onVisibilityChanged(visible);
    }

    QPointer<HidingWindow> m_window;

private:
    DesktopWindows& m_desktop;
    std::function<void(bool)> m_onVisibilityChanged;
};

} // namespace quillora
