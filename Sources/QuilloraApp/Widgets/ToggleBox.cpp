/*
 * Paints the shared check box face alone, centred in a square of fixed size, while QCheckBox keeps
 * the state and handles the clicks.
 */
#include "Widgets/ToggleBox.h"

#include "Widgets/CheckBoxFace.h"

#include <QPainter>

#include <cmath>

namespace quillora {

ToggleBox::ToggleBox(QWidget* parent) : QCheckBox(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleBox::sizeHint() const
{
    // The focus room counts twice, once for each side of the box, and rounding up keeps a
    // fractional side from cutting into it.
    const int size = static_cast<int>(std::ceil(CheckBoxFace::side(font()) + 2 * CheckBoxFace::focusRoom));
    return QSize(size, size);
}

bool ToggleBox::hitButton(const QPoint& position) const
{
    // Clicks in the margin around the box toggle it too.
    return rect().contains(position);
}

void ToggleBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const double side = CheckBoxFace::side(font());
    // On whole pixels, so that the box's edges are as crisp as the style bar's.
    const QRectF box(std::round((width() - side) / 2), std::round((height() - side) / 2), side, side);
    CheckBoxFace::paint(painter, box, {checkState(), isDown(), hasFocus()});
}

} // namespace quillora
