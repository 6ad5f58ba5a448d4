/*
 * Asks PortalScreenshot for a shot and passes the result on, except that a cancelled one becomes
 * std::nullopt, so the caller's handler sees an error only for a real failure.
 */
#include "Platform/Portal/PortalInteractiveShot.h"

namespace quillora {

PortalInteractiveShot::PortalInteractiveShot(QDBusConnection bus) : m_portal(std::move(bus)) {}

void PortalInteractiveShot::pick(Handler done, int timeoutMs)
{
    m_portal.take(
        true,
        [done = std::move(done)](Expected<QImage> shot) {
            // Answer 1 is the user closing the picker.
            if (!shot && shot.error().is(ErrorCode::screenshotCancelled))
                done(std::nullopt);
            else
                done(std::move(shot));
        },
        timeoutMs);
}

} // namespace quillora
