/*
 * Fetches the whole desktop as one blocking, non-interactive portal shot and sorts the last error
 * into the grabber's failure kinds.
 */
#include "Platform/Portal/PortalScreenGrabber.h"

namespace quillora {

PortalScreenGrabber::PortalScreenGrabber(const DisplaySource& displays, QDBusConnection bus)
    : WholeDesktopGrabber(displays)
    , m_portal(std::move(bus))
{
}

Expected<QImage> PortalScreenGrabber::takeWholeDesktop()
{
    return m_portal.takeAndWait(false);
}

ScreenGrabFailure PortalScreenGrabber::lastFailure() const
{
    if (!lastError()) {
        return ScreenGrabFailure::noPicture;
    }
    // A request replaced by a newer one carries the same code as a refusal.
    return lastError()->is(ErrorCode::screenshotCancelled) ? ScreenGrabFailure::refused
                                                           : ScreenGrabFailure::portalFailed;
}

} // namespace quillora
