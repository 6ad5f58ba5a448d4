#pragma once

#include "Support/Expected.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace quillora {

// The desktop's own picker of a window or an area, which takes the picture itself (the
// Screenshot portal's interactive shot).
class InteractiveShot {
public:
    // None when the user closed the picker; otherwise the picture or why there is none.
    using Handler = std::function<void(std::optional<Expected<QImage>>)>;

    // The application and title of a picked window.
    struct WindowName {
        QString app;
        QString title;
    };

    virtual ~InteractiveShot() = default;
    // `done` is called exactly once, on this thread; a second pick while one runs ends the first
    // as closed.
    virtual void pick(Handler done, int timeoutMs) = 0;
    // The window the last pick took, where the desktop tells it (KWin does; the portal does not).
    virtual std::optional<WindowName> lastWindow() const { return std::nullopt; }
};

} // namespace quillora
