/*
 * Puts up a small strip for pasting in two steps: the image already on the clipboard first, then
 * the comments text once the strip's button is clicked. show() clears any earlier strip, stores
 * the text and the clipboard's change count, then starts a dismissal timer and a repeating
 * clipboard check. A click reaches activateStepTwo() through the panel's release hook; it writes
 * the text and fades the strip to its completed look. The stored change count links these paths:
 * when the clipboard moves on through a write that is not the app's own, the strip goes away.
 * dismiss() is the common way out and leaves no pending text or timers.
 */
#include "Capture/TwoStepPasteHUDController.h"

#include "Capture/PaintedPanel.h"
#include "Localization/L10n.h"
#include "Platform/Clipboard.h"
#include "Platform/ClipboardItem.h"
#include "Platform/CompositorDetector.h"
#include "Platform/DisplaySource.h"
#include "Platform/FloatingPanel.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/SymbolImage.h"

#include <QPainter>
#include <QPainterPath>

namespace quillora {

namespace {

// Painting and hit testing share this fixed coordinate space. The interface scale changes only the
// fonts, so the rectangles below hold at any scale.
constexpr double stripWidth = 448;
constexpr double stripHeight = 52;

} // namespace

// The fade runs from 0 to 1 and each step repaints the panel, if there is one. The connection is
// made after the start and end values are set, so that setup does not reach the handler.
TwoStepPasteHUDController::TwoStepPasteHUDController(DisplaySource& displays, Scheduler& scheduler,
                                                     Clipboard& clipboard, const CompositorDetector& compositor,
                                                     std::function<double()> uiScale)
    : m_displays(displays)
    , m_scheduler(scheduler)
    , m_clipboard(clipboard)
    , m_compositor(compositor)
    , m_uiScale(std::move(uiScale))
{
    m_stepFade.setDuration(int(stepMotion.count()));
    m_stepFade.setEasingCurve(QEasingCurve::InOutQuad);
    m_stepFade.setStartValue(0.0);
    m_stepFade.setEndValue(1.0);
    connect(&m_stepFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_completedShown = value.toDouble();
        if (m_panel) {
            m_panel->update();
        }
    });
}

TwoStepPasteHUDController::~TwoStepPasteHUDController()
{
    dismiss();
}

// Centred across the area, 34 units in from its minY: an area from x 0 to 1920 gives a left edge
// of 960 - 224 = 736. The result is in global coordinates, which show() converts before placing
// the panel.
Rect TwoStepPasteHUDController::panelRect(const Rect& area)
{
    return Rect(area.midX() - stripWidth / 2, area.minY() + 34, stripWidth, stripHeight);
}

// The x sum follows the painted row: margin 14, badge 21, gap 6, label 150, gap 10, arrow 14, gap
// 10, giving 225. The button ends at 395, clear of the close button at 412. A change to the
// painted row must be repeated here, or clicks miss what is drawn.
QRectF TwoStepPasteHUDController::stepTwoButtonRect()
{
    return QRectF(14 + 21 + 6 + 150 + 10 + 14 + 10, 10, 170, 32);
}

QRectF TwoStepPasteHUDController::closeButtonRect()
{
    return QRectF(stripWidth - 14 - 22, 15, 22, 22);
}

QWidget* TwoStepPasteHUDController::panel() const
{
    return m_panel.data();
}

std::optional<std::uint32_t> TwoStepPasteHUDController::activeWindowID() const
{
    return FloatingPanel::windowNumber(m_panel.data());
}

// Clearing the text also disarms step two, since activateStepTwo() refuses to run without it.
void TwoStepPasteHUDController::dismiss()
{
    m_scheduler.cancel(m_dismissTask);
    m_dismissTask = Scheduler::noTask;
    m_scheduler.cancel(m_watchTask);
    m_watchTask = Scheduler::noTask;
    m_pendingCommentsText.clear();
    PaintedPanel::discard(m_panel);
}

