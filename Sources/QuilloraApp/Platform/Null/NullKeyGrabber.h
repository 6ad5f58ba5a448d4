#pragma once

#include "Platform/GlobalKeyGrabber.h"

namespace quillora {

// The grabber of a session that offers no global keys (Wayland without the shortcuts portal,
// offscreen): every grab is refused, so every shortcut reports as not registered.
class NullKeyGrabber final : public GlobalKeyGrabber {
public:
    bool grab(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) override;
    void ungrab(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) override;
};

} // namespace quillora
