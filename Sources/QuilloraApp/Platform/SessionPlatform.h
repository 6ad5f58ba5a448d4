#pragma once

#include "Platform/SessionBackends.h"

#include <memory>

namespace quillora {

class Clipboard;
class DisplaySource;
class InputMonitor;
class KeyGrabberShare;
class RegionFrameStream;
class ScreenAccessCheck;
class ScreenGrabber;
class SyntheticScroller;
class WindowListSource;

// Every backend this session uses, built once where the program is wired (BackendLoader::load)
// and handed down from there: nothing below builds a backend of its own.
struct SessionPlatform {
    SessionPlatform();
    ~SessionPlatform();
    SessionPlatform(SessionPlatform&&) noexcept;
    SessionPlatform& operator=(SessionPlatform&&) noexcept;

    SessionBackends backends;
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
    Clipboard* clipboard = nullptr;
};

} // namespace quillora
