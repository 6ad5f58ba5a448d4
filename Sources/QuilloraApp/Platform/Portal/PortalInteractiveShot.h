#pragma once

#include "Platform/InteractiveShot.h"
#include "Platform/Portal/PortalScreenshot.h"

#include <QDBusConnection>

namespace quillora {

// The Screenshot portal's interactive shot, whose picker the desktop draws.
class PortalInteractiveShot final : public InteractiveShot {
public:
    explicit PortalInteractiveShot(QDBusConnection bus = QDBusConnection::sessionBus());

    void pick(Handler done, int timeoutMs) override;

private:
    PortalScreenshot m_portal;
};

} // namespace quillora
