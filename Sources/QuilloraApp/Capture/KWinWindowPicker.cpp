#include "Capture/KWinWindowPicker.h"

#include "Capture/CaptureError.h"
#include "Platform/DisplaySource.h"

#include <algorithm>
#include <cstdio>

namespace quillora {

KWinWindowPicker::KWinWindowPicker(const DisplaySource& displays, QDBusConnection bus)
    : m_displays(displays)
    , m_kwin(std::move(bus))
{
}

void KWinWindowPicker::pick(Handler done)
{
    m_kwin.pickWindow([this, done = std::move(done)](Expected<QImage> shot) {
        if (!shot) {
            if (shot.error().code == int(KWinScreenShotError::cancelled)) {
                done(std::nullopt);
                return;
            }
            std::fprintf(stderr, "quillora: KWin gave no window: %s\n", qPrintable(shot.error().message));
            done(Expected<CapturedResult>(makeError(shot.error().code == int(KWinScreenShotError::notAuthorized)
                                                        ? CaptureError::desktopEntryMissing
                                                        : CaptureError::windowNotFound)));
            return;
        }
        // KWin hands the window at the scale of the screen it is on; the highest one is the
        // nearest guess without knowing which screen that is.
        double scale = 1;
        for (const DisplayInfo& d : m_displays.displays()) {
            scale = std::max(scale, d.scaleFactor);
        }
        done(Expected<CapturedResult>(CapturedResult{std::move(shot).value(), scale, std::nullopt}));
    });
}

} // namespace quillora
