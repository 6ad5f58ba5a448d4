#pragma once

#include "Platform/DesktopWindows.h"

#include <QDBusConnection>

namespace quillora {

// KWin on Wayland, which places a client's new windows itself (centred) whatever position the
// client asks for: its scripting interface moves our panels instead.
class KWinDesktopWindows final : public DesktopWindows {
public:
    explicit KWinDesktopWindows(QDBusConnection bus = QDBusConnection::sessionBus()) : m_bus(std::move(bus)) {}

    void placePanel(QWidget& panel, QPoint topLeft) override;

private:
    QDBusConnection m_bus;
};

} // namespace quillora
