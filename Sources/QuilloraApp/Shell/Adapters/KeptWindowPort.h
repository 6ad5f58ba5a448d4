#pragma once

#include "Shell/Ports/WindowPort.h"

#include <functional>
#include <optional>

namespace quillora {

// The shell's port over a controller of one kept window (settings, onboarding): every call goes
// to the controller, which knows nothing of the shell.
template <class Port, class Controller>
class KeptWindowPort : public Port {
public:
    explicit KeptWindowPort(Controller& controller) : m_controller(controller) {}

    void show() override { m_controller.show(); }
    void raise() override { m_controller.raise(); }
    bool exists() const override { return m_controller.exists(); }
    bool isVisible() const override { return m_controller.isVisible(); }
    std::optional<QRect> frame() const override { return m_controller.frame(); }
    std::optional<QRect> screenAvailableGeometry() const override { return m_controller.screenAvailableGeometry(); }
    void move(const QPoint& topLeft) override { m_controller.move(topLeft); }
    void retitle() override { m_controller.retitle(); }
    void setOnVisibilityChanged(std::function<void(bool)> callback) override
    {
        m_controller.setOnVisibilityChanged(std::move(callback));
    }

protected:
    Controller& m_controller;
};

} // namespace quillora
