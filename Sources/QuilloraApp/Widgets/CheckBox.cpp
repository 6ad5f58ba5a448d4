/*
 * Lays out and paints a check box whose box comes from CheckBoxFace and whose title is drawn here.
 * sizeHint, boxRect and paintEvent share the same measures, the side for the current font, the
 * focus room and the gap, and must change together or the title is cut.
 */
#include "Widgets/CheckBox.h"

#include "Theme/QuilloraTheme.h"
#include "Widgets/CheckBoxFace.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillora {

CheckBox::CheckBox(const QString& title, QWidget* parent) : QCheckBox(title, parent) {}

double CheckBox::boxSide() const
{
    return CheckBoxFace::side(font());
}

QRectF CheckBox::boxRect() const
{
    const double side = boxSide();
    // Side 17 in a height of 24 leaves 3.5 above, rounded to 4.
    return QRectF(CheckBoxFace::focusRoom, std::round((height() - side) / 2), side, side);
}

QSize CheckBox::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const double framed = boxSide() + 2 * CheckBoxFace::focusRoom;
    // With side 14 and a title 50 wide: 14 + 2 * 2 + 6 + 50 = 74.
    const double width = text().isEmpty() ? framed : framed + gap + metrics.horizontalAdvance(text());
    return QSize(int(std::ceil(width)), int(std::ceil(std::max(framed, metrics.height()))));
}

bool CheckBox::hitButton(const QPoint& position) const
{
    // The whole widget toggles, title and empty room included, not just the area the style would
    // name.
    return rect().contains(position);
}

void CheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRectF box = boxRect();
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
