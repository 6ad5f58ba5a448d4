/*
 * Takes the whole-desktop picture for WholeDesktopGrabber through one blocking KWin workspace
 * capture, and sorts the recorded error into the failure kinds the caller knows.
 */
#include "Platform/KWin/KWinScreenGrabber.h"

#include <cstdio>

namespace quillora {

KWinScreenGrabber::KWinScreenGrabber(const DisplaySource& displays, QDBusConnection bus)
    : WholeDesktopGrabber(displays)
    , m_kwin(std::move(bus))
{
}

Expected<QImage> KWinScreenGrabber::takeWholeDesktop()
{
    Expected<QImage> shot = m_kwin.workspace();
    // The message goes to stderr only; the error itself still travels back in the returned value.
    if (!shot)
        std::fprintf(stderr, "quillora: KWin gave no picture: %s\n", qPrintable(shot.error().message));
    return shot;
}

ScreenGrabFailure KWinScreenGrabber::lastFailure() const
{
    // With no error recorded there is no code to sort by.
    if (!lastError()) {
        return ScreenGrabFailure::noPicture;
    }
    // KWin asks nobody: every failure is the desktop's, never a refusal by the user.
    return lastError()->is(ErrorCode::kwinNotAuthorized) ? ScreenGrabFailure::desktopEntryMissing
                                                         : ScreenGrabFailure::portalFailed;
}

} // namespace quillora
