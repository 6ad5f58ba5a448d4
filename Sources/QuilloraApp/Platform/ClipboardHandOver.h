#pragma once

#include <functional>

namespace quillora {

// Before the program ends: what it put on the clipboard goes to the desktop's clipboard manager,
// so that other programs can still paste it afterwards.
class ClipboardHandOver {
public:
    virtual ~ClipboardHandOver() = default;
    // `done` comes once (on the event loop) when the manager has the contents, at once when there
    // is no manager or nothing of ours on the clipboard, and at the latest after a short limit.
    virtual void handOver(std::function<void()> done) = 0;
};

} // namespace quillora
