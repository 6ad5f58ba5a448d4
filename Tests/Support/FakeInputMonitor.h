#pragma once

#include "Platform/InputMonitor.h"

namespace quillora::test {

// An input monitor the test drives: user wheel clicks and key presses on demand.
class FakeInputMonitor final : public InputMonitor {
public:
    Expected<void> start() override
    {
        if (startError)
            return *startError;
        running = true;
        return {};
    }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }

    void userWheel(Wheel wheel) const
    {
        if (running)
            reportWheel(wheel);
    }
    void userKey(Qt::Key key) const
    {
        if (running)
            reportKey(key);
    }

    std::optional<Error> startError;
    bool running = false;
};

} // namespace quillora::test
