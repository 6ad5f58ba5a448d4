#pragma once

#include "Shell/Ports/WindowPort.h"

namespace quillora {

// The first-run window: a window that also reports how the user left it.
class OnboardingPort : public WindowPort {
public:
    virtual void setOnOpenDemo(std::function<void()> callback) = 0;
    virtual void setOnFinish(std::function<void()> callback) = 0;
    // Shows the guide at its screen-access step, whatever step a visible guide was on.
    virtual void showScreenAccess() = 0;
};

} // namespace quillora
