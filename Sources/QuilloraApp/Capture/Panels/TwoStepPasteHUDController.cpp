/*
 * Runs the strip that offers a capture's comments for a second paste. show() stores the text,
 * notes the clipboard's change count, opens the panel and starts two tasks: one closes the strip
 * after a time, the other keeps checking who owns the clipboard. A click on the button leads to
 * activateStepTwo(), which writes the text, fades to the completed line and shortens the remaining
 * time. Each way out goes through dismiss(), which cancels both tasks and clears the text. place()
 * computes the layout that painting and hit testing then share.
 */
#include "Capture/Panels/TwoStepPasteHUDController.h"

#include "Capture/Panels/PaintedPanel.h"
#include "Localization/L10n.h"
#include "Platform/Clipboard.h"
#include "Platform/ClipboardItem.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/SymbolImage.h"
#include "Widgets/ViewColors.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillora {

namespace {

QFont captionFont(double uiScale)
{
    return quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::standard, uiScale);
}

QFont completedFont(double uiScale)
{
    return quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, uiScale);
}

QString stepTwoText(int commentCount)
{
    return L10n::t(L10nKey::twoStepHudStep2Button, {{QStringLiteral("count"), commentCount}});
}

} // namespace

TwoStepPasteHUDController::TwoStepPasteHUDController(DisplaySource& displays, Scheduler& scheduler,
                                                     Clipboard& clipboard, const CompositorDetector& compositor,
                                                     DesktopWindows& desktop, std::function<double()> uiScale)
    : FloatingPanelHost(displays, compositor, desktop)
    , m_scheduler(scheduler)
    , m_clipboard(clipboard)
    , m_uiScale(std::move(uiScale))
{
    m_stepFade.setDuration(int(stepMotion.count()));
    m_stepFade.setEasingCurve(QEasingCurve::InOutQuad);
    m_stepFade.setStartValue(0.0);
    m_stepFade.setEndValue(1.0);
    // The fade only moves m_completedShown from 0 to 1; paint() turns that number into opacities.
    connect(&m_stepFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_completedShown = value.toDouble();
        if (m_panel) {
            m_panel->update();
        }
    });
}

TwoStepPasteHUDController::~TwoStepPasteHUDController()
{
    // Both tasks are cancelled and the panel discarded while the members they use still exist.
    dismiss();
}

TwoStepPasteHUDController::Layout TwoStepPasteHUDController::layout(double uiScale, int commentCount)
{
    const QFont caption = captionFont(uiScale);
    const QSizeF stepOneText = Fonts::measureLine(L10n::t(L10nKey::twoStepHudStep1Image), caption);
    const QSizeF stepTwoLabel = Fonts::measureLine(stepTwoText(commentCount), caption);
    const QSizeF completed = Fonts::measureLine(L10n::t(L10nKey::twoStepHudCompleted), completedFont(uiScale));
    // Heights grow with the text: a label up to 20 high keeps the button at 32 and the strip at 32
    // + 20 = 52, while a label 30 high gives 42 and 62.
    const double buttonHeight = std::max(32.0, std::ceil(stepTwoLabel.height()) + 12);
    const double height = std::max({52.0, buttonHeight + 20, std::ceil(completed.height()) + 20});
    Layout l;
    // Left margin, badge and gap: the text starts at 41. With the smallest sizes it ends at 191,
    // the button runs from 225 to 395, and 395 + 17 + 22 + 14 gives exactly the 448 of the minimum
    // width. paint() repeats these numbers, so both must change together.
    const double stepOneLeft = 14 + 21 + 6;
    l.stepOne = QRectF(stepOneLeft, 0, std::max(150.0, std::ceil(stepOneText.width())), height);
    const double buttonLeft = l.stepOne.right() + 10 + 14 + 10;
    l.stepTwoButton = QRectF(buttonLeft, (height - buttonHeight) / 2,
                             std::max(170.0, 11 + 19 + 5 + std::ceil(stepTwoLabel.width()) + 8), buttonHeight);
    // The completed line replaces the steps in the same strip, so the width must hold the wider of
    // the two.
    const double width =
        std::max({448.0, l.stepTwoButton.right() + 17 + 22 + 14, 14 + 22 + 10 + std::ceil(completed.width()) + 14});
    l.size = QSizeF(width, height);
    l.close = QRectF(width - 14 - 22, (height - 22) / 2, 22, 22);
    return l;
}

