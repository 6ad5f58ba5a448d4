#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace quillora {

class Clipboard;
class ClipboardHandOver;
class CompositorDetector;
class DisplaySource;
class GlobalKeyGrabber;
class InputMonitor;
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
// The scrolling capture's region stream, wheel and watch of the user's input: X11's, wlroots'
// protocols, or the ScreenCast and RemoteDesktop portals' on one shared session; a stream that
// never starts, a wheel never available and a monitor that never starts where the session has none.
std::unique_ptr<RegionFrameStream> regionStream();
std::unique_ptr<SyntheticScroller> syntheticScroller();
std::unique_ptr<InputMonitor> inputMonitor();
// The process's clipboard for this session (main thread).
Clipboard& clipboard();
// How the clipboard's contents outlive the program at quit (main thread).
ClipboardHandOver& clipboardHandOver();
// Whether windows are composited, as the overlay and the panels ask it. Only X11 answers: on
// Wayland the overlay always shows a frozen picture and panels stay opaque.
const CompositorDetector& compositor();
// Whether the session's window manager tiles windows (sway): a new window may get half the screen.
bool tilingSession();
// Where the portal's screen-cast consent token lives between runs, handed down from where the
// program is wired; until then a token lasts for this run only.
void keepScreenCastTokens(std::function<QString()> load, std::function<void(const QString&)> save);
} // namespace BackendLoader

} // namespace quillora
