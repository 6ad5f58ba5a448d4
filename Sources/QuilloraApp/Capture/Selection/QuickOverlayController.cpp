/*
 * Shows a small floating card for a capture just taken: its thumbnail plus targets to annotate,
 * number, copy, save or close. One layout, rebuilt from the current UI scale, drives the painting,
 * the hit testing and the tooltips, so what is drawn and what can be clicked stay in step. The
 * panel reports pointer events through hooks, which turn a press into either a click on a target
 * or a drag of the exported picture. A single countdown closes the card unless the pointer enters
 * it; leaving starts a new one. Showing another capture first dismisses the card before it.
 */
#include "Capture/Selection/QuickOverlayController.h"

#include "Capture/Panels/PaintedPanel.h"
#include "Export/ExportScaleMode.h"
#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Storage/CaptureLibraryStore.h"
#include "Theme/Appearance.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/SymbolImage.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace quillora {

namespace {

// Used both to measure the label in the layout and to draw it; a different font in either place
// would make the text overrun its button.
QFont annotateFont(double uiScale)
{
    return quilFont(QuilTextStyle::caption, FontWeight::medium, FontDesign::standard, uiScale);
}

QFont quickCommentFont(double uiScale)
{
    return quilFont(QuilTextStyle::caption, FontWeight::bold, FontDesign::rounded, uiScale);
}

// Fixed text, not looked up in the translations; the layout measures the same string that is
// painted.
const QString quickCommentText = QStringLiteral("1-2-3");

} // namespace

// Sizes grow with the measured texts but never fall below the minimums, so a long translation or a
// larger UI scale widens the card instead of cutting off a label.
QuickOverlayLayout QuickOverlayLayout::make(double uiScale)
{
    QuickOverlayLayout l;
    const QSizeF annotate = Fonts::measureLine(L10n::t(L10nKey::quickOverlayAnnotate), annotateFont(uiScale));
    const QSizeF quick = Fonts::measureLine(quickCommentText, quickCommentFont(uiScale));
    // A text 24 high gives a row of 32; up to 20 high, the minimum of 28 holds.
    const double rowHeight = std::max(28.0, std::ceil(std::max(annotate.height(), quick.height())) + 8);
    // The 26 before the text leaves room for the icon and the 6 after it is padding. Painting
    // insets the label by the same amounts, and the button below does so with 22 and 4, so each
    // pair must change together.
    const double annotateWidth = std::max(92.0, 26 + std::ceil(annotate.width()) + 6);
    const double quickWidth = std::max(64.0, 22 + std::ceil(quick.width()) + 4);
    // With both buttons at their minimums the sum is 12 + 92 + 6 + 64 + 18 + 32 + 6 + 32 + 12 =
    // 274, so 282 wins. The 18 is the least gap between the left and right pairs of buttons.
    const double width = std::max(282.0, 12 + annotateWidth + 6 + quickWidth + 18 + 32 + 6 + 32 + 12);
    // Only the button row stretches the card: a row of 28 gives 215 and a row of 32 gives 219. The
    // row's top is 175 in both cases, so the thumbnail above is never reached.
    const double height = 215 - 28 + rowHeight;
    l.size = QSizeF(width, height);
    l.thumbnail = QRectF((width - 246) / 2, 12, 246, 132);
    // Lies inside the thumbnail's top right corner and is larger than the 18-wide symbol drawn at
    // its middle, giving the pointer a wider target.
    l.close = QRectF(l.thumbnail.right() - 30, l.thumbnail.top(), 30, 30);
    const double rowY = height - 12 - rowHeight;
    l.annotate = QRectF(12, rowY, annotateWidth, rowHeight);
    l.quickComment = QRectF(l.annotate.right() + 6, rowY, quickWidth, rowHeight);
    l.save = QRectF(width - 12 - 32, rowY, 32, rowHeight);
    l.copy = QRectF(l.save.left() - 6 - 32, rowY, 32, rowHeight);
    return l;
}

