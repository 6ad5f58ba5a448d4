#pragma once

#include "Platform/ScreenAccessCheck.h"

namespace quillora {

// A session without one: every test fails.
class NullScreenAccessCheck final : public ScreenAccessCheck {
public:
    ScreenAccessAnswer test() override { return ScreenAccessAnswer::failed; }
    void forgetRefusal() override {}
};

} // namespace quillora