Rect TwoStepPasteHUDController::panelRect(const Rect& area, QSizeF size)
{
    // Here y grows downwards. In an area of 1920 by 1080 at (0, 0), a strip of 448 by 52 lies at
    // (736, 994).
    return Rect(area.midX() - size.width() / 2, area.maxY() - 34 - size.height(), size.width(), size.height());
}

void TwoStepPasteHUDController::dismiss()
{
    // Can be called with no strip up. Clearing the text is what makes a later activateStepTwo()
    // return false.
    m_scheduler.cancel(m_dismissTask);
    m_dismissTask = Scheduler::noTask;
    m_scheduler.cancel(m_watchTask);
    m_watchTask = Scheduler::noTask;
    m_pendingCommentsText.clear();
    PaintedPanel::discard(m_panel);
}

void TwoStepPasteHUDController::scheduleAutoDismiss(std::chrono::milliseconds after)
{
    // One closing task at a time: the second step replaces the 25 s wait with its own 2.2 s
    // instead of adding to it.
    m_scheduler.cancel(m_dismissTask);
    QPointer<TwoStepPasteHUDController> self(this);
    m_dismissTask = m_scheduler.schedule(after, this, [self] {
        if (self) {
            // This task has already fired, so its id is forgotten before dismiss() would cancel
            // it.
            self->m_dismissTask = Scheduler::noTask;
            self->dismiss();
        }
    });
}

bool TwoStepPasteHUDController::clipboardStillOurs()
{
    const quint64 now = m_clipboard.changeCount();
    if (now == m_expectedChangeCount) {
        return true;
    }
    // Another copy of ours (in another mode) leaves the strip and its text for the second paste.
    if (m_clipboard.holdsOwnWrite()) {
        // Taking over the new count is a side effect callers rely on: later checks match at once,
        // and the next foreign copy still shows as a change.
        m_expectedChangeCount = now;
        return true;
    }
    return false;
}

void TwoStepPasteHUDController::watchClipboard()
{
    QPointer<TwoStepPasteHUDController> self(this);
    // Each task runs once and schedules the next, so the chain ends as soon as a check fails or
    // dismiss() cancels it. A foreign copy can go unnoticed for about half a second, which is why
    // activateStepTwo() checks again itself.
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

void TwoStepPasteHUDController::place()
{
    // Scale and layout are kept as members so that paint() and the click test agree until the next
    // placement. A change of look comes back here and measures the texts afresh.
    m_scale = m_uiScale ? m_uiScale() : 1.0;
    m_layout = layout(m_scale, m_commentCount);
    const double stripHeight = m_layout.size.height();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), m_layout.size), stripHeight / 2, stripHeight / 2);
    placePanel(panelRect(m_area, m_layout.size), shape, PaintedPanel::windowShadow());
}

