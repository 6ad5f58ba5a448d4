#pragma once

#include "Support/Rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

namespace quillora {

struct SessionPlatform;

class DisplaySource;
class ScrollingHUDState;

// The two panels of a running scrolling capture: the click-through dashed border and the
// heads-up panel over the session's state. Frames are global logical pixels. Main thread only.
class ScrollingCapturePanels {
public:
    struct Actions {
        std::function<void()> onDone;
        std::function<void()> onTogglePause;
        std::function<void()> onEnableAutoScroll;
        std::function<void()> onCancel;
    };

    virtual ~ScrollingCapturePanels() = default;

    // Replaces panels still shown. The heads-up panel reads the interface scale from `uiScale` as it
    // shows and on every look change.
    virtual void show(const Rect& borderFrame, const Rect& hudFrame, ScrollingHUDState& state, Actions actions,
                      std::function<double()> uiScale) = 0;
    // Harmless when nothing is shown.
    virtual void dismiss() = 0;
    virtual bool isShown() const = 0;
    // The pointer rests over the heads-up panel, as the panel itself is told (Wayland tells no
    // client where its windows or the pointer are).
    virtual bool pointerOverHud() const = 0;
    // The panels' window numbers while they exist.
    virtual std::set<std::uint32_t> windowIDs() const = 0;
    // False where the compositor places the panels itself (Wayland): the heads-up panel may
    // land over the region, so the capture looks for it in the frames.
    virtual bool placesPanels() const { return true; }
    // The compositor has taken the heads-up panel's window (it is exposed), so its pixels reach
    // the next frames wherever it landed.
    virtual bool hudExposed() const { return isShown(); }
    // Draws the heads-up panel again: a compositor that exposed it may show nothing of it, and
    // send no frame, until its next buffer.
    virtual void repaintHud() {}

    // Real panels on the session's screens, placed and composited as the session allows.
    static std::unique_ptr<ScrollingCapturePanels> createForSession(const SessionPlatform& platform);
};

} // namespace quillora
