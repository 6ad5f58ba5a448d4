#pragma once

class QWidget;

namespace quillora::WindowActivation {

// Brings one of our windows to the front with the keyboard: un-minimises it, raises and activates
// it, and asks the window manager through _NET_ACTIVE_WINDOW as a pager would (source 2), which
// most window managers honour despite their focus-stealing prevention.
void bringToFront(QWidget& window);

} // namespace quillora::WindowActivation
