#pragma once

#include "Platform/GlobalKeyGrabber.h"

namespace quillora {

// The grabber of a session that offers no global keys (Wayland without the shortcuts portal,
// offscreen): every grab is refused, so every shortcut reports as not registered.
class NullKeyGrabber final : public GlobalKeyGrabber {
public:
    bool grab(QKeyCombination keys) override;
    void ungrab(QKeyCombination keys) override;
};

} // namespace quillora
