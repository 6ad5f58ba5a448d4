#pragma once

#include "Shell/Ports/ActivationPolicy.h"

namespace quillora {

// The process-wide answers of the platform: taskbar presence, activation, ending the program.
class ApplicationPort {
public:
    virtual ~ApplicationPort() = default;
    virtual ActivationPolicy activationPolicy() const = 0;
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    virtual void applyAppIcon() = 0;
    virtual void activate() = 0;
    virtual void quit() = 0;
};

} // namespace quillora