// Keeps 20 clear of the area's minX and maxY edges: with maxY at 1000 and a height of 215, y is
// 765.
Rect QuickOverlayLayout::panelRect(const Rect& area, QSizeF size)
{
    return Rect(area.minX() + 20, area.maxY() - 20 - size.height(), size.width(), size.height());
}

QuickOverlayController::QuickOverlayController(DisplaySource& displays, Scheduler& scheduler, AppSettings& settings,
                                               const CompositorDetector& compositor, DesktopWindows& desktop)
    : FloatingPanelHost(displays, compositor, desktop)
    , m_scheduler(scheduler)
    , m_settings(settings)
{
}

QuickOverlayController::~QuickOverlayController()
{
    dismiss();
}

// Also the first step of each show. The item, library and handlers stay set until the next show
// replaces them.
void QuickOverlayController::dismiss()
{
    m_scheduler.cancel(m_dismissTask);
    m_dismissTask = Scheduler::noTask;
    PaintedPanel::discard(m_panel);
}

void QuickOverlayController::scheduleAutoDismiss(std::chrono::milliseconds after)
{
    // At most one countdown runs: without this, an older task could close the card before the new
    // delay is over.
    m_scheduler.cancel(m_dismissTask);
    QPointer<QuickOverlayController> self(this);
    m_dismissTask = m_scheduler.schedule(after, this, [self] {
        if (self) {
            // The task is already running, so its id is forgotten first and dismiss does not try
            // to cancel it.
            self->m_dismissTask = Scheduler::noTask;
            self->dismiss();
        }
    });
}

void QuickOverlayController::hoverChanged(bool inside)
{
    if (!m_panel) {
        return;
    }
    if (inside) {
        m_scheduler.cancel(m_dismissTask);
        m_dismissTask = Scheduler::noTask;
    } else {
        // Starts a full new delay; whatever was left of the countdown when the pointer entered is
        // not resumed.
        scheduleAutoDismiss(afterLeaveTime);
    }
}

void QuickOverlayController::activate(Part part)
{
    switch (part) {
    case Part::thumbnail:
    case Part::annotate:
    case Part::quickComment: {
        // A local copy, so the handler survives its own call even if it shows another capture and
        // thereby replaces the member.
        auto onEdit = m_onEdit;
        dismiss();
        if (onEdit) {
            // True for the quick comment button, false for the thumbnail and the annotate button.
            onEdit(part == Part::quickComment);
        }
        return;
    }
    case Part::copy:
    case Part::save: {
        auto action = part == Part::copy ? m_onCopy : m_onSave;
        if (action) {
            // Copy and save run while the card is still up, whereas editing closes it first.
            action();
        }
        dismiss();
        return;
    }
    case Part::close: dismiss(); return;
    }
}

std::optional<QString> QuickOverlayController::dragOutFile()
{
    if (!m_item || !m_library) {
        return std::nullopt;
    }
    return m_library->exportTemporaryFile(m_item->id, CopyMode::imageOnly, FooterTheme::light, true,
                                          outputScale(m_settings.exportScaleMode(), m_item->scaleFactor));
}