// Replaces the running countdown instead of adding one, so the latest call decides when the strip
// closes.
void TwoStepPasteHUDController::scheduleAutoDismiss(std::chrono::milliseconds after)
{
    m_scheduler.cancel(m_dismissTask);
    QPointer<TwoStepPasteHUDController> self(this);
    m_dismissTask = m_scheduler.schedule(after, this, [self] {
        if (self) {
            // The task is already running, so its handle is dropped before dismiss() would try to
            // cancel it.
            self->m_dismissTask = Scheduler::noTask;
            self->dismiss();
        }
    });
}

// Not a pure query: it can move the expected count forward. With 7 expected and 9 found, a write
// of the app's own makes 9 the new expectation and returns true; a foreign write returns false and
// leaves 7 in place.
bool TwoStepPasteHUDController::clipboardStillOurs()
{
    const quint64 now = m_clipboard.changeCount();
    if (now == m_expectedChangeCount) {
        return true;
    }
    // Another copy of ours (in another mode) leaves the strip and its text for the second paste.
    if (m_clipboard.holdsOwnWrite()) {
        m_expectedChangeCount = now;
        return true;
    }
    return false;
}

// Each check is a single task that schedules the next one only while the clipboard is still ours,
// so the loop ends by itself after a dismissal.
void TwoStepPasteHUDController::watchClipboard()
{
    QPointer<TwoStepPasteHUDController> self(this);
    m_watchTask = m_scheduler.schedule(clipboardCheck, this, [self] {
        if (!self) {
            return;
        }
        self->m_watchTask = Scheduler::noTask;
        if (!self->clipboardStillOurs()) {
            self->dismiss();
            return;
        }
        self->watchClipboard();
    });
}

