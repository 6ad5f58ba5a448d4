#pragma once

#include "Platform/Portal/PortalScreenshot.h"
#include "Platform/ScreenGrabber.h"

#include <vector>

namespace quillora {

class DisplaySource;

// Screens through the Screenshot portal, non-interactive: one picture of every output per
// event-loop turn, split per screen, so a snapshot of all screens asks the portal once. The portal
// never shows the pointer.
class PortalScreenGrabber final : public ScreenGrabber {
public:
    explicit PortalScreenGrabber(const DisplaySource& displays, QDBusConnection bus = QDBusConnection::sessionBus());

    std::optional<QImage> grab(const QRect& nativeRect, bool showsCursor) override;
    ScreenGrabFailure lastFailure() const override;

    // The last failure, for the log and the alert.
    const std::optional<Error>& lastError() const { return m_lastError; }

private:
    const DisplaySource& m_displays;
    PortalScreenshot m_portal;
    std::vector<QImage> m_pieces;
    bool m_clearQueued = false;
    std::optional<Error> m_lastError;
};

} // namespace quillora
