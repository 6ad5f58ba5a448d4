/*
 * Has the desktop portal take the picture and hands the result to the caller's handler: an image,
 * an error, or nothing at all when the user closed the picker.
 */
#include "Capture/PortalWindowPicker.h"

#include "Capture/CaptureError.h"
#include "Platform/DisplaySource.h"

#include <algorithm>

namespace quillora {

PortalWindowPicker::PortalWindowPicker(const DisplaySource& displays, QDBusConnection bus)
    : m_displays(displays)
    , m_portal(std::move(bus))
{
}

void PortalWindowPicker::pick(Handler done)
{
    m_portal.take(
        true,
        [this, done = std::move(done)](Expected<QImage> shot) {
            if (!shot) {
                // Answer 1 is the user closing the picker: no alert for that.
                if (shot.error().is(ErrorCode::screenshotCancelled)) {
                    done(std::nullopt);
                } else {
                    // Every other failure, whatever its cause, is reported as a window not found.
                    done(Expected<CapturedResult>(captureError(ErrorCode::captureWindowNotFound)));
                }
                return;
            }
            // The picture does not tell which display it came from, so the highest scale is used:
            // displays at 1 and 2 give 2, and no displays give 1.
            double scale = 1;
            for (const DisplayInfo& d : m_displays.displays()) {
                scale = std::max(scale, d.scaleFactor);
            }
            done(Expected<CapturedResult>(CapturedResult{std::move(shot).value(), scale, std::nullopt}));
        },
        pickerTimeoutMs);
}

} // namespace quillora
