#include "Capture/Selection/DesktopWindowPicker.h"

#include "Capture/CaptureError.h"
#include "Capture/Selection/CaptureTitle.h"
#include "Platform/DisplaySource.h"
#include "Platform/InteractiveShot.h"

#include <algorithm>

namespace quillora {

DesktopWindowPicker::DesktopWindowPicker(const DisplaySource& displays, InteractiveShot& shot)
    : m_displays(displays)
    , m_shot(shot)
{
}

void DesktopWindowPicker::pick(Handler done)
{
    m_shot.pick(
        [this, done = std::move(done)](std::optional<Expected<QImage>> shot) {
            // The user closing the picker needs no alert.
            if (!shot) {
                done(std::nullopt);
                return;
            }
            if (!*shot) {
                // KWin serves only programs whose desktop entry allows it: that is the desktop's
                // refusal, not a window gone.
                done(Expected<CapturedResult>(captureError((*shot).error().is(ErrorCode::kwinNotAuthorized)
                                                               ? ErrorCode::captureDesktopEntryMissing
                                                               : ErrorCode::captureWindowNotFound)));
                return;
            }
            double scale = 1;
            for (const DisplayInfo& d : m_displays.displays()) {
                scale = std::max(scale, d.scaleFactor);
            }
            // Named like a window taken from the list, where the desktop says which one it was.
            const std::optional<InteractiveShot::WindowName> window = m_shot.lastWindow();
            const std::optional<QString> title =
                window ? CaptureTitle::forWindow(window->app, window->title) : std::nullopt;
            done(Expected<CapturedResult>(CapturedResult{std::move(*shot).value(), scale, title}));
        },
        pickerTimeoutMs);
}

} // namespace quillora
