/*
 * Fills its whole area with the divider colour; the constructor fixes the thickness at 1 and lets
 * the other direction expand, so the layout decides the line's length.
 */
#include "Widgets/Divider.h"

#include "Theme/QuilloraTheme.h"

#include <QPainter>

namespace quillora {

Divider::Divider(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Divider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QuilloraTheme::color(QuilloraTheme::ColorRole::divider));
}

} // namespace quillora
