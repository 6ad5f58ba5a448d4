#pragma once

#include "Scrolling/ScrollingHUDState.h"

#include <chrono>
#include <optional>

namespace quillora::UserScrollRule {

// How long after our own last wheel step ended a moving page may still be our doing (programs
// that glide to a stop, a slow redraw).
inline constexpr std::chrono::milliseconds ownStepSettle{480};

// One frame taken between two of our wheel steps, where no monitor reports the user's wheel.
struct Look {
    ScrollingHUDState::Mode mode = ScrollingHUDState::Mode::autoScrolling;
    // The user's wheel is watched directly: frames are never asked.
    bool inputMonitor = false;
    // Since our last wheel step ended; none before the first.
    std::optional<std::chrono::milliseconds> sinceOwnStep;
    // Our last step already showed in a frame (or sent nothing): movement now is not its redraw.
    bool ownStepShown = true;
    // Rows this frame revealed below the last accepted one.
    int rowsRevealed = 0;
};

// Whether the frame shows the user scrolling the page, which switches auto-scrolling to manual.
bool userScrolled(const Look& look);

} // namespace quillora::UserScrollRule
