#pragma once

#include <QFont>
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
