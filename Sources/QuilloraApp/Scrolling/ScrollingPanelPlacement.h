#pragma once

#include "Platform/DisplayInfo.h"
#include "Support/Rect.h"

#include <QSizeF>

#include <cstddef>
#include <optional>
#include <vector>

namespace quillora {

// Where a scrolling capture's border and heads-up panel go, in global logical pixels. The
// heads-up panel never meets the region (it would be streamed and stitched into the image):
// beside it on the right or left, else above or below it, else on another screen. Where none of
// these has room (a maximised window), the panel covers the region's edge and the capture leaves
// the rows under it out of every frame.
namespace ScrollingPanelPlacement {

inline constexpr double borderOutset = 4;
inline constexpr double gap = 14;
inline constexpr double edgeInset = 12;

// The region grown by the border's outset on every side.
Rect borderFrame(const Rect& region);

// The heads-up panel's frame for a region on displays[screen]; none when no screen has room
// for it outside the region.
std::optional<Rect> hudFrame(const std::vector<DisplayInfo>& displays, std::size_t screen, const Rect& region,
                             const QSizeF& panelSize);

// The heads-up panel's frame over the top or bottom edge of a region inside the visible frame:
// pushed against the screen's edge where it covers fewer of the region's rows.
Rect overRegionEdge(const Rect& visibleFrame, const Rect& region, const QSizeF& panelSize);

} // namespace ScrollingPanelPlacement
} // namespace quillora
