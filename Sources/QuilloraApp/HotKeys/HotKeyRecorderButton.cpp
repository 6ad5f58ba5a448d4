/*
 * Draws a shortcut row's button from the look it was last given. Setting a look stores it and
 * requests a repaint, plus a new layout when needed; the size hint and the painting then read that
 * same stored look.
 */
#include "HotKeys/HotKeyRecorderButton.h"

#include "Localization/Fonts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillora {

void HotKeyRecorderButton::setLook(const Look& look)
{
    if (look == m_look) {
        return;
    }
    // Only text and font feed sizeHint(), so a change of colour or border needs no new layout.
    const bool resized = look.text != m_look.text || look.font != m_look.font;
    m_look = look;
    setText(look.text);
    if (resized) {
        updateGeometry();
    }
    update();
}

QSize HotKeyRecorderButton::sizeHint() const
{
    const QSizeF text = Fonts::measureLine(m_look.text, m_look.font);
    // Text 90 wide needs 106 with padding and is raised to 118; text 120 wide gives 136.
    const double width = std::max(minimumWidth, text.width() + 2 * horizontalPadding);
    const double height = std::max(minimumHeight, text.height());
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

void HotKeyRecorderButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    QPainterPath plate;
    plate.addRoundedRect(bounds, cornerRadius, cornerRadius);
    painter.fillPath(plate, m_look.fill);

    // Stroked inside the edge: the pen runs half its width in from the bounds.
    const double inset = m_look.borderWidth / 2;
    QPen pen(m_look.border, m_look.borderWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The radius shrinks with the inset to keep the stroke's outer edge on the plate's corner: a
    // border of 1 gives 6.5 + 0.5 = 7.
    painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), cornerRadius - inset, cornerRadius - inset);

    painter.setFont(m_look.font);
    painter.setPen(m_look.textColor);
    const QRectF textArea = bounds.adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    const QString text = Fonts::metrics(m_look.font).elidedText(m_look.text, Qt::ElideRight, textArea.width());
    painter.drawText(textArea, Qt::AlignCenter, text);
}

} // namespace quillora
