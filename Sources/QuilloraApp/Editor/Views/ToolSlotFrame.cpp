/*
 * Paints a slot's background from two flags that its owner sets through setLook, and passes
 * pointer entry and exit on as signals without changing the flags itself.
 */
#include "Editor/Views/ToolSlotFrame.h"

#include "Theme/QuilloraTheme.h"

#include <QPainter>

namespace quillora {

ToolSlotFrame::ToolSlotFrame(QWidget* parent) : QWidget(parent) {}

void ToolSlotFrame::setLook(bool active, bool hovered)
{
    if (m_active == active && m_hovered == hovered)
        return;
    m_active = active;
    m_hovered = hovered;
    update();
}

void ToolSlotFrame::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    emit entered();
}

void ToolSlotFrame::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit left();
}

void ToolSlotFrame::paintEvent(QPaintEvent*)
{
    // With neither flag set nothing is painted, so whatever lies behind the slot shows through.
    if (!m_active && !m_hovered)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r(rect());
    // Active wins over hovered.
    if (m_active)
        p.setBrush(QuilloraTheme::primaryGradient(r));
    else
        p.setBrush(QuilloraTheme::color(QuilloraTheme::ColorRole::tint));
    p.drawRoundedRect(r, 7, 7);
}

} // namespace quillora
