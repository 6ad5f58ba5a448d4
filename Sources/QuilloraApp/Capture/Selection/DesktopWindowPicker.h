#pragma once

#include "Capture/CapturedResult.h"
#include "Support/Expected.h"

#include <functional>
#include <optional>

namespace quillora {

class DisplaySource;
class InteractiveShot;

// The window entry where the compositor tells no window frames: the desktop's own picker (the
// Screenshot portal's interactive shot, or KWin's click on a window). Its picture enters the
// capture road as a window capture (at the highest scale of the screens, as the desktop takes it
// without saying which screen the window is on), titled by the window where the desktop names it.
class DesktopWindowPicker {
public:
    // None when the user closed the picker; otherwise the capture or why there is none.
    using Handler = std::function<void(std::optional<Expected<CapturedResult>>)>;
    // The user chooses at their own pace; a picker left open longer is given up.
    static constexpr int pickerTimeoutMs = 10 * 60 * 1000;

    DesktopWindowPicker(const DisplaySource& displays, InteractiveShot& shot);

    // `done` is called exactly once, on this thread; a second pick while one runs ends the first
    // as closed.
    void pick(Handler done);

private:
    const DisplaySource& m_displays;
    InteractiveShot& m_shot;
};

} // namespace quillora
