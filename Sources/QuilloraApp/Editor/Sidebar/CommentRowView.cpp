/*
 * Shows one pin's comment as a card with badge, text field and controls, and reports what the user
 * does. Data comes in through setState alone; hovering, selecting, moving, deleting and dropping
 * only emit signals, and the row looks different once its owner passes a new state back. Painting
 * asks for the resting look of the current state and, while a highlight animation runs, mixes it
 * with the look saved when the state last changed.
 */
#include "Editor/Sidebar/CommentRowView.h"

#include "Editor/Sidebar/CommentTextEdit.h"
#include "Editor/Sidebar/PinBadgeView.h"
#include "Localization/L10n.h"
#include "Theme/Icons.h"
#include "Theme/Motion.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quillora {

namespace {

// The symbol's name is kept as a property so that setSymbol can draw the icon again whenever the
// scale or the colour differs.
QToolButton* smallButton(QWidget* parent, const QString& objectName, const QString& symbol)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setProperty("symbol", symbol);
    button->setStyleSheet(QStringLiteral("QToolButton{border:none;padding:0 2px;}"));
    return button;
}

// The symbol at the compact size of the scale, in the colour at that opacity; a disabled
// button shows it dimmed to 0.3 instead.
void setSymbol(QToolButton& button, double scale, const QColor& colour, double opacity)
{
    const int side = iconPixels(QuilIconSize::compact, scale);
    const QString symbol = button.property("symbol").toString();
    QIcon icon;
    icon.addPixmap(Icons::named(symbol, side, QuilloraTheme::withOpacity(colour, opacity)), QIcon::Normal);
    icon.addPixmap(Icons::named(symbol, side, QuilloraTheme::withOpacity(colour, 0.3)), QIcon::Disabled);
    button.setIcon(icon);
    button.setIconSize(QSize(side, side));
}

// Straight mixing of each channel, alpha included: t of 0 gives the first colour and 1 the second,
// so alpha 0.2 and 1 meet at 0.6 halfway.
QColor mix(const QColor& from, const QColor& to, double t)
{
    const auto channel = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(channel(from.redF(), to.redF())), float(channel(from.greenF(), to.greenF())),
                            float(channel(from.blueF(), to.blueF())), float(channel(from.alphaF(), to.alphaF())));
}

} // namespace

// Builds the fixed layout, badge on the left and the text above its controls on the right. Labels,
// icons, fonts and the badge's size wait for the first setState.
CommentRowView::CommentRowView(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("commentRow"));
    setAcceptDrops(true);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(9, 9, 9, 9);
    row->setSpacing(9);
    m_badge = new PinBadgeView(this);
    m_badge->setObjectName(QStringLiteral("commentRowBadge"));
    auto* badgeColumn = new QVBoxLayout;
    badgeColumn->setContentsMargins(0, 1, 0, 0);
    badgeColumn->addWidget(m_badge);
    // The stretch holds the badge at the top when a long comment makes the row taller.
    badgeColumn->addStretch(1);
    row->addLayout(badgeColumn);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    m_edit = new CommentTextEdit(this);
    m_edit->setObjectName(QStringLiteral("commentField"));
    m_edit->setStyleSheet(QStringLiteral("QPlainTextEdit{background:transparent;}"));
    column->addWidget(m_edit);
    m_controls = new QWidget(this);
    auto* controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(6);
    m_grip = new QLabel(m_controls);
    m_grip->setObjectName(QStringLiteral("commentRowGrip"));
    controls->addWidget(m_grip);
    controls->addStretch(1);
    m_up = smallButton(m_controls, QStringLiteral("commentRowUp"), QStringLiteral("chevron.up"));
    m_down = smallButton(m_controls, QStringLiteral("commentRowDown"), QStringLiteral("chevron.down"));
    m_delete = smallButton(m_controls, QStringLiteral("commentRowDelete"), QStringLiteral("trash"));
    controls->addWidget(m_up);
    controls->addWidget(m_down);
    controls->addWidget(m_delete);
    column->addWidget(m_controls);
    row->addLayout(column, 1);

    // The children's signals are passed straight on; the row itself changes nothing in answer to
    // them.
    connect(m_edit, &CommentTextEdit::edited, this, &CommentRowView::textEdited);
    connect(m_edit, &CommentTextEdit::undoPassedOn, this, &CommentRowView::undoPassedOn);
    connect(m_edit, &CommentTextEdit::clicked, this, &CommentRowView::selectRequested);
    connect(m_edit, &CommentTextEdit::focused, this, &CommentRowView::fieldFocused);
    connect(m_edit, &CommentTextEdit::submitted, this, &CommentRowView::submitted);
    connect(m_edit, &CommentTextEdit::tabPressed, this, &CommentRowView::tabCycled);
    connect(m_up, &QToolButton::clicked, this, &CommentRowView::moveUpRequested);
    connect(m_down, &QToolButton::clicked, this, &CommentRowView::moveDownRequested);
    connect(m_delete, &QToolButton::clicked, this, &CommentRowView::deleteRequested);
    // The controls keep their room while hidden: a row that grew under the pointer would move
    // the rows below it, and the trash button aimed at with them.
    QSizePolicy keepRoom = m_controls->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_controls->setSizePolicy(keepRoom);
    m_controls->setVisible(false);
}

