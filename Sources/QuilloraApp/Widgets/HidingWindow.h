#pragma once

#include "Preferences/LookEvents.h"

#include <QWidget>

#include <functional>

namespace quillora {

// A top-level window that hides instead of closing, so it can be shown again as it was. It
// reports a close (title-bar button, Alt+F4) before hiding; minimising is not a close.
class HidingWindow : public QWidget, public LookFollower {
    Q_OBJECT

public:
    explicit HidingWindow(QWidget* parent = nullptr);

    // Called on each close, before the window hides.
    void setOnClose(std::function<void()> callback) { m_onClose = std::move(callback); }
    // Called on each change of the look, once the window's contents have taken it.
    void setOnLook(std::function<void()> callback) { m_onLook = std::move(callback); }

    void applyLook() override
    {
        if (m_onLook)
            m_onLook();
    }

protected:
    // A window with other decorations, which reports its closes and looks in the same way.
    HidingWindow(QWidget* parent, Qt::WindowFlags flags);

    void closeEvent(QCloseEvent* event) override;
    void reportClose()
    {
        if (m_onClose)
            m_onClose();
    }

private:
    std::function<void()> m_onClose;
    std::function<void()> m_onLook;
};

} // namespace quillora
