#pragma once

#include <memory>

namespace quillora {

class Clipboard;
class DisplaySource;
class ScreenGrabber;
class WindowListSource;

// The one place the session's real capture backends are made, after SessionBackends::shared()'s choice.
namespace BackendLoader {
std::unique_ptr<ScreenGrabber> screenGrabber(const DisplaySource& displays);
std::unique_ptr<WindowListSource> windowList(const DisplaySource& displays);
// The process's clipboard for this session (main thread).
Clipboard& clipboard();
} // namespace BackendLoader

} // namespace quillora
