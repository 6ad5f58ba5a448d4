#pragma once

#include "Platform/WindowListSource.h"

namespace quillora {

// A session that tells no window frames: the window mode lists nothing.
class NullWindowList final : public WindowListSource {
public:
    std::vector<WindowRecord> windows() override { return {}; }
    std::optional<QImage> windowPixels(std::uint32_t) override { return std::nullopt; }
};

} // namespace quillora
