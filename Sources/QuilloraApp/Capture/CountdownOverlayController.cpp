/*
 * Shows a small panel that counts down before a delayed action and then hands control back.
 * start() drops an earlier countdown, builds the panel, takes the Escape key and calls runTick(),
 * which schedules itself again for each lower value. The close button and Escape both lead to
 * userCancelled(), while the last tick removes the panel and runs the completion handler after a
 * short pause. A generation number ties each scheduled callback to its countdown, so a late one
 * from a stopped countdown does nothing.
 */
#include "Capture/CountdownOverlayController.h"

#include "Capture/PaintedPanel.h"
#include "Localization/L10n.h"
#include "Platform/CompositorDetector.h"
#include "Platform/DisplaySource.h"
#include "Platform/FloatingPanel.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/SymbolImage.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillora {

CountdownOverlayController::CountdownOverlayController(DisplaySource& displays, Scheduler& scheduler,
                                                       TemporaryEscapeKey& escapeKey,
                                                       const CompositorDetector& compositor,
                                                       std::function<double()> uiScale)
    : m_displays(displays)
    , m_scheduler(scheduler)
    , m_escapeKey(escapeKey)
    , m_compositor(compositor)
    , m_uiScale(std::move(uiScale))
{
    m_ring.setDuration(int(ringMotion.count()));
    m_ring.setEasingCurve(QEasingCurve::InOutQuad);
    // The animation just moves a number that the paint hook reads, so each step has to ask for a
    // repaint while a panel is up.
    connect(&m_ring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_ringFraction = value.toDouble();
        if (m_panel) {
            m_panel->update();
        }
    });
}

CountdownOverlayController::~CountdownOverlayController()
{
    cancel();
}

// Keeps the panel 20 units inside the area's maxX and maxY edges. An area from 0,0 to 1920,1080
// gives x 1664 and y 996.
Rect CountdownOverlayController::panelRect(const Rect& area)
{
    return Rect(area.maxX() - 236 - 20, area.maxY() - 64 - 20, 236, 64);
}

// In the panel's own coordinates: x is 196 and y is 19, which centres the button vertically and
// leaves 14 at the right. Painting and hit testing both use it, so they cannot drift apart.
QRectF CountdownOverlayController::closeButtonRect()
{
    return QRectF(236 - 14 - 26, (64 - 26) / 2.0, 26, 26);
}

QWidget* CountdownOverlayController::panel() const
{
    return m_panel.data();
}

std::optional<std::uint32_t> CountdownOverlayController::activeWindowID() const
{
    return FloatingPanel::windowNumber(m_panel.data());
}

// Leaves the handlers and the generation alone, so the last tick can take the panel away and still
// deliver the completion.
void CountdownOverlayController::dismissPanelOnly()
{
    // Only our own hold on Escape goes; an overlay that took the key keeps it.
    m_escapeKey.release(m_escapeToken);
    m_escapeToken = TemporaryEscapeKey::none;
    PaintedPanel::discard(m_panel);
}

void CountdownOverlayController::cancel()
{
    // Makes callbacks already handed out stale. Both handlers are then dropped without being
    // called, which keeps this stop silent.
    ++m_generation;
    m_scheduler.cancel(m_task);
    m_task = Scheduler::noTask;
    m_onComplete = nullptr;
    m_onCancel = nullptr;
    dismissPanelOnly();
}

void CountdownOverlayController::userCancelled()
{
    // Taken out first because cancel() clears the handler. It runs last, when the state is already
    // reset, so it may start a new countdown.
    std::function<void()> onCancel = std::move(m_onCancel);
    cancel();
    if (onCancel) {
        onCancel();
    }
}

