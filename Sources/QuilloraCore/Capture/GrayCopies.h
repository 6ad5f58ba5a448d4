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
    // Squeezed to fineWidth with rows kept one to one. Each column is the frame column at its
    // centre: content only moves vertically, so every frame samples the same columns and a true
    // shift compares exactly.
    GrayBuffer fine;

    // None for sizes that cannot be made.
    static std::optional<GrayCopies> make(const QImage& frame, int usableWidth, int coarseWidth, int coarseHeight,
                                          int fineWidth);
};

} // namespace quillora
