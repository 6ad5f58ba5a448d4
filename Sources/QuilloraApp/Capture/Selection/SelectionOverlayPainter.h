#pragma once

#include <QFont>
#include <QRegion>
#include <QString>

class QPainter;

namespace quillora {

class SelectionOverlayView;

// The drawing of a selection panel: the dimmed or frozen picture, the selection or the window
// under the pointer, the loupe and the top bar, whose hit rectangles it records in the view.
namespace SelectionOverlayPainter {
// Without a compositor a live panel cannot show the screen through a hole: the snapshot is
// painted beneath instead, when there is one.
void paint(QPainter& painter, SelectionOverlayView& view, bool compositing);
// What follows the pointer and the selection (the crosshair, the loupe, the selection or the
// highlighted window and their pills): a move repaints this area before and after it, the rest
// of the panel stays as it was.
QRegion movingArea(const SelectionOverlayView& view);
// Tick length of the corner ticks of a rectangle of this size.
double cornerTickLength(double width, double height);
// Room for a line of text on the loupe: its width less the margins either side.
inline constexpr double loupeTextRoom = 124 - 10 - 6;
// The loupe's coordinate line for a pointer (x, y) points from the screen's top-left corner.
QString coordinateLine(long long x, long long y);
// The loupe's small monospaced font, made smaller where the line would not fit its room.
QFont coordinateFont(const QString& line);
} // namespace SelectionOverlayPainter

} // namespace quillora
