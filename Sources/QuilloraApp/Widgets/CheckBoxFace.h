#pragma once

#include <QRectF>
#include <Qt>

class QFont;
class QPainter;

// The one painted face of the program's check boxes, from the theme's colour roles at paint time,
// so that it reads in either appearance: an input-coloured box with a secondary-text rim; when on,
// filled with the accent gradient and marked with an on-accent tick (a dash when partly on). Qt's
// own box frames itself in shades of the window colour, which all but vanish in the dark theme.
namespace quillora::CheckBoxFace {

struct State {
    Qt::CheckState check = Qt::Unchecked;
    bool down = false;
    bool focused = false;
};

// The box's side for the font beside it, so that it grows with the interface scale.
double side(const QFont& font);

// Room the focus ring takes outside the box.
inline constexpr double focusRoom = 2;

// Paints the box filling the square, and its focus ring around it.
void paint(QPainter& painter, const QRectF& box, const State& state);

} // namespace quillora::CheckBoxFace
