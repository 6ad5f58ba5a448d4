#pragma once

#include "Support/Expected.h"

#include <Qt>

#include <functional>
#include <memory>

namespace quillora {

// Watches the user's own wheel and key presses in every program during a scrolling capture
// (to switch auto-scrolling to manual, and for the finishing keys). The program's own synthetic
// input is never reported. Callbacks come on the main thread.
class InputMonitor {
public:
    enum class Wheel { up, down, left, right };
    using WheelCallback = std::function<void(Wheel)>;
    // Keys by position, named as GlobalKeyGrabber names them; keys the program does not know
    // are not reported.
    using KeyCallback = std::function<void(Qt::Key key)>;

    virtual ~InputMonitor() = default;

    [[nodiscard]] virtual Expected<void> start() = 0;
    // Harmless when not started.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    void setWheelCallback(WheelCallback callback) { m_wheel = std::move(callback); }
    void setKeyCallback(KeyCallback callback) { m_key = std::move(callback); }

protected:
    void reportWheel(Wheel wheel) const
    {
        if (m_wheel)
            m_wheel(wheel);
    }
    void reportKey(Qt::Key key) const
    {
        if (m_key)
            m_key(key);
    }

private:
    WheelCallback m_wheel;
    KeyCallback m_key;
};

} // namespace quillora
