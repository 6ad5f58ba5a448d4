#pragma once

#include <memory>

namespace quillora {

class Clipboard;
class DisplaySource;
class GlobalKeyGrabber;
class RegionFrameStream;
class SyntheticScroller;
class ScreenGrabber;
class WindowListSource;

// The one place the session's real capture backends are made, after SessionBackends::shared()'s choice.
namespace BackendLoader {
std::unique_ptr<ScreenGrabber> screenGrabber(const DisplaySource& displays);
std::unique_ptr<WindowListSource> windowList(const DisplaySource& displays);
// X11 grabs when Qt talks X11, the GlobalShortcuts portal on a Wayland session that has it,
// otherwise none (the actions are then reachable as "quillora --action NAME").
std::unique_ptr<GlobalKeyGrabber> keyGrabber();
// The scrolling capture's region stream and synthetic scrolling: X11's, or the ScreenCast and
// RemoteDesktop portals' on one shared session.
std::unique_ptr<RegionFrameStream> regionStream();
std::unique_ptr<SyntheticScroller> syntheticScroller();
// The process's clipboard for this session (main thread).
Clipboard& clipboard();
} // namespace BackendLoader

} // namespace quillora