// Also the row's measure of being highlighted: setState animates when this answer changes. False
// until a first state has arrived.
bool CommentRowView::controlsShown() const
{
    return m_state && (m_state->isHovered || m_state->isSelected);
}

// Gives the animation only while it runs. One that has finished may still exist, and painting must
// then use the resting look.
QVariantAnimation* CommentRowView::highlightAnimation() const
{
    return m_highlight && m_highlight->state() == QAbstractAnimation::Running ? m_highlight.data() : nullptr;
}

// Applies a state in a fixed order: save the look on screen, store the state, refresh the
// children, then animate or settle the highlight. An equal state returns at once, so whatever the
// row shows must depend on something in the state.
void CommentRowView::setState(const CommentRowState& state)
{
    // Every other row of a keystroke's refresh is unchanged: nothing to do.
    if (m_state == state)
        return;
    const bool wasHighlighted = controlsShown();
    const bool hadState = m_state.has_value();
    // What shows now, mid-change or at rest, is where a new change starts from.
    if (hadState) {
        // Read before m_state is replaced, as both painted values are worked out from it. A border
        // caught at 1.2 on its way from 1 to 1.5 thus starts its next change at 1.2 and doesn't
        // jump.
        const QPen border = paintedBorder();
        m_fromFill = paintedFill();
        m_fromBorder = border.color();
        m_fromBorderWidth = border.widthF();
    }
    m_state = state;
    const NumberedPinEntry& pin = state.pin;
    const double side = QuilUIScale::scaledDimension(22, state.uiScale, 0.92, 1.35);
    m_badge->setBadge(pin.label, pin.color, state.badgeShape, side, state.uiScale);
    m_badge->setToolTip(L10n::t(L10nKey::sidebarReorderHelp));
    const QFont body = quilFont(QuilTextStyle::body, std::nullopt, FontDesign::standard, state.uiScale);
    if (m_edit->font() != body)
        m_edit->setFont(body);
    m_edit->setPlaceholderText(L10n::t(L10nKey::sidebarCommentPlaceholder, {{QStringLiteral("label"), pin.label}}));
    // Only a change made elsewhere (undo, another view) reaches the field; the row's own typing
    // already matches, so its cursor and focus are never disturbed.
    m_edit->setTextQuietly(pin.comment);

    // A single pin has nothing to be reordered against, so only delete remains among the controls.
    const bool several = state.totalCount >= 2;
    m_grip->setVisible(several);
    m_up->setVisible(several);
    m_down->setVisible(several);
    // The index counts from 0. Of three pins, index 0 can't go up, and index 2 can't go down since
    // 2 + 1 is not below 3.
    m_up->setEnabled(pin.sequenceIndex > 0);
    m_down->setEnabled(pin.sequenceIndex + 1 < state.totalCount);
    m_delete->setToolTip(L10n::t(L10nKey::sidebarDeletePinHelp));
    m_delete->setAccessibleName(L10n::t(L10nKey::sidebarDeletePinHelp));
    // The grip in the tertiary colour, the arrows in the text colour at 0.7, delete in the secondary.
    using QuilloraTheme::ColorRole;
    const QColor text = QuilloraTheme::color(ColorRole::text);
    m_grip->setPixmap(Icons::named(QStringLiteral("line.3.horizontal"),
                                   iconPixels(QuilIconSize::compact, state.uiScale),
                                   QuilloraTheme::withOpacity(text, 0.3)));
    setSymbol(*m_up, state.uiScale, text, 0.7);
    setSymbol(*m_down, state.uiScale, text, 0.7);
    setSymbol(*m_delete, state.uiScale, QuilloraTheme::color(ColorRole::secondaryText), 1);
    // Animates only when the highlight appears or goes on a row already on screen; a first state
    // settles at once, as does a hovered row that becomes selected. An animation already running
    // is left to finish, and since the resting look is asked for at each paint, it ends at the
    // newest one.
    if (hadState && wasHighlighted != controlsShown() && isVisible())
        animateHighlight(controlsShown());
    else if (!highlightAnimation())
        settleHighlight();
    update();
}

