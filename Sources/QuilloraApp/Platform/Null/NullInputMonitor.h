#pragma once

#include "Platform/InputMonitor.h"
#include "Support/Error.h"

namespace quillora {

// A session where no program may watch the input of others (Wayland): it never starts.
class NullInputMonitor final : public InputMonitor {
public:
    Expected<void> start() override
    {
        return Error(ErrorCode::scrollInputUnsupported,
                     QStringLiteral("this session lets no program watch the input of others"));
    }
    void stop() override {}
    bool isRunning() const override { return false; }
};

} // namespace quillora
