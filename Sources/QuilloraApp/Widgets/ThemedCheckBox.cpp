/*
 * Paints a check box and its title itself, while QCheckBox keeps the state, the text and the click
 * handling. Both sizeHint and paintEvent take the box's side from boxSide, so the room asked for
 * follows the font just as the drawing does. A title given less room than that is elided.
 */
#include "Widgets/ThemedCheckBox.h"

#include "Theme/QuilloraTheme.h"
#include "Widgets/CheckBoxFace.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillora {

ThemedCheckBox::ThemedCheckBox(const QString& title, QWidget* parent) : QCheckBox(title, parent) {}

double ThemedCheckBox::boxSide() const
{
    return CheckBoxFace::side(font());
}

QSize ThemedCheckBox::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const double side = boxSide();
    const double width = text().isEmpty() ? side : side + gap + metrics.horizontalAdvance(text());
    // The 2 is a pixel on either side, and paintEvent starts the box at x = 1 to match. With a
    // side of 16 and a title 50.3 wide the hint is 73 + 2 = 75, which leaves the title 75 - 23 =
    // 52.
    return QSize(int(std::ceil(width)) + 2, int(std::ceil(std::max(side, metrics.height()))) + 2);
}

bool ThemedCheckBox::hitButton(const QPoint& position) const
{
    // The full rectangle takes clicks, whatever area the platform style would give its own
    // indicator and label.
    return rect().contains(position);
}

void ThemedCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const double side = boxSide();
    const QRectF box(1, (height() - side) / 2.0, side, side);
    CheckBoxFace::paint(painter, box, {checkState(), isDown(), hasFocus()});
    if (!text().isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QuilloraTheme::color(QuilloraTheme::ColorRole::text));
        painter.setFont(font());
        const QRectF title(box.right() + gap, 0, width() - box.right() - gap, height());
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, title.width()));
    }
}

} // namespace quillora