// Selection wins over hovering when both are set.
QColor CommentRowView::restingFill() const
{
    if (m_state && m_state->isSelected)
        return QuilloraTheme::color(QuilloraTheme::ColorRole::tint);
    if (m_state && m_state->isHovered)
        return QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::accent), 0.06);
    return QuilloraTheme::color(QuilloraTheme::ColorRole::card);
}

// The drop target comes first, so that even a selected row shows where a drop would land. Hovering
// has no border of its own.
QPen CommentRowView::restingBorder() const
{
    if (m_state && m_state->isDropTarget)
        return QPen(QuilloraTheme::color(QuilloraTheme::ColorRole::accent), 2.2);
    if (m_state && m_state->isSelected)
        return QPen(QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::accent), 0.65), 1.5);
    return QPen(QuilloraTheme::color(QuilloraTheme::ColorRole::divider), 1);
}

QColor CommentRowView::paintedFill() const
{
    return highlightAnimation() ? mix(m_fromFill, restingFill(), m_progress) : restingFill();
}

// Colour and width move together from the saved border to the resting one: from 1 to 2.2, the
// width is 1.6 halfway.
QPen CommentRowView::paintedBorder() const
{
    QPen border = restingBorder();
    if (highlightAnimation()) {
        border.setColor(mix(m_fromBorder, border.color(), m_progress));
        border.setWidthF(m_fromBorderWidth + (border.widthF() - m_fromBorderWidth) * m_progress);
    }
    return border;
}

// Starts the change of fill, border and controls towards the state already stored in m_state. The
// flag only tells the controls which way to fade.
void CommentRowView::animateHighlight(bool highlighted)
{
    if (m_highlight) {
        // An animation stopped before its end emits no finished signal, so settleHighlight can't
        // cut into the new one.
        m_highlight->stop();
        m_highlight->deleteLater();
    }
    m_progress = 0;
    // The controls fade in place.
    m_controls->setVisible(true);
    // The controls own the effect, and settleHighlight removes it, which deletes it. A change that
    // interrupts another finds it still in place and uses it again.
    if (!m_controlsFade) {
        m_controlsFade = new QGraphicsOpacityEffect(m_controls);
        m_controls->setGraphicsEffect(m_controlsFade);
    }
    // The controls were made visible above in both directions, as a fade out also needs something
    // to show; fading in therefore has to start fully transparent.
    m_controlsFade->setOpacity(highlighted ? 0 : 1);
    m_highlight = Motion::progress(this, Motion::commentRowHighlight, Motion::easeInOut());
    connect(m_highlight, &QVariantAnimation::valueChanged, this, [this, highlighted](const QVariant& value) {
        m_progress = value.toDouble();
        if (m_controlsFade)
            m_controlsFade->setOpacity(highlighted ? m_progress : 1 - m_progress);
        update();
    });
    connect(m_highlight, &QVariantAnimation::finished, this, &CommentRowView::settleHighlight);
    m_highlight->start();
}

// Brings the row to rest, after an animation or without one. The effect goes so that the controls
// are drawn directly again, and they are really hidden, not just transparent, when the highlight
// is off; hidden buttons take no clicks.
void CommentRowView::settleHighlight()
{
    m_progress = 1;
    m_controls->setGraphicsEffect(nullptr);
    m_controls->setVisible(controlsShown());
    update();
}