void TwoStepPasteHUDController::paint(QPainter& p) const
{
    const Layout& l = m_layout;
    const double scale = m_scale;
    const double stripWidth = l.size.width();
    const double stripHeight = l.size.height();
    // Inset by half the 1.2 wide border, so that the stroke stays inside the strip's outline.
    const QRectF capsule(0.6, 0.6, stripWidth - 1.2, stripHeight - 1.2);
    const QColor fill = QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::scrim), 0.94);
    const QColor border = QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::accent), 0.6);
    p.setPen(QPen(border, 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    const QFont caption = captionFont(scale);
    const QFont badgeFont = quilFont(QuilTextStyle::caption, FontWeight::bold, FontDesign::rounded, scale);
    // Before the second step this is 0 whatever the animation holds. During the fade the two faces
    // mix: at 0.3 the completed line has opacity 0.3 and the steps 0.7.
    const double completed = m_stepCompleted ? m_completedShown : 0.0;
    if (completed > 0) {
        p.setOpacity(completed);
        p.drawPixmap(QPointF(14, stripHeight / 2 - 11),
                     SymbolImage::pixmap(QStringLiteral("checkmark.circle.fill"), 22,
                                         QuilloraTheme::color(QuilloraTheme::ColorRole::pop)));
        p.setPen(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent));
        p.setFont(completedFont(scale));
        // Text starts at 46 and is stripWidth - 60 wide, which leaves 14 free on the right.
        p.drawText(QRectF(14 + 22 + 10, 0, stripWidth - 60, stripHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   L10n::t(L10nKey::twoStepHudCompleted));
    }
    // Once the fade is over the steps would be invisible, so they are not drawn.
    if (completed >= 1) {
        return;
    }
    p.setOpacity(1 - completed);
    const QRectF badgeOne(14, stripHeight / 2 - 10.5, 21, 21);
    p.setPen(Qt::NoPen);
    p.setBrush(QuilloraTheme::primaryGradient(badgeOne));
    p.drawEllipse(badgeOne);
    p.setPen(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent));
    p.setFont(badgeFont);
    p.drawText(badgeOne, Qt::AlignCenter, QStringLiteral("1"));
    p.setFont(caption);
    const QRectF stepOne = l.stepOne;
    p.drawText(
        stepOne, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetricsF(caption).elidedText(L10n::t(L10nKey::twoStepHudStep1Image), Qt::ElideRight, stepOne.width()));
    p.drawPixmap(
        QPointF(stepOne.right() + 10, stripHeight / 2 - 7),
        SymbolImage::pixmap(QStringLiteral("arrow.right"), 14,
                            QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), 0.5)));
    const QRectF button = l.stepTwoButton;
    p.setPen(Qt::NoPen);
    p.setBrush(QuilloraTheme::primaryGradient(button));
    p.drawRoundedRect(button, button.height() / 2, button.height() / 2);
    const QRectF badgeTwo(button.left() + 11, button.center().y() - 9.5, 19, 19);
    p.setBrush(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent));
    p.drawEllipse(badgeTwo);
    p.setPen(QuilloraTheme::color(QuilloraTheme::ColorRole::scrim));
    p.setFont(badgeFont);
    p.drawText(badgeTwo, Qt::AlignCenter, QStringLiteral("2"));
    p.setPen(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent));
    p.setFont(caption);
    p.drawText(button.adjusted(11 + 19 + 5, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, stepTwoText(m_commentCount));
    // A 16 wide mark centred in the 22 wide close area, hence 3 on each side; the whole area takes
    // the click.
    p.drawPixmap(l.close.topLeft() + QPointF(3, 3),
                 SymbolImage::pixmap(
                     QStringLiteral("xmark"), 16,
                     QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), 0.65)));
}

void TwoStepPasteHUDController::show(const QString& commentsText, int commentCount)
{
    // Comes before the check for empty text, so a capture without comments also takes down the
    // strip of the previous one.
    dismiss();
    if (commentsText.isEmpty()) {
        return;
    }
    m_pendingCommentsText = commentsText;
    m_commentCount = commentCount;
    m_stepCompleted = false;
    // A fade still running from the last strip would push m_completedShown up again after the
    // reset.
    m_stepFade.stop();
    m_completedShown = 0;
    // The image copy that comes with this strip has just been written.
    m_expectedChangeCount = m_clipboard.changeCount();

    // The hooks belong to the panel, which is deleted later than it is discarded and can outlive
    // the controller, so each one tests the guarded pointer.
    QPointer<TwoStepPasteHUDController> self(this);
    PaintedPanel::Hooks hooks;
    hooks.paint = [self](QPainter& p) {
        if (self) {
            self->paint(p);
        }
    };
    hooks.release = [self](QPointF at) {
        // After the second step the strip ignores clicks, the close area included, and leaves when
        // its short time is up.
        if (!self || self->m_stepCompleted) {
            return;
        }
        if (self->m_layout.stepTwoButton.contains(at)) {
            static_cast<void>(self->activateStepTwo());
        } else if (self->m_layout.close.contains(at)) {
            self->dismiss();
        }
    };
    hooks.look = [self] {
        if (self) {
            self->place();
        }
    };
    openPanel(std::move(hooks), false, false);
    scheduleAutoDismiss(shownTime);
    watchClipboard();
}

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
        // A failed write changes nothing: the strip, its text and its closing task remain, and the
        // step can be tried again.
        return false;
    }
    // Our own write moved the count; without this the strip would be compared with the count from
    // before it.
    m_expectedChangeCount = m_clipboard.changeCount();
    // A repeated call while the strip is still up writes the text again and restarts the closing
    // time, but does not replay the fade.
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