void CountdownOverlayController::start(int seconds, const QString& label, std::function<void()> onComplete,
                                       std::function<void()> onCancel)
{
    cancel();
    // Zero or a negative count still gives one tick, and m_total stays at least 1 for the ring's
    // division.
    const int clamped = std::max(seconds, 1);
    m_total = clamped;
    m_remaining = clamped;
    m_label = label;
    m_onComplete = std::move(onComplete);
    m_onCancel = std::move(onCancel);

    const double scale = m_uiScale ? m_uiScale() : 1.0;
    const std::vector<DisplayInfo> displays = m_displays.displays();
    const QRect geometry =
        Displays::globalToLogical(displays, panelRect(Displays::panelArea(displays, m_displays.mouseLocation())));
    QPointer<CountdownOverlayController> self(this);
    PaintedPanel::Hooks hooks;
    hooks.paint = [self, scale](QPainter& p) {
        if (!self) {
            return;
        }
        // Inset by half the 1.2 pen width, so the border's outer half is not cut off at the
        // panel's edge.
        const QRectF bounds(0.6, 0.6, 236 - 1.2, 64 - 1.2);
        const QColor fill = QuilloraTheme::withOpacity(QuilloraTheme::inkPlumColor(), 0.92);
        const QColor border = QuilloraTheme::withOpacity(QuilloraTheme::accentColor(), 0.55);
        p.setPen(QPen(border, 1.2));
        p.setBrush(fill);
        p.drawRoundedRect(bounds, 16, 16);
        // A 34 unit circle inset by half the 3 unit pen, which leaves 31 for the rectangle.
        const QRectF ring(14 + 1.5, (64 - 34) / 2.0 + 1.5, 31, 31);
        QPen track(QColor(255, 255, 255, 46), 3);
        p.setPen(track);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring);
        QPen progress(QBrush(QuilloraTheme::primaryGradient(ring)), 3);
        progress.setCapStyle(Qt::RoundCap);
        p.setPen(progress);
        // Qt counts arc angles in sixteenths of a degree: 90 * 16 is twelve o'clock and a negative
        // span runs clockwise. A fraction of 2/3 gives -3840, that is 240 degrees.
        p.drawArc(ring, 90 * 16, static_cast<int>(-self->m_ringFraction * 360 * 16));
        p.setPen(Qt::white);
        p.setFont(quilFont(QuilTextStyle::heading, FontWeight::heavy, FontDesign::rounded, scale));
        p.drawText(ring, Qt::AlignCenter, QString::number(self->m_remaining));
        const double textX = 14 + 34 + 12;
        // The text starts at 60 and stops 4 before the close button at 196, so it has 132 units; a
        // longer label is elided.
        const QRectF textArea(textX, 12, closeButtonRect().left() - 4 - textX, 40);
        p.setFont(quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, scale));
        p.drawText(textArea, Qt::AlignLeft | Qt::AlignTop,
                   QFontMetricsF(p.font()).elidedText(self->m_label, Qt::ElideRight, textArea.width()));
        p.setPen(QColor(255, 255, 255, 166));
        p.setFont(quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale));
        p.drawText(textArea, Qt::AlignLeft | Qt::AlignBottom, L10n::t(L10nKey::countdownEscCancel));
        p.drawPixmap(closeButtonRect().topLeft() + QPointF(2, 2),
                     SymbolImage::pixmap(QStringLiteral("xmark.circle.fill"), 22, QColor(255, 255, 255, 191)));
    };
    hooks.release = [self](QPointF at) {
        if (self && closeButtonRect().contains(at)) {
            self->userCancelled();
        }
    };
    auto* panel = new PaintedPanel(std::move(hooks), true, false, m_compositor.isCompositing());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, 236, 64), 16, 16);
    panel->place(geometry, shape, PaintedPanel::windowShadow());
    panel->show();
    m_panel = panel;

    // The token is kept so that dismissPanelOnly() can give back exactly this hold.
    m_escapeToken = m_escapeKey.acquire([self] {
        if (self) {
            self->userCancelled();
        }
    });
    runTick(clamped, m_generation);
}

// Shows one value and schedules the next. With a total of 3 the ring's targets are 1, 2/3 and 1/3,
// and the panel goes one tick after the 1 appears.
void CountdownOverlayController::runTick(int value, quint64 generation)
{
    if (generation != m_generation) {
        return;
    }
    m_remaining = value;
    const double fraction = static_cast<double>(value) / std::max(m_total, 1);
    m_ring.stop();
    if (value == m_total) {
        m_ringFraction = fraction;
    } else {
        // Starts from where the ring stands now, so an animation stopped halfway continues without
        // a jump. The first value is set directly, as there is nothing to move from.
        m_ring.setStartValue(m_ringFraction);
        m_ring.setEndValue(fraction);
        m_ring.start();
    }
    if (m_panel) {
        m_panel->update();
    }
    QPointer<CountdownOverlayController> self(this);
    m_task = m_scheduler.schedule(tick, this, [self, value, generation] {
        if (!self || generation != self->m_generation) {
            return;
        }
        if (value > 1) {
            self->runTick(value - 1, generation);
            return;
        }
        // The panel goes before the hand-off delay, so it is already dismissed when the completion
        // handler runs. Escape is released too, but cancel() can still stop the hand-off through
        // m_task and the generation.
        self->dismissPanelOnly();
        self->m_task = self->m_scheduler.schedule(handOffDelay, self, [self, generation] {
            if (!self || generation != self->m_generation) {
                return;
            }
            // Moved to a local and the members cleared before the call, because the handler may
            // start another countdown and its new handlers must not be wiped afterwards.
            std::function<void()> done = std::move(self->m_onComplete);
            self->m_onComplete = nullptr;
            self->m_onCancel = nullptr;
            self->m_task = Scheduler::noTask;
            if (done) {
                done();
            }
        });
    });
}

} // namespace quillora
