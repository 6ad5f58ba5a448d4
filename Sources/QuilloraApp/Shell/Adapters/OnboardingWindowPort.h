#pragma once

#include "Onboarding/OnboardingWindowController.h"
#include "Shell/Adapters/KeptWindowPort.h"
#include "Shell/Ports/OnboardingPort.h"

namespace quillora {

// The first-run window as the shell sees it: a kept window that also reports how the user left it.
class OnboardingWindowPort final : public KeptWindowPort<OnboardingPort, OnboardingWindowController> {
public:
    using KeptWindowPort::KeptWindowPort;

    void setOnOpenDemo(std::function<void()> callback) override { m_controller.setOnOpenDemo(std::move(callback)); }
    void setOnFinish(std::function<void()> callback) override { m_controller.setOnFinish(std::move(callback)); }
    void showScreenAccess() override { m_controller.showScreenAccess(); }
};

} // namespace quillora
