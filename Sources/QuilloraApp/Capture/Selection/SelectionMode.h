/*
 * Names the ways a selection can be made and the order in which a toggle steps through them,
 * starting over after the last.
 */
#pragma once

namespace quillora {

enum class SelectionMode { area, window, scroll };

// Tab's cycle: area, window, scroll, area.
inline SelectionMode nextSelectionMode(SelectionMode mode)
{
    switch (mode) {
    case SelectionMode::area: return SelectionMode::window;
    case SelectionMode::window: return SelectionMode::scroll;
    case SelectionMode::scroll: return SelectionMode::area;
    }
    return SelectionMode::area;
}

} // namespace quillora
