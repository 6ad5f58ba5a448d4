/*
 * Finds out whether the desktop lets us capture the screen by taking a test shot, waiting for it
 * and judging both its result and the time it took. forgetRefusal() drops a stored refusal.
 */
#include "Platform/Portal/PortalScreenAccessCheck.h"

#include "Platform/Portal/PortalPermissionStore.h"

#include <QElapsedTimer>

namespace quillora {

namespace {

// The desktop's consent dialog waits for the user.
constexpr int testCaptureTimeoutMs = 120000;

} // namespace

PortalScreenAccessCheck::PortalScreenAccessCheck(QDBusConnection bus) : m_bus(bus), m_portal(bus) {}

ScreenAccessAnswer PortalScreenAccessCheck::test()
{
    QElapsedTimer clock;
    clock.start();
    const Expected<QImage> shot = m_portal.takeAndWait(false, testCaptureTimeoutMs);
    return answerOf(shot, clock.elapsed());
}

void PortalScreenAccessCheck::forgetRefusal()
{
    // The result is dropped: a later test() shows how things stand.
    static_cast<void>(PortalPermissionStore::forgetScreenshotRefusal(m_bus));
}

ScreenAccessAnswer PortalScreenAccessCheck::answerOf(const Expected<QImage>& shot, qint64 elapsedMs)
{
    if (shot) {
        return ScreenAccessAnswer::granted;
    }
    switch (shot.error().code()) {
    case ErrorCode::screenshotCancelled:
        // The time tells a stored refusal from a user's: a cancel after 599 ms counts as
        // refusedUnasked, one after 600 ms as refused.
        return elapsedMs < unaskedAnswerMs ? ScreenAccessAnswer::refusedUnasked : ScreenAccessAnswer::refused;
    case ErrorCode::screenshotFailed: return ScreenAccessAnswer::denied;
    default: return ScreenAccessAnswer::failed;
    }
}

} // namespace quillora
