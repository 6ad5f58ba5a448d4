#pragma once

#include <memory>

namespace quillora {

class AppSettings;
class CaptureCoordinator;
class CaptureLibraryStore;
class Clipboard;
class CompositorDetector;
class CountdownOverlayController;
class DisplaySource;
class PermissionsManager;
class FloatingToastController;
class HotKeyManager;
class Scheduler;
class ScreenCaptureEngine;
class SelectionOverlayController;
struct SessionPlatform;
class TwoStepPasteHUDController;

// The capture road over the session's backends (screens, grabs, window list, the scrolling
// capture's stream) with its panels, sounds, alerts and Escape key, and the program's floating
// toast and two-step paste strip. Owns everything it makes.
class CaptureSystem {
public:
    CaptureSystem(SessionPlatform& platform, HotKeyManager& hotKeys, PermissionsManager& permissions,
                  CaptureLibraryStore& library, AppSettings& settings, Clipboard& clipboard, Scheduler& scheduler);
    ~CaptureSystem();
    CaptureSystem(const CaptureSystem&) = delete;
    CaptureSystem& operator=(const CaptureSystem&) = delete;

    // Makes ready what the first selection needs (the panels and their stores, the grab's
    // segment, the fonts), so that it opens as fast as a later one; once the program is up.
    void prepareFirstSelection();
    CaptureCoordinator& coordinator();
    SelectionOverlayController& overlay();
    ScreenCaptureEngine& engine();
    DisplaySource& displays();
    const CompositorDetector& compositor();
    FloatingToastController& toast();
    TwoStepPasteHUDController& twoStepStrip();
    CountdownOverlayController& countdown();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace quillora
