/*
 * Declares a whole-desktop grabber that owns its portal requester and supplies the base class with
 * the picture, and callers with the kind of failure.
 */
#pragma once

#include "Platform/Common/WholeDesktopGrabber.h"
#include "Platform/Portal/PortalScreenshot.h"

namespace quillora {

// Screens through the Screenshot portal, non-interactive.
class PortalScreenGrabber final : public WholeDesktopGrabber {
public:
    explicit PortalScreenGrabber(const DisplaySource& displays, QDBusConnection bus = QDBusConnection::sessionBus());

    ScreenGrabFailure lastFailure() const override;

private:
    Expected<QImage> takeWholeDesktop() override;

    PortalScreenshot m_portal;
};

} // namespace quillora
