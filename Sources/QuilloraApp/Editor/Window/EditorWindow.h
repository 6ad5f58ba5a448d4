#pragma once

#include "Preferences/LookEvents.h"

#include <QWidget>

#include <functional>

namespace quillora {

// The one editor window. Closing it hides it (it is reused for the rest of the process) after
// the owner has had its say; minimising does not count as closing.
class EditorWindow final : public QWidget, public LookFollower {
    Q_OBJECT

public:
    static constexpr QSize initialSize{1160, 760};
    static constexpr QSize minimumContentSize{1020, 580};

    explicit EditorWindow(QWidget* parent = nullptr);

    // Runs when the user (or the program) closes the window, before it hides.
    void setOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }
    // Runs on each change of the look, once the window's contents have taken it.
    void setOnLook(std::function<void()> onLook) { m_onLook = std::move(onLook); }

    void applyLook() override
    {
        if (m_onLook)
            m_onLook();
    }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> m_onClose;
    std::function<void()> m_onLook;
};

} // namespace quillora
