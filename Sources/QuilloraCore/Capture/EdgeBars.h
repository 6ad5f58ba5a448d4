#pragma once

#include "Capture/GrayBuffer.h"

// Bars a program redraws in place at an edge of a scrolling page at every step, such as a
// pager's status line or a title, found on the grey copies of two frames.
namespace quillora::EdgeBars {

// Below this mean row difference a row counts as unchanged.
inline constexpr double unchangedRowDiff = 1.8;

enum class Edge { top, bottom };

// Rows a bar redrawn in place takes at one edge of the frame while the rows between moved by
// shift (a pager's status line at the bottom, a title at the top): the rows at the edge of the
// overlap [top, bottom - shift) that the shift fails to match, below (or above) a stretch of
// rows it matches throughout, widened by the rows at the same place that did not change. At
// most cap rows; 0 when the edge matches.
int changingRows(const GrayBuffer& prev, const GrayBuffer& curr, int top, int bottom, int shift, int cap, Edge edge);

} // namespace quillora::EdgeBars
