/*
 * Counts whole seconds down in a floating panel and then runs the completion handler, or the
 * cancel handler if the user stops it. start() resets the earlier run, opens the panel, takes
 * Escape and enters runTick(), which schedules itself once per second until the value 1 has had
 * its second. The panel then goes first and the handler follows after handOffDelay. Each run has
 * its own m_generation, and delayed steps compare it before they touch anything. place() stores
 * the size and scale that painting and the close button's hit test read later.
 */
#include "Capture/Panels/CountdownOverlayController.h"

#include "Capture/Panels/PaintedPanel.h"
#include "Localization/L10n.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/SymbolImage.h"
#include "Widgets/ViewColors.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillora {

CountdownOverlayController::CountdownOverlayController(DisplaySource& displays, Scheduler& scheduler,
                                                       TemporaryEscapeKey& escapeKey,
                                                       const CompositorDetector& compositor, DesktopWindows& desktop,
                                                       std::function<double()> uiScale)
    : FloatingPanelHost(displays, compositor, desktop)
    , m_scheduler(scheduler)
    , m_escapeKey(escapeKey)
    , m_uiScale(std::move(uiScale))
{
    m_ring.setDuration(int(ringMotion.count()));
    m_ring.setEasingCurve(QEasingCurve::InOutQuad);
    // The animation is the source of the in-between fractions: each step stores its value and asks
    // for a repaint, and paint() reads m_ringFraction.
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

namespace {

constexpr double ringSide = 34;
constexpr double padX = 14;
constexpr double padY = 12;
constexpr double textX = padX + ringSide + 12;
constexpr double closeSide = 26;

QFont labelFont(double uiScale)
{
    return quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, uiScale);
}

QFont hintFont(double uiScale)
{
    return quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, uiScale);
}

} // namespace

QSizeF CountdownOverlayController::panelSize(const QString& label, double uiScale)
{
    const QSizeF labelSize = Fonts::measureLine(label, labelFont(uiScale));
    const QSizeF hintSize = Fonts::measureLine(L10n::t(L10nKey::countdownEscCancel), hintFont(uiScale));
    const double text = std::ceil(std::max(labelSize.width(), hintSize.width()));
    // Around the text stand 60 (textX) + 4 + 26 + 14 = 104 points, so the width stays 236 until
    // the text passes 132. The height stays 64 until the two lines together pass 38.
    return QSizeF(std::max(236.0, textX + text + 4 + closeSide + padX),
                  std::max(64.0, std::ceil(2 * padY + labelSize.height() + 2 + hintSize.height())));
}

Rect CountdownOverlayController::panelRect(const Rect& area, QSizeF size)
{
    // y grows downwards, so minY is the top: in an area of 1920 points starting at 0, a panel 236
    // wide lands at x = 1920 - 236 - 20 = 1664, y = 20.
    return Rect(area.maxX() - size.width() - 20, area.minY() + 20, size.width(), size.height());
}

QRectF CountdownOverlayController::closeButtonRect(QSizeF size)
{
    return QRectF(size.width() - padX - closeSide, (size.height() - closeSide) / 2.0, closeSide, closeSide);
}

// Leaves the task, the generation and both handlers alone, so the hand-off can still complete
// after the panel has gone.
void CountdownOverlayController::dismissPanelOnly()
{
    // Only our own hold on Escape goes; an overlay that took the key keeps it.
    m_escapeKey.release(m_escapeToken);
    m_escapeToken = TemporaryEscapeKey::none;
    PaintedPanel::discard(m_panel);
}

void CountdownOverlayController::cancel()
{
    // A new generation turns callbacks of the old run into no-ops, beside the cancelled task.
    ++m_generation;
    m_scheduler.cancel(m_task);
    m_task = Scheduler::noTask;
    m_onComplete = nullptr;
    m_onCancel = nullptr;
    dismissPanelOnly();
}

void CountdownOverlayController::userCancelled()
{
    // cancel() clears m_onCancel, so the handler is moved out first. It runs last, on a state
    // already reset, and may therefore start a new countdown without having it wiped.
    std::function<void()> onCancel = std::move(m_onCancel);
    cancel();
    if (onCancel) {
        onCancel();
    }
}

void CountdownOverlayController::place()
{
    m_scale = m_uiScale ? m_uiScale() : 1.0;
    // Kept for paint() and the release hook, so that what is drawn and what can be clicked share
    // one geometry.
    m_size = panelSize(m_label.text(), m_scale);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), m_size), 16, 16);
    placePanel(panelRect(m_area, m_size), shape, PaintedPanel::windowShadow());
}

