/*
 * Paints the heads-up panel of a running scrolling capture and turns clicks on it into callbacks.
 * Geometry comes from ScrollingHUDLayout, computed in relayout() and kept in m_layout; painting
 * and hit testing both read that copy, so they agree on where a button is. A change of status text
 * or of the look runs relayout(), which may resize the widget, while the other state signals only
 * ask for a repaint. The state is held by reference, so it must outlive painting and clicks.
 */
#include "Scrolling/ScrollingCaptureHUDView.h"

#include "Localization/L10n.h"
#include "Scrolling/ScrollingHUDState.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/ViewColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillora {

namespace {

// fillPath() uses neither the painter's pen nor its brush, so this can be called whatever the
// previous drawing step left set.
void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, brush);
}

// A check mark in a filled circle, the Done button's symbol, in a square of the given size.
void drawCheckCircle(QPainter& painter, const QRectF& square, const QBrush& under)
{
    // Points and stroke are fractions of the square's side: at 20 the stroke is 2.8 wide and runs
    // from (5.6, 10.4) over (8.8, 13.6) to (14.4, 7.2). The painter keeps the check's pen
    // afterwards, so the caller sets its own before drawing text.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent));
    painter.drawEllipse(square);
    QPen check(under, square.width() * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(check);
    painter.setBrush(Qt::NoBrush);
    const double s = square.width();
    QPainterPath path(square.topLeft() + QPointF(0.28 * s, 0.52 * s));
    path.lineTo(square.topLeft() + QPointF(0.44 * s, 0.68 * s));
    path.lineTo(square.topLeft() + QPointF(0.72 * s, 0.36 * s));
    painter.drawPath(path);
}

// A rolled sheet with lines of text, the preview's placeholder symbol.
void drawScrollSymbol(QPainter& painter, const QPointF& centre, double size, const QColor& color)
{
    QPen pen(color, std::max(1.0, size * 0.08), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF sheet(centre.x() - size * 0.32, centre.y() - size * 0.45, size * 0.64, size * 0.9);
    painter.drawRoundedRect(sheet, size * 0.1, size * 0.1);
    // The lines sit at 30, 50 and 70 % of the sheet's height.
    for (int i = 0; i < 3; ++i) {
        const double y = sheet.top() + sheet.height() * (0.3 + 0.2 * i);
        painter.drawLine(QPointF(sheet.left() + size * 0.14, y), QPointF(sheet.right() - size * 0.14, y));
    }
}

} // namespace

// The first scale is read through m_readUiScale because the parameter has been moved from by then.
// That member must stay declared before m_uiScale, and `uiScale` must hold a callable, since an
// empty std::function throws when called.
ScrollingCaptureHUDView::ScrollingCaptureHUDView(ScrollingHUDState& state, std::function<double()> uiScale,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_readUiScale(std::move(uiScale))
    , m_uiScale(m_readUiScale())
{
    // Lets what lies behind the window show outside the rounded corners and through the
    // translucent fill.
    setAttribute(Qt::WA_TranslucentBackground);
    // m_layout.size starts out invalid, so this first pass sees a changed size and fixes the
    // widget's size.
    relayout();
    const auto refresh = [this] { update(); };
    connect(&state, &ScrollingHUDState::modeChanged, this, refresh);
    connect(&state, &ScrollingHUDState::hasAccessibilityChanged, this, refresh);
    connect(&state, &ScrollingHUDState::pixelWidthChanged, this, refresh);
    connect(&state, &ScrollingHUDState::pixelHeightChanged, this, refresh);
    connect(&state, &ScrollingHUDState::previewImageChanged, this, refresh);
    // A new text can wrap to another number of lines and so change the panel's height; a repaint
    // alone would draw it into the old rows.
    connect(&state, &ScrollingHUDState::statusTextChanged, this, [this] { relayout(); });
}

void ScrollingCaptureHUDView::applyLook()
{
    // The scale is read before the layout, which depends on it. The layout is computed even at an
    // unchanged scale, because a new language changes the measured button texts.
    m_uiScale = m_readUiScale();
    relayout();
}

QRegion ScrollingCaptureHUDView::roundedOutline() const
{
    // Built from the whole-pixel size hint, the same size the widget is fixed to, so mask and
    // window match.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(sizeHint())), cornerRadius, cornerRadius);
    return QRegion(shape.toFillPolygon().toPolygon());
}

QSize ScrollingCaptureHUDView::sizeHint() const
{
    return m_layout.size.toSize();
}

// Recomputes the geometry from the cached scale and the current status text. Window size and mask
// are touched only when the size really changed; the mask is only renewed here, so whoever wants
// one sets it first from roundedOutline().
void ScrollingCaptureHUDView::relayout()
{
    const QSizeF before = m_layout.size;
    m_layout = ScrollingHUDLayout::compute(m_uiScale, m_state.statusText());
    if (m_layout.size != before) {
        updateGeometry();
        // The panel keeps one fixed size at a time, so that tiling compositors float it.
        setFixedSize(sizeHint());
        // Without a compositor the panel is cut to its rounded outline, which follows its size.
        if (!mask().isEmpty())
            setMask(roundedOutline());
    }
    // Needed at an unchanged size too, as the text or the theme's colours may be new.
    update();
}

void ScrollingCaptureHUDView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ScrollingHUDLayout& l = m_layout;
    const QRectF panel(QPointF(0, 0), l.size);

    // The fill replaces what the window held: without a compositor nothing clears it first, and a
    // 94 % fill over the last picture would leave 6 % of the old status showing behind the new.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    fillRounded(painter, panel, cornerRadius,
                QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::scrim), 0.94));
    // Back to blending before anything else is drawn: under Source, the 0.32 fill of the preview
    // box would replace the 0.94 panel fill instead of darkening it.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(QPen(QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::accent), 0.55), 1.2));
    painter.setBrush(Qt::NoBrush);
    // The inset of 0.6 is half the pen's width, which keeps the whole stroke inside the panel.
    painter.drawRoundedRect(panel.adjusted(0.6, 0.6, -0.6, -0.6), cornerRadius, cornerRadius);

    // Status row.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ScrollingHUDLayout::statusDotColor(m_state.mode()));
    painter.drawEllipse(l.statusDot);
    painter.setFont(ScrollingHUDLayout::statusFont(m_uiScale));
    painter.setPen(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent));
    // An empty status has no lines, and the check avoids dividing by zero. Otherwise the lines
    // share the height evenly: 48 for three lines gives 16 each, the third starting 32 below the
    // top.
    const double statusLine = l.statusLines.isEmpty() ? 0 : l.statusText.height() / double(l.statusLines.size());
    for (int i = 0; i < l.statusLines.size(); ++i) {
        const QRectF line(l.statusText.left(), l.statusText.top() + i * statusLine, l.statusText.width(), statusLine);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, l.statusLines[i]);
    }

    // Preview box.
    fillRounded(painter, l.previewBox, 10,
                QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::scrim), 0.32));
    const QImage& preview = m_state.previewImage();
    if (!preview.isNull()) {
        const QRectF target = ScrollingHUDLayout::fittedPreview(preview.size(), l.previewBox);
        QPainterPath clip;
        clip.addRoundedRect(target, 8, 8);
        // Clip and smooth scaling apply to the picture alone; without the restore, everything
        // drawn later would be cut to the preview's shape.
        painter.save();
        painter.setClipPath(clip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, preview);
        painter.restore();
    } else {
        drawScrollSymbol(painter, l.previewBox.center(),
                         QuilUIScale::snappedFontSize(quillora::baseSize(QuilIconSize::large), m_uiScale),
                         QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), 0.45));
    }
    painter.setPen(QPen(QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), 0.12), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(l.previewBox.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    // Size line.
    painter.setFont(ScrollingHUDLayout::sizeFont(m_uiScale));
    painter.setPen(QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), 0.82));
    painter.drawText(l.sizeLine, Qt::AlignCenter,
                     ScrollingHUDLayout::sizeText(m_state.pixelWidth(), m_state.pixelHeight()));

    // Done: symbol and text centred on the gradient.
    const QLinearGradient gradient = QuilloraTheme::primaryGradient(l.doneButton);
    fillRounded(painter, l.doneButton, 8, gradient);
    const QFont doneFont = ScrollingHUDLayout::doneFont(m_uiScale);
    const QString doneText = L10n::t(L10nKey::scrollHudDoneButton);
    const double icon = QuilUIScale::snappedFontSize(quillora::baseSize(QuilIconSize::compact), m_uiScale);
    // Symbol, a gap of 6 and text are centred as one group. With a button from 12 to 232, a symbol
    // of 14 and a text 40 wide, the group is 60 wide, starts at 92 and has its text at 112.
    const double doneWidth = icon + 6 + Fonts::measureLine(doneText, doneFont).width();
    const double left = l.doneButton.center().x() - doneWidth / 2;
    drawCheckCircle(painter, QRectF(left, l.doneButton.center().y() - icon / 2, icon, icon),
                    QuilloraTheme::color(QuilloraTheme::ColorRole::accent));
    painter.setFont(doneFont);
    painter.setPen(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent));
    painter.drawText(QRectF(left + icon + 6, l.doneButton.top(), doneWidth - icon - 6, l.doneButton.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, doneText);

    // Control row.
    painter.setFont(ScrollingHUDLayout::buttonFont(m_uiScale));
    // This one reading picks fill, text colour and label, so the button's colours always agree
    // with what it offers.
    const bool trusted = m_state.hasAccessibility();
    fillRounded(painter, l.toggleButton, 7,
                trusted ? QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), 0.12)
                        : QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::accent), 0.18));
    painter.setPen(trusted ? QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent)
                           : QuilloraTheme::color(QuilloraTheme::ColorRole::pop));
    painter.drawText(l.toggleButton, Qt::AlignCenter, L10n::t(ScrollingHUDLayout::toggleKey(trusted, m_state.mode())));
    fillRounded(painter, l.cancelButton, 7,
                QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), 0.08));
    painter.setPen(QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), 0.75));
    painter.drawText(l.cancelButton, Qt::AlignCenter, L10n::t(L10nKey::scrollHudCancelButton));
}

