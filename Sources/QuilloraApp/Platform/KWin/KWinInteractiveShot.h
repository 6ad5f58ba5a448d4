#pragma once

#include "Platform/InteractiveShot.h"
#include "Platform/KWin/KWinScreenShot.h"

namespace quillora {

// KDE Plasma's window pick: KWin lets the user click a window (Escape ends the pick) and hands
// its picture, decoration included.
class KWinInteractiveShot final : public InteractiveShot {
public:
    explicit KWinInteractiveShot(QDBusConnection bus = QDBusConnection::sessionBus()) : m_kwin(std::move(bus)) {}

    void pick(Handler done, int timeoutMs) override;
    std::optional<WindowName> lastWindow() const override { return m_lastWindow; }

private:
    KWinScreenShot m_kwin;
    std::optional<WindowName> m_lastWindow;
};

} // namespace quillora
