#pragma once

#include "Platform/ScreenGrabber.h"
#include "Platform/WindowListSource.h"

namespace quillora {

// A session that tells no window frames: the window mode lists nothing.
class NullWindowList final : public WindowListSource {
public:
    std::vector<WindowRecord> windows() override { return {}; }
    std::optional<QImage> windowPixels(std::uint32_t) override { return std::nullopt; }
};

// A session we cannot capture at all.
class NullScreenGrabber final : public ScreenGrabber {
public:
    std::optional<QImage> grab(const QRect&, bool) override { return std::nullopt; }
};

} // namespace quillora
