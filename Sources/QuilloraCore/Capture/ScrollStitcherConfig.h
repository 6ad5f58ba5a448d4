#pragma once

namespace quillora {

// How a ScrollStitcher matches and how tall it lets the result grow.
struct ScrollStitcherConfig {
    // Height cap of the stitched image, in pixels.
    int maxOutputHeightPixels = 24000;
    // Width of the coarse grey copy searched over the whole band.
    int matchWidthPixels = 320;
    // Width of the fine grey copy searched near the coarse result.
    int fineWidthPixels = 180;
    // Share of the frame width at the right edge (a scroll bar) that matching ignores.
    double rightScrollbarIgnoreFraction = 0.04;
    // Smallest shift accepted as movement, in frame pixels.
    int minVerticalShiftPixels = 4;
    // Largest fine match error still accepted.
    double maxAllowedMatchError = 12.0;
    // An 85th-percentile row difference below this means the frame did not move.
    double stationaryRowDiffThreshold = 1.6;

    friend bool operator==(const ScrollStitcherConfig&, const ScrollStitcherConfig&) = default;
};

} // namespace quillora
