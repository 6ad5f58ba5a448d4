#pragma once

#include "Capture/GrayBuffer.h"

#include <QImage>

#include <optional>

namespace quillora {

// The two grey copies a frame is matched on, made in one pass over the frame's left
// usableWidth columns.
struct GrayCopies {
    // Squeezed into coarseWidth x coarseHeight, each value the mean of the pixels it covers, so
    // a shift that is not a whole number of coarse rows still compares smoothly.
    GrayBuffer coarse;
    // Squeezed to fineWidth with rows kept one to one. Each column is the mean of the frame
    // columns it covers: content only moves vertically, so a true shift compares exactly, and
    // no stroke, such as the digit by which two lines of a small font differ, falls between
    // sampled columns.
    GrayBuffer fine;

    // None for sizes that cannot be made.
    static std::optional<GrayCopies> make(const QImage& frame, int usableWidth, int coarseWidth, int coarseHeight,
                                          int fineWidth);
};

} // namespace quillora
