#pragma once

#include "Capture/CapturedResult.h"
#include "Platform/KWin/KWinScreenShot.h"
#include "Support/Expected.h"

#include <functional>
#include <optional>

namespace quillora {

class DisplaySource;

// The window entry on KDE Plasma: KWin lets the user click the window (Escape ends the pick) and
// hands its picture, decoration included, which enters the capture road as a window capture.
class KWinWindowPicker {
public:
    // None when the user ended the pick; otherwise the capture or why there is none.
    using Handler = std::function<void(std::optional<Expected<CapturedResult>>)>;

    explicit KWinWindowPicker(const DisplaySource& displays, QDBusConnection bus = QDBusConnection::sessionBus());

    // `done` is called exactly once, on this thread; a second pick while one runs ends the first
    // as ended by the user.
    void pick(Handler done);

private:
    const DisplaySource& m_displays;
    KWinScreenShot m_kwin;
};

} // namespace quillora