// Tests the plain rectangles of the layout, so the rounded corners count as part of a button. The
// gaps between buttons, and everything else on the panel, give none.
ScrollingCaptureHUDView::Control ScrollingCaptureHUDView::controlAt(const QPointF& point) const
{
    if (m_layout.doneButton.contains(point))
        return Control::done;
    if (m_layout.toggleButton.contains(point))
        return Control::toggle;
    if (m_layout.cancelButton.contains(point))
        return Control::cancel;
    return Control::none;
}

void ScrollingCaptureHUDView::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button while the left one is held clears the remembered control, which
    // drops the click.
    m_pressed = event->button() == Qt::LeftButton ? controlAt(event->position()) : Control::none;
}

// A click counts only when the left button is released over the control it was pressed on; sliding
// off before the release cancels it.
void ScrollingCaptureHUDView::mouseReleaseEvent(QMouseEvent* event)
{
    const Control pressed = m_pressed;
    // Cleared before the checks, so that a release that triggers nothing also leaves no stale
    // press behind.
    m_pressed = Control::none;
    if (event->button() != Qt::LeftButton || pressed == Control::none || controlAt(event->position()) != pressed)
        return;
    // Callbacks are optional: calling an empty std::function would throw.
    const auto call = [](const std::function<void()>& action) {
        if (action)
            action();
    };
    switch (pressed) {
    case Control::done: call(onDone); break;
    // Chosen by the state at the release, with the same flag that picks the label. Pause and
    // resume share one callback, so its receiver must tell them apart by the mode.
    case Control::toggle: call(m_state.hasAccessibility() ? onTogglePause : onEnableAutoScroll); break;
    case Control::cancel: call(onCancel); break;
    case Control::none: break;
    }
}

} // namespace quillora