void QuickOverlayController::startDrag()
{
    if (!m_panel) {
        return;
    }
    auto* mime = new QMimeData;
    // A failed export still starts the drag, carrying nothing a drop target would take.
    if (const std::optional<QString> path = dragOutFile()) {
        mime->setUrls({QUrl::fromLocalFile(*path)});
    }
    auto* drag = new QDrag(m_panel);
    // The drag takes ownership of the mime data.
    drag->setMimeData(mime);
    if (m_thumbnail) {
        // Fitted within 120 by 80 with its proportions kept: a 400 by 200 thumbnail becomes 120 by
        // 60.
        drag->setPixmap(
            QPixmap::fromImage(m_thumbnail->scaled(120, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    // Returns only when the drag has ended. Only copying is offered, so a drop target is not asked
    // to move the exported file.
    drag->exec(Qt::CopyAction);
}

void QuickOverlayController::place()
{
    // The scale is stored beside the layout measured with it, because painting builds its fonts
    // from the stored value.
    m_scale = m_settings.uiScale();
    m_layout = QuickOverlayLayout::make(m_scale);
    QPainterPath shape;
    // The same corner radius as the painted card, so that outline and picture agree.
    shape.addRoundedRect(QRectF(QPointF(0, 0), m_layout.size), 16, 16);
    const DropShadow cardShadow{
        QPointF(0, 4), 14, QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::accent), 0.22)};
    placePanel(QuickOverlayLayout::panelRect(m_area, m_layout.size), shape, cardShadow);
}

void QuickOverlayController::paint(QPainter& p) const
{
    using QuilloraTheme::ColorRole;
    // The theme the settings choose is the application's palette.
    const Appearance appearance = appearanceOf(QApplication::palette());
    // Inset by 1 because the 1.2 wide border is centred on the edge and reaches 0.6 beyond it.
    const QRectF card(1, 1, m_layout.size.width() - 2, m_layout.size.height() - 2);
    QColor fill = QuilloraTheme::color(ColorRole::chrome, appearance);
    fill.setAlphaF(0.96f);
    p.setPen(QPen(QuilloraTheme::color(QuilloraTheme::ColorRole::accentBorder), 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(card, 16, 16);
    QPainterPath clip;
    clip.addRoundedRect(m_layout.thumbnail, 8, 8);
    p.save();
    p.setClipPath(clip);
    p.fillRect(m_layout.thumbnail, QuilloraTheme::withOpacity(QuilloraTheme::color(ColorRole::text, appearance), 0.08));
    if (m_thumbnail && !m_thumbnail->isNull()) {
        // A picture of another shape is centred with bars at its sides, where the faint fill
        // shows: a square one becomes 132 by 132 with 57 free on the left and right.
        const QSizeF fitted = QSizeF(m_thumbnail->size()).scaled(m_layout.thumbnail.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(0, 0), fitted);
        target.moveCenter(m_layout.thumbnail.center());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, *m_thumbnail);
    } else {
        p.fillRect(m_layout.thumbnail,
                   QuilloraTheme::withOpacity(QuilloraTheme::color(ColorRole::secondaryText, appearance), 0.4));
    }
    // Ends the rounded clip, which would otherwise cut off the buttons below the thumbnail.
    p.restore();
    // On a dark disc, so the white symbol reads over a light picture or letterbox too.
    p.setPen(Qt::NoPen);
    p.setBrush(QuilloraTheme::withOpacity(QuilloraTheme::color(ColorRole::scrim, appearance), 0.55));
    p.drawEllipse(QRectF(m_layout.close.topLeft() + QPointF(6, 6), QSizeF(18, 18)).adjusted(0.5, 0.5, -0.5, -0.5));
    p.drawPixmap(m_layout.close.topLeft() + QPointF(6, 6),
                 SymbolImage::pixmap(QStringLiteral("xmark.circle.fill"), 18,
                                     QuilloraTheme::color(ColorRole::onAccent, appearance)));
    const QFont caption = annotateFont(m_scale);
    const QColor text = QuilloraTheme::color(ColorRole::text, appearance);
    // Leaves its own pen and brush set on the painter, so whatever is drawn after it must choose
    // its own. The half-unit inset keeps the 1 wide border within the rectangle.
    auto bordered = [&](const QRectF& r) {
        p.setPen(QPen(QuilloraTheme::color(QuilloraTheme::ColorRole::accentBorder), 1));
        p.setBrush(QuilloraTheme::color(ColorRole::input, appearance));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    };
    bordered(m_layout.annotate);
    p.drawPixmap(QPointF(m_layout.annotate.left() + 8, m_layout.annotate.center().y() - 7),
                 SymbolImage::pixmap(QStringLiteral("pencil.tip"), 14, text));
    p.setFont(caption);
    p.setPen(text);
    p.drawText(m_layout.annotate.adjusted(26, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
               L10n::t(L10nKey::quickOverlayAnnotate));
    p.setPen(Qt::NoPen);
    p.setBrush(QuilloraTheme::primaryGradient(m_layout.quickComment));
    p.drawRoundedRect(m_layout.quickComment, 6, 6);
    p.drawPixmap(QPointF(m_layout.quickComment.left() + 7, m_layout.quickComment.center().y() - 7),
                 SymbolImage::pixmap(QStringLiteral("1.circle.fill"), 14,
                                     QuilloraTheme::color(ColorRole::onAccent, appearance)));
    p.setPen(QuilloraTheme::color(ColorRole::onAccent, appearance));
    p.setFont(quickCommentFont(m_scale));
    p.drawText(m_layout.quickComment.adjusted(22, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, quickCommentText);
    bordered(m_layout.copy);
    p.drawPixmap(m_layout.copy.center() - QPointF(8, 8),
                 SymbolImage::pixmap(QStringLiteral("doc.on.clipboard"), 16, text));
    bordered(m_layout.save);
    p.drawPixmap(m_layout.save.center() - QPointF(8, 8),
                 SymbolImage::pixmap(QStringLiteral("square.and.arrow.down"), 16, text));
}

void QuickOverlayController::show(const CaptureItem& item, CaptureLibraryStore& library,
                                  std::function<void(bool)> onEdit, std::function<void()> onCopy,
                                  std::function<void()> onSave)
{
    dismiss();
    m_item = item;
    // Kept as a pointer, not a copy: the library must outlive any drag from this card.
    m_library = &library;
    m_thumbnail = library.loadThumbnail(item.id);
    m_onEdit = std::move(onEdit);
    m_onCopy = std::move(onCopy);
    m_onSave = std::move(onSave);

    // The hooks hold a guarded pointer, so one that fires after the controller has gone does
    // nothing.
    QPointer<QuickOverlayController> self(this);
    PaintedPanel::Hooks hooks;
    hooks.paint = [self](QPainter& p) {
        if (self) {
            self->paint(p);
        }
    };
    hooks.press = [self](QPointF at) {
        if (self) {
            self->m_pressAt = at;
        }
    };
    hooks.move = [self](QPointF at) {
        // Distance counts from the press, across plus down: with a threshold of 10, a move of 6
        // and 5 gives 11 and starts the drag. A press outside the thumbnail never does.
        if (self && self->m_pressAt && self->m_layout.thumbnail.contains(*self->m_pressAt)
            && (at - *self->m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            // Forgetting the press before the drag keeps the release that follows from also
            // counting as a click.
            self->m_pressAt.reset();
            self->startDrag();
        }
    };
    hooks.release = [self](QPointF at) {
        if (!self || !self->m_pressAt) {
            return;
        }
        self->m_pressAt.reset();
        const QuickOverlayLayout& layout = self->m_layout;
        // The close button sits over the thumbnail and wins.
        const std::pair<QRectF, Part> parts[] = {
            {layout.close, Part::close},       {layout.thumbnail, Part::thumbnail},
            {layout.annotate, Part::annotate}, {layout.quickComment, Part::quickComment},
            {layout.copy, Part::copy},         {layout.save, Part::save}};
        for (const auto& [rect, part] : parts) {
            if (rect.contains(at)) {
                // Nothing of the controller is touched after this call, since the action may have
                // closed the card or shown another.
                self->activate(part);
                return;
            }
        }
    };
    // Copy and save carry symbols without text, so these two explain themselves here; elsewhere
    // the tooltip is empty.
    hooks.toolTip = [self](QPointF at) {
        if (!self) {
            return QString();
        }
        if (self->m_layout.copy.contains(at)) {
            return L10n::t(L10nKey::quickOverlayCopyHelp);
        }
        return self->m_layout.save.contains(at) ? L10n::t(L10nKey::quickOverlaySaveHelp) : QString();
    };
    hooks.hover = [self](bool inside) {
        if (self) {
            self->hoverChanged(inside);
        }
    };
    hooks.look = [self] {
        if (self) {
            self->place();
        }
    };
    openPanel(std::move(hooks), false, false);
    scheduleAutoDismiss(shownTime);
}

} // namespace quillora
