#pragma once

#include "Platform/ScreenGrabber.h"

namespace quillora {

// A session we cannot capture at all.
class NullScreenGrabber final : public ScreenGrabber {
public:
    std::optional<QImage> grab(const QRect&, bool) override { return std::nullopt; }
};

} // namespace quillora
