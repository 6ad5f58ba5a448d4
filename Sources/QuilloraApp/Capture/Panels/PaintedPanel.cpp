/*
 * Gives a controller a bare window to draw on: events are turned into calls of its hooks, and a
 * hook left empty is skipped. With a compositor the window is larger than the face by m_margin on
 * every side, to leave room for the shadow, and facePoint takes that margin off so that hooks see
 * face coordinates. place() sets outline, shadow and margin together, and painting and pointer
 * handling both rely on them.
 */
#include "Capture/Panels/PaintedPanel.h"

#include "Widgets/FloatingPanel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace quillora {

PaintedPanel::PaintedPanel(Hooks hooks, DesktopWindows& desktop, bool overrideRedirect, bool transparentForInput,
                           bool compositing)
    : m_hooks(std::move(hooks))
    , m_desktop(desktop)
    , m_compositing(compositing)
{
    FloatingPanel::configure(m_desktop, this, {overrideRedirect, transparentForInput, compositing, true});
    setMouseTracking(true);
}

void PaintedPanel::place(const QRect& face, const QPainterPath& shape, const DropShadow& shadow)
{
    m_shape = shape;
    // The shadow and margin of an earlier placement are dropped, so that the window equals the
    // face and facePoint changes nothing.
    if (!m_compositing) {
        m_shadow.reset();
        m_margin = 0;
        FloatingPanel::setFixedGeometry(m_desktop, this, face);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
        return;
    }
    m_shadow = shadow;
    // A blur of b spreads about 1.5 b (three standard deviations) beyond the offset shape.
    m_margin = int(std::ceil(1.5 * shadow.blur + std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y()))));
    FloatingPanel::setFixedGeometry(m_desktop, this,
                                    face.marginsAdded(QMargins(m_margin, m_margin, m_margin, m_margin)));
}

bool PaintedPanel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_hooks.toolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = m_hooks.toolTip(facePoint(help->pos()));
        if (text.isEmpty()) {
            // A tip still up from a neighbouring part would otherwise stay over a part that has
            // none.
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void PaintedPanel::applyLook()
{
    if (m_hooks.look)
        m_hooks.look();
}

void PaintedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_shadow) {
        const QPainterPath shape = m_shape.translated(m_margin, m_margin);
        m_shadow->paint(painter, QRectF(rect()), [&shape](QPainter& p) {
            p.fillPath(shape, QuilloraTheme::color(QuilloraTheme::ColorRole::canvasShade));
        });
        // The face is translucent: the shadow must not show through it.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillPath(shape, Qt::transparent);
        // Must be back to normal before the paint hook runs, or the controller's drawing would
        // erase instead of paint.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.translate(m_margin, m_margin);
    if (m_hooks.paint) {
        m_hooks.paint(painter);
    }
}

void PaintedPanel::mousePressEvent(QMouseEvent* event)
{
    if (m_hooks.press && event->button() == Qt::LeftButton) {
        m_hooks.press(facePoint(event->position()));
    }
}

void PaintedPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_hooks.move) {
        m_hooks.move(facePoint(event->position()));
    }
}

void PaintedPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_hooks.release && event->button() == Qt::LeftButton) {
        m_hooks.release(facePoint(event->position()));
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
    // Panels are discarded from inside their own hooks, as when a click on the close mark
    // dismisses a strip. Hiding is immediate, but deletion waits for the event loop so that the
    // running handler still has its object.
    panel->hide();
    panel->deleteLater();
    panel = nullptr;
}

void PaintedPanel::keyPressEvent(QKeyEvent* event)
{
    if (m_hooks.escape && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && !event->isAutoRepeat()) {
        // Accepted before the hook is called, because the hook may discard the panel.
        event->accept();
        m_hooks.escape();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quillora
