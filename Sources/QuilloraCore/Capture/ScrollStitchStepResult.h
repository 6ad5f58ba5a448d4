#pragma once

namespace quillora {

// What one ScrollStitcher::appendFrame call did.
struct ScrollStitchStepResult {
    // Rows added by this step (the whole frame height for the first frame).
    int appendedPixels = 0;
    // Height of the stitched image after the step.
    int totalHeightPixels = 0;
    // The fixed header and footer heights in frame pixels as currently measured.
    int stickyTopPixels = 0;
    int stickyBottomPixels = 0;
    bool reachedHeightLimit = false;
    // The best match error this step found: 0 for a first, an unmoved frame or a call at the
    // cap, +infinity where no comparison could be made.
    double matchError = 0;
    // The frame differed enough from the last accepted one to be searched for a shift.
    bool frameMoved = false;
    // The frame moved, yet no shift matched it: the content went past what the last accepted
    // frame overlaps (or changed as a whole), and no frame is added until one overlaps again.
    bool unmatched = false;

    friend bool operator==(const ScrollStitchStepResult&, const ScrollStitchStepResult&) = default;
};

} // namespace quillora