void CommentRowView::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = paintedFill();
    const QPen border = paintedBorder();
    // A pen is centred on its path, so the box shrinks by half the width to keep the whole line
    // inside the row: 1.1 on each side for a border of 2.2.
    const double inset = border.widthF() / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(fill);
    painter.setPen(border);
    painter.drawRoundedRect(box, 10, 10);
}

void CommentRowView::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    // Only reported: the hover look follows when the owner sets isHovered in the next state.
    emit hoverChanged(true);
}

void CommentRowView::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    emit hoverChanged(false);
}

// Only the left button arms a drag, which starts once the pointer has moved far enough from this
// point.
void CommentRowView::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPos = event->position().toPoint();
    QFrame::mousePressEvent(event);
}

void CommentRowView::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes, so 6 across and 4 down reach a threshold of 10.
    if (m_pressed
        && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // Disarmed before the drag, because exec runs its own event loop and a later move must not
        // start a second drag from the same press.
        m_pressed = false;
        startDrag();
        return;
    }
    QFrame::mouseMoveEvent(event);
}

void CommentRowView::startDrag()
{
    if (!m_state)
        return;
    auto* mime = new QMimeData;
    // The pin's id is all that travels with the drag; the row it is dropped on hands this text on
    // through dropped.
    mime->setText(m_state->pin.id.toString(QUuid::WithoutBraces));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // The preview: the badge and the comment (or "Item N") on a card.
    const QString text = m_state->pin.comment.isEmpty() ? L10n::t(L10nKey::sidebarDragItemFallback,
                                                                  {{QStringLiteral("label"), m_state->pin.label}})
                                                        : m_state->pin.comment;
    const QFont font = quilFont(QuilTextStyle::body, std::nullopt, FontDesign::standard, m_state->uiScale);
    // Line breaks and runs of spaces become single spaces first, so a comment of several lines
    // fits on one, cut with an ellipsis at 190.
    const QString line = QFontMetricsF(font).elidedText(text.simplified(), Qt::ElideRight, 190);
    const int width = 10 + 22 + 6 + int(QFontMetricsF(font).horizontalAdvance(line)) + 10;
    // The pixmap is sized in device pixels but drawn in logical ones: at a ratio of 2, a card of
    // 148 by 34 takes 296 by 68 pixels and stays sharp.
    QPixmap preview(QSize(width, 34) * devicePixelRatioF());
    preview.setDevicePixelRatio(devicePixelRatioF());
    preview.fill(Qt::transparent);
    {
        // The painter lives in a block of its own so that it has finished before the preview is
        // handed to the drag.
        QPainter painter(&preview);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QuilloraTheme::color(QuilloraTheme::ColorRole::card));
        painter.drawRoundedRect(QRectF(0, 0, width, 34), 8, 8);
        const QRectF badge(10, 6, 22, 22);
        painter.setBrush(QuilloraTheme::primaryGradient(badge));
        painter.drawEllipse(badge);
        painter.setPen(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent));
        painter.setFont(quilFont(QuilTextStyle::caption, FontWeight::bold, FontDesign::rounded, m_state->uiScale));
        painter.drawText(badge, Qt::AlignCenter, m_state->pin.label);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font);
        painter.drawText(QRectF(38, 0, width - 48, 34), Qt::AlignVCenter | Qt::AlignLeft, line);
    }
    drag->setPixmap(preview);
    // Sent before exec, which returns only when the drag is over, so listeners know of the drag
    // before a row reports it entering.
    emit dragStarted();
    // The result is not used: the move itself is up to whoever receives dropped.
    drag->exec(Qt::MoveAction);
}

// Takes any drag that carries text, without checking that it is a pin's id; the receiver of
// dropped must do that. Without text the event is not accepted, and no drop follows.
void CommentRowView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    emit dragEntered();
}

void CommentRowView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QFrame::dragLeaveEvent(event);
    emit dragLeft();
}

// Qt sends no leave event for a drop, so dragLeft does not follow, and a receiver that marks the
// drop target has to clear it here as well.
void CommentRowView::dropEvent(QDropEvent* event)
{
    emit dropped(event->mimeData()->text());
    event->acceptProposedAction();
}

} // namespace quillora
