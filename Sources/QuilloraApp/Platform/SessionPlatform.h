#pragma once

#include "Platform/SessionBackends.h"

#include <memory>

namespace quillora {

class AlertPresenter;
class Clipboard;
class ClipboardHandOver;
class CompositorDetector;
class DesktopWindows;
class DisplaySource;
class InputMonitor;
class InteractiveShot;
class KeyGrabberShare;
class OwnWindowHider;
class RegionFrameStream;
class ScreenAccessCheck;
class ScreenGrabber;
class SoundPlayer;
class SyntheticScroller;
class TrayHostProbe;
class WindowListSource;

// Every backend this session uses, built once where the program is wired (BackendLoader::load)
// and handed down from there: nothing below builds a backend of its own.
struct SessionPlatform {
    SessionPlatform();
    ~SessionPlatform();
    SessionPlatform(SessionPlatform&&) noexcept;
    SessionPlatform& operator=(SessionPlatform&&) noexcept;

    SessionBackends backends;
    // What the window manager does for our windows beyond what Qt asks of it: raising, placing
    // panels, window frames, the pointer where Qt knows none. Before the screens, which ask it.
    std::unique_ptr<DesktopWindows> desktop;
    std::unique_ptr<DisplaySource> displays;
    std::unique_ptr<ScreenGrabber> screenGrabber;
    // The frames of the windows on screen, for the capture road and the scrolling capture alike.
    std::unique_ptr<WindowListSource> windows;
    // The one key grabber: the hot keys and the scrolling capture's finishing keys are its clients.
    std::unique_ptr<KeyGrabberShare> keys;
    // The scrolling capture's region stream, wheel and watch of the user's input.
    std::unique_ptr<RegionFrameStream> regionStream;
    std::unique_ptr<SyntheticScroller> scroller;
    std::unique_ptr<InputMonitor> input;
    // The test capture that asks the desktop for consent (the Screenshot portal's).
    std::unique_ptr<ScreenAccessCheck> screenAccess;
    // The desktop's own window picker where the compositor tells no window frames; none elsewhere.
    std::unique_ptr<InteractiveShot> windowPicker;
    // Whether a tray host is there for the status icon, and the colours of its panel.
    std::unique_ptr<TrayHostProbe> trayHost;
    // The desktop's event sounds (the capture sound).
    std::unique_ptr<SoundPlayer> sounds;
    // The capture road's alerts, and how it keeps our own windows out of a capture.
    std::unique_ptr<AlertPresenter> alerts;
    std::unique_ptr<OwnWindowHider> ownWindows;
    // This session's clipboard, and how its contents outlive the program at quit.
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<ClipboardHandOver> clipboardHandOver;
    // Whether windows are composited, as the overlay and the panels ask it (only X11 answers).
    const CompositorDetector* compositor = nullptr;
    // The session's window manager tiles windows (sway): a new window may get half the screen.
    bool tilingSession = false;
};

} // namespace quillora
