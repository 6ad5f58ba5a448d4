#pragma once

#include <QPoint>

#include <memory>
#include <optional>

namespace quillora {

// Synthetic pointer input for auto-scrolling another program. Scrolling goes by wheel
// clicks, not pixels: a scroll is a wheel click, whose distance the receiving program decides. Used on the main thread.
class SyntheticScroller {
public:
    // Why isAvailable() is false, for the heads-up panel's words.
    enum class Absence {
        noSyntheticInput, // the session has none
        notOffered, // the desktop's portal offers no remote control
        refused, // the desktop or the user did not allow it
    };

    virtual ~SyntheticScroller() = default;

    // Whether synthetic input is possible in this session ; it never asks.
    virtual bool isAvailable() const = 0;
    virtual Absence absence() const { return Absence::noSyntheticInput; }
    // The pointer in desktop device pixels; none without a display.
    virtual std::optional<QPoint> pointerPosition() const = 0;
    // Moves the pointer as a real motion would, so the program under it sees it arrive.
    virtual void movePointer(QPoint rootPixels) = 0;
    // One wheel click down (button 5 pressed and released) wherever the pointer is.
    virtual void wheelDown() = 0;
};

} // namespace quillora
