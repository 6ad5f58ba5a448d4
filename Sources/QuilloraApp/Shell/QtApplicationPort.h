#pragma once

#include "Shell/Ports/ApplicationPort.h"

namespace quillora {

class ClipboardHandOver;
class DesktopWindows;

// The program's own answers. There is no dock here: windows show in the taskbar while they are
// open, so the policy is kept for the rules that read it and the windows do the rest; each
// window brings itself to the front when it is shown.
class QtApplicationPort final : public ApplicationPort {
public:
    QtApplicationPort(ClipboardHandOver& clipboardHandOver, DesktopWindows& desktop)
        : m_clipboardHandOver(clipboardHandOver)
        , m_desktop(desktop)
    {
    }

    ActivationPolicy activationPolicy() const override { return m_policy; }
    void setActivationPolicy(ActivationPolicy policy) override { m_policy = policy; }
    void applyAppIcon() override;
    void activate() override;
    void quit() override;

private:
    ClipboardHandOver& m_clipboardHandOver;
    DesktopWindows& m_desktop;
    ActivationPolicy m_policy = ActivationPolicy::accessory;
};

} // namespace quillora