void CountdownOverlayController::paint(QPainter& p) const
{
    const QSizeF size = m_size;
    const double scale = m_scale;
    // Inset by half the 1.2 pen, so the whole border falls inside the panel.
    const QRectF bounds(0.6, 0.6, size.width() - 1.2, size.height() - 1.2);
    const QColor fill = QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::scrim), 0.92);
    const QColor border = QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::accent), 0.55);
    p.setPen(QPen(border, 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(bounds, 16, 16);
    const QRectF ring(padX + 1.5, (size.height() - ringSide) / 2.0 + 1.5, ringSide - 3, ringSide - 3);
    QPen track(QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), 0.18), 3);
    p.setPen(track);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    QPen progress(QBrush(QuilloraTheme::primaryGradient(ring)), 3);
    progress.setCapStyle(Qt::RoundCap);
    p.setPen(progress);
    // Qt counts arc angles in sixteenths of a degree: 90 * 16 is twelve o'clock and a negative
    // span runs clockwise. A fraction of 0.5 gives -2880, half the ring.
    p.drawArc(ring, 90 * 16, static_cast<int>(-m_ringFraction * 360 * 16));
    p.setPen(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent));
    p.setFont(quilFont(QuilTextStyle::heading, FontWeight::heavy, FontDesign::rounded, scale));
    p.drawText(ring, Qt::AlignCenter, QString::number(m_remaining));
    // Ends 4 points before the close button; in a 236-point panel that is 196 - 4 - 60 = 132
    // points, the limit panelSize() counts with.
    const QRectF textArea(textX, padY, closeButtonRect(size).left() - 4 - textX, size.height() - 2 * padY);
    p.setFont(labelFont(scale));
    p.drawText(textArea, Qt::AlignLeft | Qt::AlignTop,
               QFontMetricsF(p.font()).elidedText(m_label.text(), Qt::ElideRight, textArea.width()));
    p.setPen(QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), 0.65));
    p.setFont(hintFont(scale));
    p.drawText(textArea, Qt::AlignLeft | Qt::AlignBottom, L10n::t(L10nKey::countdownEscCancel));
    // The 22-point symbol is centred in the 26-point button by the offset of 2.
    p.drawPixmap(closeButtonRect(size).topLeft() + QPointF(2, 2),
                 SymbolImage::pixmap(
                     QStringLiteral("xmark.circle.fill"), 22,
                     QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), 0.75)));
}

void CountdownOverlayController::start(int seconds, const Wording& label, std::function<void()> onComplete,
                                       std::function<void()> onCancel)
{
    // Must come before the new handlers are stored, since it clears them; the handlers of a run
    // that was still going are dropped without a call.
    cancel();
    // Zero and negative values count as one second.
    const int clamped = std::max(seconds, 1);
    m_total = clamped;
    m_remaining = clamped;
    m_label = label;
    m_onComplete = std::move(onComplete);
    m_onCancel = std::move(onCancel);

    // The panel is deleted later than it is discarded, so its hooks can outlive this controller;
    // the guarded pointer turns them into no-ops then.
    QPointer<CountdownOverlayController> self(this);
    PaintedPanel::Hooks hooks;
    hooks.paint = [self](QPainter& p) {
        if (self) {
            self->paint(p);
        }
    };
    hooks.release = [self](QPointF at) {
        if (self && closeButtonRect(self->m_size).contains(at)) {
            self->userCancelled();
        }
    };
    hooks.escape = [self] {
        if (self) {
            self->userCancelled();
        }
    };
    hooks.look = [self] {
        if (self) {
            self->place();
        }
    };
    // Lays the panel out through place() before showing it, so the label has to be set by now.
    openPanel(std::move(hooks), true, false);

    m_escapeToken = m_escapeKey.acquire([self] {
        if (self) {
            self->userCancelled();
        }
    });
    runTick(clamped, m_generation);
}

void CountdownOverlayController::runTick(int value, quint64 generation)
{
    if (generation != m_generation) {
        return;
    }
    m_remaining = value;
    const double fraction = static_cast<double>(value) / std::max(m_total, 1);
    // cancel() does not stop the ring, so an animation of the previous run could still overwrite
    // the fraction set below.
    m_ring.stop();
    // The first tick shows the full ring at once. Later ones ease from where the ring stands now:
    // with a total of 3 the targets are 2/3 and then 1/3.
    if (value == m_total) {
        m_ringFraction = fraction;
    } else {
        m_ring.setStartValue(m_ringFraction);
        m_ring.setEndValue(fraction);
        m_ring.start();
    }
    if (m_panel) {
        m_panel->update();
    }
    QPointer<CountdownOverlayController> self(this);
    // m_task holds the one pending step, whether tick or hand-off, so cancel() can stop either.
    // From 3 seconds the ticks show 3, 2 and 1, the panel goes after 3000 ms and completion
    // follows at 3070 ms.
    m_task = m_scheduler.schedule(tick, this, [self, value, generation] {
        if (!self || generation != self->m_generation) {
            return;
        }
        if (value > 1) {
            self->runTick(value - 1, generation);
            return;
        }
        // Escape is given back here, so the user can no longer cancel during the hand-off, while
        // cancel() still can.
        self->dismissPanelOnly();
        self->m_task = self->m_scheduler.schedule(handOffDelay, self, [self, generation] {
            if (!self || generation != self->m_generation) {
                return;
            }
            // The members are emptied before the call, so the handler may call start() again
            // without its new state being overwritten afterwards.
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