// Empty text still closes the previous strip but opens no new one.
void TwoStepPasteHUDController::show(const QString& commentsText, int commentCount)
{
    dismiss();
    if (commentsText.isEmpty()) {
        return;
    }
    m_pendingCommentsText = commentsText;
    m_commentCount = commentCount;
    m_stepCompleted = false;
    // The fade is stopped before its value is reset, otherwise a fade left from the last strip
    // could overwrite the zero.
    m_stepFade.stop();
    m_completedShown = 0;
    // The image copy that comes with this strip has just been written.
    m_expectedChangeCount = m_clipboard.changeCount();

    const double scale = m_uiScale ? m_uiScale() : 1.0;
    const std::vector<DisplayInfo> displays = m_displays.displays();
    const QRect geometry =
        Displays::globalToLogical(displays, panelRect(Displays::panelArea(displays, m_displays.mouseLocation())));
    // The hooks hold a guarded pointer and do nothing once the controller is gone. The scale is
    // captured by value, so a changed setting takes effect at the next show().
    QPointer<TwoStepPasteHUDController> self(this);
    PaintedPanel::Hooks hooks;
    hooks.paint = [self, scale](QPainter& p) {
        if (!self) {
            return;
        }
        // The inset is half the 1.2 pen width, which keeps the whole border stroke inside the
        // strip.
        const QRectF capsule(0.6, 0.6, stripWidth - 1.2, stripHeight - 1.2);
        const QColor fill = QuilloraTheme::withOpacity(QuilloraTheme::inkPlumColor(), 0.94);
        const QColor border = QuilloraTheme::withOpacity(QuilloraTheme::accentColor(), 0.6);
        p.setPen(QPen(border, 1.2));
        p.setBrush(fill);
        p.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        const QFont caption = quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::standard, scale);
        const QFont badgeFont = quilFont(QuilTextStyle::caption, FontWeight::bold, FontDesign::rounded, scale);
        // Both looks are drawn during the fade: at 0.25 the completed message has opacity 0.25 and
        // the two steps 0.75. At 1 the steps are skipped altogether.
        const double completed = self->m_stepCompleted ? self->m_completedShown : 0.0;
        if (completed > 0) {
            p.setOpacity(completed);
            p.drawPixmap(QPointF(14, stripHeight / 2 - 11),
                         SymbolImage::pixmap(QStringLiteral("checkmark.circle.fill"), 22, QuilloraTheme::popColor()));
            p.setPen(Qt::white);
            p.setFont(quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, scale));
            p.drawText(QRectF(14 + 22 + 10, 0, stripWidth - 60, stripHeight), Qt::AlignVCenter | Qt::AlignLeft,
                       L10n::t(L10nKey::twoStepHudCompleted));
        }
        if (completed >= 1) {
            return;
        }
        p.setOpacity(1 - completed);
        const QRectF badgeOne(14, stripHeight / 2 - 10.5, 21, 21);
        p.setPen(Qt::NoPen);
        p.setBrush(QuilloraTheme::primaryGradient(badgeOne));
        p.drawEllipse(badgeOne);
        p.setPen(Qt::white);
        p.setFont(badgeFont);
        p.drawText(badgeOne, Qt::AlignCenter, QStringLiteral("1"));
        p.setFont(caption);
        const QRectF stepOne(badgeOne.right() + 6, 0, 150, stripHeight);
        p.drawText(stepOne, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(caption).elidedText(L10n::t(L10nKey::twoStepHudStep1Image), Qt::ElideRight, 150));
        p.drawPixmap(QPointF(stepOne.right() + 10, stripHeight / 2 - 7),
                     SymbolImage::pixmap(QStringLiteral("arrow.right"), 14, QColor(255, 255, 255, 128)));
        const QRectF button = stepTwoButtonRect();
        p.setPen(Qt::NoPen);
        p.setBrush(QuilloraTheme::primaryGradient(button));
        p.drawRoundedRect(button, button.height() / 2, button.height() / 2);
        const QRectF badgeTwo(button.left() + 11, button.center().y() - 9.5, 19, 19);
        p.setBrush(Qt::white);
        p.drawEllipse(badgeTwo);
        p.setPen(QuilloraTheme::inkPlumColor());
        p.setFont(badgeFont);
        p.drawText(badgeTwo, Qt::AlignCenter, QStringLiteral("2"));
        p.setPen(Qt::white);
        p.setFont(caption);
        p.drawText(button.adjusted(11 + 19 + 5, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   L10n::t(L10nKey::twoStepHudStep2Button, {{QStringLiteral("count"), self->m_commentCount}}));
        p.drawPixmap(closeButtonRect().topLeft() + QPointF(3, 3),
                     SymbolImage::pixmap(QStringLiteral("xmark"), 16, QColor(255, 255, 255, 166)));
    };
    hooks.release = [self](QPointF at) {
        // Once step two is done, clicks are ignored even while the old buttons are still fading
        // out; the timer closes the strip.
        if (!self || self->m_stepCompleted) {
            return;
        }
        if (stepTwoButtonRect().contains(at)) {
            static_cast<void>(self->activateStepTwo());
        } else if (closeButtonRect().contains(at)) {
            self->dismiss();
        }
    };
    auto* panel = new PaintedPanel(std::move(hooks), false, false, m_compositor.isCompositing());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, stripWidth, stripHeight), stripHeight / 2, stripHeight / 2);
    panel->place(geometry, shape, PaintedPanel::windowShadow());
    panel->show();
    m_panel = panel;
    scheduleAutoDismiss(shownTime);
    watchClipboard();
}

// Returns true only when the text was written. The text is kept afterwards, so a repeated call
// writes it again and restarts the countdown but not the fade.
bool TwoStepPasteHUDController::activateStepTwo()
{
    if (m_pendingCommentsText.isEmpty()) {
        return false;
    }
    if (!clipboardStillOurs()) {
        // Someone else owns the clipboard now: these comments belong to an older capture.
        dismiss();
        return false;
    }
    ClipboardItem item;
    item.add(QStringLiteral("text/plain"), m_pendingCommentsText.toUtf8());
    if (!m_clipboard.write(item)) {
        // A failed write leaves the strip, its text and its countdown as they were, so the button
        // can be clicked again.
        return false;
    }
    // Our own write changes the count; taking the new value keeps the next check from reading it
    // as a foreign copy.
    m_expectedChangeCount = m_clipboard.changeCount();
    if (!m_stepCompleted) {
        m_stepCompleted = true;
        m_stepFade.start();
    }
    if (m_panel) {
        m_panel->update();
    }
    scheduleAutoDismiss(afterStepTwoTime);
    return true;
}

} // namespace quillora
