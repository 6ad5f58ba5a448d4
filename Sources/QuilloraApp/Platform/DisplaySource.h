#pragma once

#include "Platform/DisplayInfo.h"
#include "Support/Point.h"

#include <optional>
#include <vector>

namespace quillora {

// The screens and the pointer, in the system's screen order.
class DisplaySource {
public:
    virtual ~DisplaySource() = default;
    virtual std::vector<DisplayInfo> displays() const = 0;
    // Global logical pixels, as QCursor::pos() gives them; none when the pointer cannot be read.
    virtual std::optional<Point> mouseLocation() const = 0;
    // Whether mouseLocation is where the pointer is, rather than a guess (on Wayland, which
    // tells clients nothing of the pointer outside their windows: a point on the focused output).
    virtual bool knowsPointer() const = 0;
};

// Pure helpers over a display list, shared by the engine, the overlay and the panels.
namespace Displays {
// The screen whose frame holds the most of the rectangle; ties and no overlap give the earlier.
const DisplayInfo* largestOverlap(const std::vector<DisplayInfo>& displays, const Rect& rect);
const DisplayInfo* containing(const std::vector<DisplayInfo>& displays, Point point);
// The visible frame of the screen under the pointer, else the first (the primary comes first),
// else 1200 x 800 at the origin.
Rect panelArea(const std::vector<DisplayInfo>& displays, std::optional<Point> pointer);
// Root-window device pixels to global logical pixels, through the screen holding the centre.
Rect nativeToGlobal(const std::vector<DisplayInfo>& displays, const QRect& native);
// The whole pixels a window at the rectangle takes: floor of the origin, ceiling of the size.
QRect windowGeometry(const Rect& rect);
} // namespace Displays

} // namespace quillora
