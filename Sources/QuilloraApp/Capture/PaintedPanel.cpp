/*
 * Gives the widget no look or behaviour of its own: the Qt event handlers check that the matching
 * hook is set and pass the painter or pointer position on to it, so an empty hook leaves the event
 * without effect. The compositing flag is fixed at construction and decides how the window is
 * configured and whether setShape() does anything.
 */
#include "Capture/PaintedPanel.h"

#include "Platform/FloatingPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace quillora {

PaintedPanel::PaintedPanel(Hooks hooks, bool overrideRedirect, bool transparentForInput, bool compositing)
    : m_hooks(std::move(hooks))
    , m_compositing(compositing)
{
    FloatingPanel::configure(this, {overrideRedirect, transparentForInput, compositing});
    // Without tracking, Qt sends moves just while a button is held, and the move hook would miss
    // plain hovering.
    setMouseTracking(true);
}

void PaintedPanel::setShape(const QPainterPath& shape)
{
    if (!m_compositing) {
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
}

bool PaintedPanel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_hooks.toolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = m_hooks.toolTip(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        // Handled even when the text is empty, so QWidget's own tooltip handling does not run as
        // well.
        return true;
    }
    return QWidget::event(event);
}

void PaintedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hooks.paint) {
        m_hooks.paint(painter);
    }
}

void PaintedPanel::mousePressEvent(QMouseEvent* event)
{
    if (m_hooks.press && event->button() == Qt::LeftButton) {
        m_hooks.press(event->position());
    }
}

void PaintedPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_hooks.move) {
        m_hooks.move(event->position());
    }
}

void PaintedPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_hooks.release && event->button() == Qt::LeftButton) {
        m_hooks.release(event->position());
    }
}

void PaintedPanel::enterEvent(QEnterEvent*)
{
    if (m_hooks.hover) {
        m_hooks.hover(true);
    }
}

void PaintedPanel::leaveEvent(QEvent*)
{
    if (m_hooks.hover) {
        m_hooks.hover(false);
    }
}

void PaintedPanel::discard(QPointer<PaintedPanel>& panel)
{
    if (!panel)
        return;
    panel->hide();
    // Deletion waits for the event loop, because a hook of this same panel may have led here and
    // must return first.
    panel->deleteLater();
    panel = nullptr;
}

} // namespace quillora
