#pragma once

#include "Platform/WindowActivation.h"
#include "Widgets/HidingWindow.h"
#include "Widgets/WindowGeometry.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace quillora {

// What every window port over one window, made on first show and then kept, does the same way:
// where it is, moving and raising it, and telling the shell when it comes and goes. The window
// itself, showing and titling it are the controller's.
template <class Port>
class KeptWindowPort : public Port {
public:
    void raise() override
    {
        if (isVisible())
            WindowActivation::bringToFront(*m_window);
    }
    bool exists() const override { return m_window != nullptr; }
    bool isVisible() const override { return m_window && m_window->isVisible(); }
    std::optional<QRect> frame() const override { return WindowGeometry::frameOf(m_window); }
    std::optional<QRect> screenAvailableGeometry() const override { return WindowGeometry::availableAreaOf(m_window); }
    void move(const QPoint& topLeft) override
    {
        if (m_window)
            m_window->move(topLeft);
    }
    void setOnVisibilityChanged(std::function<void(bool)> callback) override
    {
        m_onVisibilityChanged = std::move(callback);
    }

    HidingWindow* window() const { return m_window; }

protected:
    void reportVisibility(bool visible)
    {
        if (m_onVisibilityChanged)
            m_onVisibilityChanged(visible);
    }

    QPointer<HidingWindow> m_window;

private:
    std::function<void(bool)> m_onVisibilityChanged;
};

} // namespace quillora
