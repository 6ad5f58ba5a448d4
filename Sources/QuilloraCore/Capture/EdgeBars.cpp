#include "Capture/EdgeBars.h"

#include "Capture/StitchKernels.h"

#include <algorithm>

namespace quillora::EdgeBars {

namespace {

// Whether row r of the newer copy differs from row r + shift of the older.
bool rowMismatches(const GrayBuffer& prev, const GrayBuffer& curr, int r, int shift)
{
    const std::uint64_t sum =
        StitchKernels::clampedDiffSum(curr.row(r), prev.row(r + shift), 0, 1, curr.width, 1, StitchKernels::noLimit);
    return double(sum) / double(std::max(curr.width, 1)) > unchangedRowDiff;
}

} // namespace

int changingRows(const GrayBuffer& prev, const GrayBuffer& curr, int top, int bottom, int shift, int cap, Edge edge)
{
    const bool atBottom = edge == Edge::bottom;
    const int first = top;
    const int last = std::min(bottom - shift, curr.height) - 1;
    if (cap < 1 || last - first < 2 * cap)
        return 0;
    // Overlap row i from the edge inwards.
    const auto overlapRow = [&](int i) { return atBottom ? last - i : first + i; };
    int reach = -1;
    for (int i = 0; i < cap; ++i) {
        if (rowMismatches(prev, curr, overlapRow(i), shift))
            reach = i;
    }
    if (reach < 0)
        return 0;
    for (int i = reach + 1; i < reach + 1 + cap; ++i) {
        if (rowMismatches(prev, curr, overlapRow(i), shift))
            return 0;
    }
    // The bar in frame rows: at the bottom it is the older frame's rows below the first
    // mismatch, at the top the newer frame's rows above the last one.
    int rows = atBottom ? bottom - (overlapRow(reach) + shift) : overlapRow(reach) + 1 - top;
    const auto unchangedInPlace = [&](int y) { return y >= 0 && y < curr.height && !rowMismatches(prev, curr, y, 0); };
    while (rows < cap && unchangedInPlace(atBottom ? bottom - rows - 1 : top + rows))
        ++rows;
    return rows;
}

} // namespace quillora::EdgeBars
