#pragma once

#include "Platform/ClipboardHandOver.h"

namespace quillora {

// Sessions whose clipboard outlives the program, or that have no manager to hand it to.
class NullClipboardHandOver final : public ClipboardHandOver {
public:
    void handOver(std::function<void()> done) override { done(); }
};

} // namespace quillora
