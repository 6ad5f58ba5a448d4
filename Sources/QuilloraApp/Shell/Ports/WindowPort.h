#pragma once

#include <QRect>

#include <functional>
#include <optional>

namespace quillora {

// One of the shell's own windows (onboarding, settings), as the window coordination sees it.
class WindowPort {
public:
    virtual ~WindowPort() = default;

    // Makes the window on first use, shows it and brings it forward.
    virtual void show() = 0;
    virtual void raise() = 0;
    virtual bool exists() const = 0;
    virtual bool isVisible() const = 0;
    // The frame in global coordinates, and the available area of its screen.
    virtual std::optional<QRect> frame() const = 0;
    virtual std::optional<QRect> screenAvailableGeometry() const = 0;
    virtual void move(const QPoint& topLeft) = 0;
    virtual void retitle() = 0;

    virtual void setOnVisibilityChanged(std::function<void(bool)> callback) = 0;
};

} // namespace quillora
