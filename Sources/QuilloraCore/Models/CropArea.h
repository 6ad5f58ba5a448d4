#pragma once

#include "Support/Rect.h"

#include <optional>

namespace quillora::CropArea {

// A crop narrower or lower than this, in points, is not applied: the whole canvas stays in view
// and in the export.
inline constexpr double minimumSide = 4;

// The part of the canvas a document shows, which pins stay on and pasted images line up with: its
// crop, standardised and clipped to the canvas, when at least minimumSide points of it remain each
// way; otherwise the whole canvas.
Rect visible(const std::optional<Rect>& crop, const Rect& canvas);

// Where a pin's centre may lie so that its whole badge stays inside the area: the area drawn in by
// the badge's radius each way, down to its middle line when the area is narrower than the badge.
Rect pinCentres(const Rect& area, double badgeDiameter);

} // namespace quillora::CropArea
