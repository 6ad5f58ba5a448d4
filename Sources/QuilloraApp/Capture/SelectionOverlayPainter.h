#pragma once

class QPainter;

namespace quillora {

class SelectionOverlayView;

// The drawing of a selection panel: the dimmed or frozen picture, the selection or the window
// under the pointer, the loupe and the top bar, whose hit rectangles it records in the view.
namespace SelectionOverlayPainter {
// Without a compositor a live panel cannot show the screen through a hole: the snapshot is
// painted beneath instead, when there is one.
void paint(QPainter& painter, SelectionOverlayView& view, bool compositing);
// Tick length of the corner ticks of a rectangle of this size.
double cornerTickLength(double width, double height);
} // namespace SelectionOverlayPainter

} // namespace quillora
