#pragma once

#include "HotKeys/HotKeyManager.h"
#include "Platform/Null/NullKeyGrabber.h"

#include <memory>

namespace quillora::test {

// The test process's hot-key manager, which the program would build once and hand down: on no
// grabber until a test hands it a fake or the session's. Never destroyed, as windows some tests
// keep for the whole process show its state.
inline HotKeyManager& hotKeys()
{
    static auto* manager = new HotKeyManager(std::make_unique<NullKeyGrabber>());
    return *manager;
}

} // namespace quillora::test
