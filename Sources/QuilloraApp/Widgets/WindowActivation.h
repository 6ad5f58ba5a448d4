#pragma once

#include <cstdint>

class QWidget;

namespace quillora {
class DesktopWindows;
}

namespace quillora::WindowActivation {

// Brings one of our windows to the front with the keyboard: un-minimises it, raises and activates
// it, and asks the window manager through _NET_ACTIVE_WINDOW as a pager would (source 2), which
// most window managers honour despite their focus-stealing prevention; on sway, through its IPC.
// `desktop` is the session's window manager.
void bringToFront(DesktopWindows& desktop, QWidget& window);
// Asks the window manager, as a pager would, to bring any top-level window forward.
void requestActivation(DesktopWindows& desktop, std::uint32_t window);

} // namespace quillora::WindowActivation
