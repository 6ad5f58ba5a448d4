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
class FloatingToastController;
class Scheduler;
class ScreenCaptureEngine;
class SelectionOverlayController;
class TwoStepPasteHUDController;

// The capture road on this session's real backends (X11 screens, grabs, window list, panels,
// sounds, alerts, Escape key) and the program's floating toast and two-step paste strip: the one
// place they are chosen. Owns everything it makes.
class CaptureSystem {
public:
    CaptureSystem(CaptureLibraryStore& library, AppSettings& settings, Clipboard& clipboard, Scheduler& scheduler);
    ~CaptureSystem();
    CaptureSystem(const CaptureSystem&) = delete;
    CaptureSystem& operator=(const CaptureSystem&) = delete;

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
