/*
 * Shows the document's pins as a column of editable rows between a header and the copy footer,
 * with an empty state in place of the list when there are none. Each pin has one row, kept in
 * m_rows under the pin's id, while m_order holds the ids as last laid out. A row's signals change
 * the document or the sidebar's own focus and drag state; the document's signals then run refresh,
 * which matches the rows to the pins and hands each its new state. The rows are thus never the
 * source of truth. attachDocument has to run first and again for each new document.
 */
#include "Editor/Sidebar/CommentsSidebarView.h"

#include "Editor/Controls/ControlSize.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/Sidebar/CommentRowView.h"
#include "Editor/Sidebar/CommentTextEdit.h"
#include "Editor/Sidebar/CommentsSidebarFooter.h"
#include "Editor/Sidebar/SidebarRules.h"
#include "Localization/L10n.h"
#include "Models/AnnotationDocument.h"
#include "Preferences/AppSettings.h"
#include "Theme/Icons.h"
#include "Theme/Motion.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/Divider.h"
#include "Widgets/GradientButton.h"
#include "Widgets/StyleSheets.h"
#include "Widgets/ViewColors.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>

#include <QVBoxLayout>
#include <algorithm>

namespace quillora {

namespace {

// What the list or the empty state keeps at least in a short window, below their scroll bars'
// own wish, so that the footer's buttons keep their height.
constexpr int shortestBody = 36;

QWidget* divider(QWidget* parent)
{
    return new Divider(Qt::Horizontal, parent);
}

// The state with one pin's comment replaced.
AnnotationDocumentState stateWithComment(AnnotationDocumentState state, const QUuid& pinID, const QString& comment)
{
    // The state is taken by value, so this edits a copy and the document keeps its own. An id that
    // matches no pin gives the state back unchanged.
    for (AnnotationItem& item : state.annotations)
        if (auto* pin = item.kind.as<AnnotationKind::NumberedPin>(); pin && item.id == pinID)
            pin->comment = comment;
    return state;
}

} // namespace

CommentsSidebarView::CommentsSidebarView(EditorSession& session, QWidget* parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("commentsSidebar"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("sidebarHeader"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 10, 12, 10);
    headerRow->setSpacing(6);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("sidebarTitle"));
    headerRow->addWidget(m_title);
    headerRow->addStretch(1);
    m_eye = new QToolButton(header);
    m_eye->setObjectName(QStringLiteral("sidebarFooterPreviewToggle"));
    m_eye->setFixedSize(24, 22);
    m_eye->setAutoRaise(true);
    // Only the view state is written; the eye's icon and colours are redone from it in
    // refreshHeader.
    connect(m_eye, &QToolButton::clicked, this,
            [this] { m_session.view().setShowFooterPreview(!m_session.view().showFooterPreview()); });
    headerRow->addWidget(m_eye);
    m_offBadge = new QLabel(header);
    m_offBadge->setObjectName(QStringLiteral("sidebarOffBadge"));
    headerRow->addWidget(m_offBadge);
    column->addWidget(header);
    column->addWidget(divider(this));

    m_body = new QStackedWidget(this);
    // The empty state scrolls in a short window (960 x 540 at double density) rather than
    // pushing the footer's buttons out of the column, as the list of pins does.
    m_emptyScroll = new QScrollArea(m_body);
    m_emptyScroll->setObjectName(QStringLiteral("sidebarEmptyScroll"));
    m_emptyScroll->setWidgetResizable(true);
    m_emptyScroll->setFrameShape(QFrame::NoFrame);
    m_emptyScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_emptyScroll->setMinimumHeight(shortestBody);
    m_empty = new QWidget(m_emptyScroll);
    m_empty->setObjectName(QStringLiteral("sidebarEmptyState"));
    auto* empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(16, 12, 16, 12);
    empty->setSpacing(10);
    // This stretch and the one at the end centre the contents while the resizable scroll area is
    // taller than they are. In a shorter one both shrink to nothing and the area scrolls.
    empty->addStretch(1);
    auto* hero = new QLabel(m_empty);
    hero->setObjectName(QStringLiteral("sidebarEmptyHero"));
    hero->setAlignment(Qt::AlignCenter);
    empty->addWidget(hero);
    m_emptyTitle = new QLabel(m_empty);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyTitle->setWordWrap(true);
    empty->addWidget(m_emptyTitle);
    m_emptySubtitle = new QLabel(m_empty);
    m_emptySubtitle->setAlignment(Qt::AlignCenter);
    m_emptySubtitle->setWordWrap(true);
    empty->addWidget(m_emptySubtitle);
    m_selectPinTool = new GradientButton(m_empty);
    m_selectPinTool->setObjectName(QStringLiteral("sidebarSelectPinTool"));
    m_selectPinTool->setPadding(10, 4);
    m_selectPinTool->setCornerRadius(6);
    m_selectPinTool->setSymbol(QStringLiteral("1.circle.fill"));
    // The state is as wide as the sidebar: a long language's label breaks onto two lines.
    m_selectPinTool->wrapWords();
    connect(m_selectPinTool, &QAbstractButton::clicked, this,
            [this] { m_session.setActiveTool(AnnotationTool::numberedPin); });
    empty->addWidget(m_selectPinTool, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    m_emptyScroll->setWidget(m_empty);
    m_body->addWidget(m_emptyScroll);

    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("sidebarPinList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setMinimumHeight(shortestBody);
    m_listHost = new QWidget(m_scroll);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(10, 10, 10, 10);
    m_list->setSpacing(8);
    // The closing stretch keeps a short list at the top. refreshRows inserts rows from index 0 on,
    // so the stretch stays behind them.
    m_list->addStretch(1);
    m_scroll->setWidget(m_listHost);
    m_body->addWidget(m_scroll);
    // The body alone takes the spare height, and so it is also what gives way in a short window.
    column->addWidget(m_body, 1);
    column->addWidget(divider(this));

    // Must exist before attachDocument at the end, which refreshes it.
    m_footer = new CommentsSidebarFooter(session, this);
    column->addWidget(m_footer);

    connect(&session, &EditorSession::documentChanged, this, &CommentsSidebarView::attachDocument);
    connect(&session.view(), &EditorViewState::panelsChanged, this, &CommentsSidebarView::refresh);
    connect(&session, &EditorSession::activeToolChanged, this, &CommentsSidebarView::refresh);
    attachDocument();
}

CommentsSidebarView::~CommentsSidebarView() = default;

// Moves the sidebar to the session's current document. The old connections go first, so that a
// document no longer shown cannot refresh the rows or pull the focus.
void CommentsSidebarView::attachDocument()
{
    // Disconnecting by stored handle needs no access to the old document, which m_document may
    // still point to here.
    for (const QMetaObject::Connection& connection : m_documentConnections)
        disconnect(connection);
    m_documentConnections.clear();
    m_document = m_session.document();
    // These ids belong to the document being left; one carried over would mark a focus or a drop
    // that the new document knows nothing of.
    m_focusedPinID.reset();
    m_draggedPinID.reset();
    m_dropTargetPinID.reset();
    m_footer->refresh();
    m_documentConnections = {
        connect(m_document, &AnnotationDocument::stateChanged, this, &CommentsSidebarView::refresh),
        connect(m_document, &AnnotationDocument::selectedAnnotationIDChanged, this, &CommentsSidebarView::refresh),
        connect(m_document, &AnnotationDocument::hoveredAnnotationIDChanged, this, &CommentsSidebarView::refresh),
        connect(m_document, &AnnotationDocument::focusedCommentPinIDChanged, this,
                [this] {
                    // The id is read now and travels by value. Clearing the document's focused pin
                    // does nothing here: it takes no focus away from a field.
                    const std::optional<QUuid> id = m_document->focusedCommentPinID();
                    if (!id)
                        return;
                    // One turn later, so a row made in this same update exists first.
                    QMetaObject::invokeMethod(
                        this, [this, pin = *id] { focusFromDocument(pin); }, Qt::QueuedConnection);
                }),
    };
    // Rows of the old document are not cleared by hand. refreshRows drops those whose ids the new
    // document lacks and makes the missing ones.
    refresh();
}

// The rows from top to bottom; the order comes from m_order, as m_rows only finds a row by its id.
QList<CommentRowView*> CommentsSidebarView::rows() const
{
    QList<CommentRowView*> list;
    for (const QUuid& id : m_order)
        list.append(m_rows.value(id));
    return list;
}

// Makes the row for one pin and ties its signals to that pin for good: the handlers hold the id by
// value, so a row must never be reused for another pin. They read m_document when they run and so
// reach the document attached at that moment. The row has no content until refreshRows gives it a
// state.
CommentRowView* CommentsSidebarView::makeRow(const QUuid& pinID)
{
    auto* row = new CommentRowView(m_listHost);
    connect(row, &CommentRowView::hoverChanged, this, [this, pinID](bool inside) {
        m_document->setHoveredAnnotationID(inside ? std::optional<QUuid>(pinID) : std::nullopt);
    });
    connect(row, &CommentRowView::selectRequested, this, [this, pinID] { m_document->setSelectedAnnotationID(pinID); });
    // Only noted here. The field already has the focus, so calling setFocusedPin would ask for it
    // a second time.
    connect(row, &CommentRowView::fieldFocused, this, [this, pinID] { m_focusedPinID = pinID; });
    connect(row, &CommentRowView::textEdited, this, [this, pinID](const QString& text) {
        // The field undoing its typing back to an empty comment goes back to the document's step
        // that the first letter recorded, rather than recording the clearing as one more: the
        // next undo then reaches what came before, not the typing again.
        if (text.isEmpty() && m_document->undoRestores(stateWithComment(m_document->state(), pinID, text)))
            m_document->undo();
        else
            m_document->updatePinComment(pinID, text);
        // Typing goes to the debounced save, since it comes letter by letter; undo, moves and
        // deletions call persistCurrentDocument instead.
        m_session.persistCurrentDocumentDebounced(false);
    });
    connect(row, &CommentRowView::undoPassedOn, this, [this](bool redo) {
        // With no step in the asked direction there is neither a change nor a save.
        if (redo ? !m_document->canRedo() : !m_document->canUndo())
            return;
        redo ? m_document->redo() : m_document->undo();
        m_session.persistCurrentDocument(true);
    });
    // A comment that grows below the list brings the lines being typed along. Queued: the field
    // and the list take their new heights first.
    CommentTextEdit* edit = row->commentEdit();
    // Typing emits the first signal and a move with the arrow keys only the second, so both are
    // needed to follow the caret.
    for (auto signal : {&QPlainTextEdit::textChanged, &QPlainTextEdit::cursorPositionChanged})
        connect(
            edit, signal, this, [this, edit] { keepCaretInView(*edit); }, Qt::QueuedConnection);
    connect(row, &CommentRowView::submitted, this, [this, pinID] { advanceAfterEnter(pinID); });
    connect(row, &CommentRowView::tabCycled, this, [this, pinID](bool reverse) { cycleFocus(pinID, reverse); });
    connect(row, &CommentRowView::moveUpRequested, this, [this, pinID] { moveUp(pinID); });
    connect(row, &CommentRowView::moveDownRequested, this, [this, pinID] { moveDown(pinID); });
    connect(row, &CommentRowView::deleteRequested, this, [this, pinID] { deletePin(pinID); });
    connect(row, &CommentRowView::dragStarted, this, [this, pinID] { beginDrag(pinID); });
    connect(row, &CommentRowView::dragEntered, this, [this, pinID] { setDropTarget(pinID); });
    // Clears the mark only if this row still has it. Should the next row report its enter before
    // this one's leave arrives, the late leave must not wipe out the new target.
    connect(row, &CommentRowView::dragLeft, this, [this, pinID] {
        if (m_dropTargetPinID == pinID)
            setDropTarget(std::nullopt);
    });
    connect(row, &CommentRowView::dropped, this, [this, pinID](const QString& text) { drop(text, pinID); });
    return row;
}

// The signals and methods here call this rather than refreshRows, so that their updates go through
// m_refreshPass.
void CommentsSidebarView::refresh()
{
    m_refreshPass.run([this] { refreshRows(); });
}

// Brings the rows in line with the document in a fixed order: remove rows without a pin, make
// missing ones, lay them out, then give each its state. The header comes after that because its
// title counts m_order.
void CommentsSidebarView::refreshRows()
{
    const QList<NumberedPinEntry> pins = m_document->numberedPins();
    const double scale = m_session.settings().uiScale();
    setFixedWidth(int(QuilUIScale::scaledDimension(300, scale, 0.95, 1.32)));

    QList<QUuid> order;
    order.reserve(pins.size());
    for (const NumberedPinEntry& pin : pins)
        order.append(pin.id);
    // Rows of pins that left the document go; rows of the others stay the same objects. A row
    // leaves the map and stops talking to the sidebar before it is hidden: hiding it sends its
    // leave and focus events at once, and their handlers would edit the document for a pin that
    // is gone.
    QList<CommentRowView*> gone;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (!order.contains(it.key())) {
            if (m_focusedPinID == it.key())
                m_focusedPinID.reset();
            gone.append(it.value());
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    for (CommentRowView* row : std::as_const(gone)) {
        disconnect(row, nullptr, this, nullptr);
        // The focus is given up while the row is still visible, so that hiding it has no focus to
        // pass on.
        if (QWidget* focused = QApplication::focusWidget(); focused && row->isAncestorOf(focused))
            focused->clearFocus();
        row->hide();
        // Not deleted at once, because this can run inside a signal of that very row: its delete
        // button leads through deletePin and the document back to here.
        row->deleteLater();
    }
    // Done before the layout step, which looks up a row for each id and expects to find one.
    for (const QUuid& id : order)
        if (!m_rows.contains(id))
            m_rows.insert(id, makeRow(id));
    // The layout is touched only when the order differs, so typing or hovering moves no widgets.
    // All rows are taken out and put back: if A, B, C becomes A, C, B, they go in at 0, 1, 2 and
    // the stretch ends up at 3. Taking out a new row that was never in does nothing.
    if (order != m_order) {
        for (const QUuid& id : order)
            m_list->removeWidget(m_rows.value(id));
        for (qsizetype i = 0; i < order.size(); ++i)
            m_list->insertWidget(int(i), m_rows.value(order[i]));
        m_order = order;
    }
    const NumberingOptions& options = m_document->numberingOptions();
    for (const NumberedPinEntry& pin : pins) {
        // The values follow the order of the struct's members. A row being dragged is not marked
        // as a target for itself, even when the pointer is over it.
        CommentRowState state{pin,
                              std::int64_t(pins.size()),
                              options.badgeShape,
                              m_document->hoveredAnnotationID() == pin.id,
                              m_document->selectedAnnotationID() == pin.id,
                              m_dropTargetPinID == pin.id && m_draggedPinID != pin.id,
                              scale};
        CommentRowView* row = m_rows.value(pin.id);
        row->setState(state);
        // A row made under a visible parent starts out hidden; for one already shown this changes
        // nothing.
        row->show();
    }
    m_body->setCurrentWidget(pins.isEmpty() ? m_emptyScroll : m_scroll);
    refreshHeader();
    // An edited comment may have been the first with text, or the last one to lose it, which
    // decides whether the footer offers to copy text only.
    m_footer->refreshCommentsButton();
}

// Redoes the header and also the empty state and the sidebar's style sheet, whichever page is
// showing, so a change of language, scale or theme needs no other place. Relies on m_order being
// up to date for the count in the title.
void CommentsSidebarView::refreshHeader()
{
    const double scale = m_session.settings().uiScale();
    const QFont titleFont = quilFont(QuilTextStyle::heading, std::nullopt, FontDesign::standard, scale);
    m_title->setFont(titleFont);
    // The eye and the off badge come and go: the header's height follows the title's font alone,
    // so that the rows under the pointer stay where they are.
    const QMargins margins = m_title->parentWidget()->layout()->contentsMargins();
    // The eye counts with its fixed height even while hidden. With margins of 10 above and below,
    // a title font 20 high gives max(20, 22) + 20 = 42 and one 26 high gives 46, whether or not
    // the eye shows.
    m_title->parentWidget()->setFixedHeight(std::max(QFontMetrics(titleFont).height(), m_eye->height()) + margins.top()
                                            + margins.bottom());
    m_title->setText(L10n::t(L10nKey::sidebarTitle, {{QStringLiteral("count"), m_order.size()}}));
    const bool preview = m_session.view().showFooterPreview();
    m_eye->setVisible(m_document->effectiveHasComments());
    const QString eye = preview ? QStringLiteral("eye.fill") : QStringLiteral("eye");
    const int compact = iconPixels(QuilIconSize::regular, scale);
    m_eye->setIcon(Icons::named(eye, compact,
                                preview ? QuilloraTheme::color(QuilloraTheme::ColorRole::accent)
                                        : QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText)));
    m_eye->setIconSize(QSize(compact, compact));
    // Keeps the symbol's name beside the icon, from which it could not be read back.
    m_eye->setProperty("symbol", eye);
    m_eye->setToolTip(L10n::t(L10nKey::sidebarFooterPreviewHelp));
    m_eye->setAccessibleName(L10n::t(L10nKey::sidebarFooterPreviewHelp));
    StyleSheets::setIfChanged(
        *m_eye, preview ? QStringLiteral("QToolButton{border:none;border-radius:6px;background:%1;color:%2;}")
                              .arg(QuilloraTheme::color(QuilloraTheme::ColorRole::tint).name(QColor::HexArgb),
                                   QuilloraTheme::color(QuilloraTheme::ColorRole::accent).name())
                        : QStringLiteral("QToolButton{border:none;}"));
    m_offBadge->setVisible(!m_document->numberingOptions().includeComments);
    m_offBadge->setText(L10n::t(L10nKey::sidebarDisabledBadge));
    m_offBadge->setFont(quilFont(QuilTextStyle::caption, FontWeight::medium, FontDesign::standard, scale));
    StyleSheets::setIfChanged(*m_offBadge,
                              QStringLiteral("color:%1;background:%2;border-radius:8px;padding:2px 7px;")
                                  .arg(StyleSheets::css(QuilloraTheme::color(QuilloraTheme::ColorRole::warning)),
                                       StyleSheets::css(QuilloraTheme::withOpacity(
                                           QuilloraTheme::color(QuilloraTheme::ColorRole::warning), 0.15))));
    m_emptyTitle->setFont(quilFont(QuilTextStyle::heading, std::nullopt, FontDesign::standard, scale));
    m_emptyTitle->setText(L10n::t(L10nKey::sidebarEmptyTitle));
    m_emptySubtitle->setFont(quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale));
    m_emptySubtitle->setText(L10n::t(L10nKey::sidebarEmptySubtitle));
    ViewColors::setTextColor(m_emptySubtitle, QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText));
    m_selectPinTool->setText(L10n::t(L10nKey::sidebarSelectPinTool));
    // Nothing to offer while the pin tool is already the chosen one.
    m_selectPinTool->setVisible(m_session.activeTool() != AnnotationTool::numberedPin);
    // The hero label has no member of its own and is found by the object name the constructor gave
    // it; the two names must stay the same.
    if (auto* hero = m_empty->findChild<QLabel*>(QStringLiteral("sidebarEmptyHero")))
        hero->setPixmap(Icons::named(QStringLiteral("1.circle.fill"), iconPixels(QuilIconSize::hero, scale) + 4,
                                     QuilloraTheme::color(QuilloraTheme::ColorRole::accent)));
    applyControlSize(*m_selectPinTool, controlSizeFor(scale));
    m_selectPinTool->setFont(quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::standard, scale));
    // In the selectors, the first QWidget below a scroll area is its viewport and the second the
    // content, so both contents get the sidebar's background. The scroll bar rules are added after
    // arg has run, so a percent sign in them cannot be taken for a place to fill.
    StyleSheets::setIfChanged(*this,
                              QStringLiteral("#commentsSidebar{background:%1;} #sidebarHeader{background:%2;}"
                                             "#sidebarPinList,#sidebarPinList>QWidget>QWidget,#sidebarEmptyScroll,"
                                             "#sidebarEmptyScroll>QWidget>QWidget{background:%1;}")
                                      .arg(QuilloraTheme::color(QuilloraTheme::ColorRole::chrome).name(),
                                           QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryChrome).name())
                                  + StyleSheets::thinScrollBars());
}

// The pin's position in the list as last laid out, counted from 0, or none for a pin without a
// row.
std::optional<std::int64_t> CommentsSidebarView::indexOf(const QUuid& pinID) const
{
    const qsizetype i = m_order.indexOf(pinID);
    return i < 0 ? std::nullopt : std::optional<std::int64_t>(i);
}

// Moves the keyboard focus into a pin's field, or out of the sidebar when given none. The id is
// stored first; the field's own focus signal then stores the same one again. An id without a row
// is stored but moves no focus.
void CommentsSidebarView::setFocusedPin(const std::optional<QUuid>& pinID)
{
    m_focusedPinID = pinID;
    if (pinID) {
        if (CommentRowView* row = m_rows.value(*pinID))
            row->commentEdit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Clears only a focus that lies inside the sidebar, so ending a comment takes nothing from the
    // rest of the window.
    if (QWidget* focused = focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

// Follows a pin the document asks to have edited: focuses its field and scrolls to it. It runs one
// turn after the request, so the pin may be gone again by then, and without a row it does nothing.
void CommentsSidebarView::focusFromDocument(const QUuid& pinID)
{
    CommentRowView* row = m_rows.value(pinID);
    if (!row)
        return;
    setFocusedPin(pinID);
    // Centres the row in the list, easing out; the bar clamps a target past either end.
    const int centre = row->y() + row->height() / 2;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // A row at 400 with height 60 has its centre at 430; in a viewport 300 high the target is 280,
    // and a bar that ends at 250 makes it 250.
    const int target = std::clamp(centre - m_scroll->viewport()->height() / 2, bar->minimum(), bar->maximum());
    // Stopped even when no new scroll is needed: the bar may just be passing the target while the
    // old animation would carry it on.
    if (m_focusScroll)
        m_focusScroll->stop();
    if (target == bar->value())
        return;
    m_focusScroll = new QPropertyAnimation(bar, "value", this);
    m_focusScroll->setDuration(Motion::sidebarFocusScroll);
    m_focusScroll->setEasingCurve(Motion::easeOut());
    m_focusScroll->setStartValue(bar->value());
    m_focusScroll->setEndValue(target);
    m_focusScroll->start(QAbstractAnimation::DeleteWhenStopped);
}

// Scrolls the list just far enough to show the line with the caret, which matters when a field
// grows or the caret moves past the visible part.
void CommentsSidebarView::keepCaretInView(const CommentTextEdit& edit)
{
    // Only the field being typed in: a comment replaced from the document moves no list.
    if (!edit.hasFocus() || !m_listHost->isAncestorOf(&edit))
        return;
    // Applies a pending layout now, so that the position mapped below already reflects the field's
    // new height.
    if (QLayout* layout = m_listHost->layout())
        layout->activate();
    const QRect caret = edit.cursorRect();
    const QPoint centre = edit.viewport()->mapTo(m_listHost, caret.center());
    const int margin = 6;
    // The vertical margin is counted from the caret's centre: a caret 16 high gives 8 + 6 = 14,
    // which leaves 6 pixels free above and below the line. The list does not scroll sideways, so
    // that margin is 0.
    m_scroll->ensureVisible(centre.x(), centre.y(), 0, caret.height() / 2 + margin);
}

// Return in a field moves on as SidebarRules decides from the document's current pins, not from
// the rows laid out.
void CommentsSidebarView::advanceAfterEnter(const QUuid& from)
{
    const EnterFocusMove move = SidebarRules::advanceAfterEnter(m_document->numberedPins(), from);
    switch (move.outcome) {
    // The pin left the document before the key was handled, so only the keyboard focus is dropped
    // and the document's own focused pin stays as it is.
    case EnterFocusMove::Outcome::pinGone: setFocusedPin(std::nullopt); break;
    case EnterFocusMove::Outcome::focusTarget:
        m_document->setSelectedAnnotationID(move.target);
        m_document->setFocusedCommentPinID(move.target);
        // Focuses the field at once, so the next key already lands there. The document's signal
        // also queues focusFromDocument, which focuses it again and scrolls the row into the
        // middle.
        setFocusedPin(move.target);
        break;
    case EnterFocusMove::Outcome::clearFocus:
        setFocusedPin(std::nullopt);
        m_document->setFocusedCommentPinID(std::nullopt);
        break;
    }
}

// Tab works like Return with a target, but without one the focus simply stays in the field it was
// pressed in.
void CommentsSidebarView::cycleFocus(const QUuid& from, bool reverse)
{
    const std::optional<QUuid> target = SidebarRules::cycleFocus(m_document->numberedPins(), from, reverse);
    if (!target)
        return;
    m_document->setSelectedAnnotationID(target);
    m_document->setFocusedCommentPinID(target);
    setFocusedPin(target);
}

void CommentsSidebarView::moveUp(const QUuid& pinID)
{
    const std::optional<std::int64_t> i = indexOf(pinID);
    // No index, for a pin no longer listed, and no destination both end here: nothing is reordered
    // and nothing saved.
    const std::optional<std::int64_t> destination = i ? SidebarRules::moveUpDestination(*i) : std::nullopt;
    if (!destination)
        return;
    m_document->reorderPins(*i, *destination);
    m_session.persistCurrentDocument(true);
}

// The counterpart of moveUp. It also hands over the number of pins, since the lower end of the
// list depends on it while the upper one is always 0.
void CommentsSidebarView::moveDown(const QUuid& pinID)
{
    const std::optional<std::int64_t> i = indexOf(pinID);
    const std::optional<std::int64_t> destination =
        i ? SidebarRules::moveDownDestination(*i, m_order.size()) : std::nullopt;
    if (!destination)
        return;
    m_document->reorderPins(*i, *destination);
    m_session.persistCurrentDocument(true);
}

// Touches only the document; the row goes when the change leads to refresh.
void CommentsSidebarView::deletePin(const QUuid& pinID)
{
    m_document->removeAnnotation(pinID);
    m_session.persistCurrentDocument(true);
}

// Needs no refresh: the id only keeps the dragged row from being marked as its own target once a
// target is set.
void CommentsSidebarView::beginDrag(const QUuid& pinID)
{
    m_draggedPinID = pinID;
}

// Refreshes by itself because the target is the sidebar's own state and no document signal
// announces it. Reporting the same target again costs no refresh.
void CommentsSidebarView::setDropTarget(const std::optional<QUuid>& pinID)
{
    if (m_dropTargetPinID == pinID)
        return;
    m_dropTargetPinID = pinID;
    refresh();
}

// Ends a drag over a row and tells whether it moved a pin. The moved pin is worked out from the
// dropped text, not from m_draggedPinID, so text from elsewhere that names no pin changes nothing.
bool CommentsSidebarView::drop(const QString& payload, const QUuid& targetPinID)
{
    const QList<NumberedPinEntry> pins = m_document->numberedPins();
    const std::optional<std::int64_t> source = SidebarRules::dropSource(pins, payload, targetPinID);
    const std::optional<std::int64_t> target = indexOf(targetPinID);
    // Both marks are cleared before the reordering, whose own refresh would otherwise still draw
    // the row as a target.
    m_draggedPinID.reset();
    m_dropTargetPinID.reset();
    if (!source || !target) {
        // A refused drop changes no document, so without this the target's mark would stay on
        // screen.
        refresh();
        return false;
    }
    m_document->reorderPins(*source, SidebarRules::dropDestination(*source, *target));
    m_session.persistCurrentDocument(true);
    // Takes the mark away even if the reordering left the document as it was and so sent no
    // signal.
    refresh();
    return true;
}

// Every row is made to forget its state, so that an unchanged one is still redone in the new look.
// Until refresh sets the states again, a row's state() has nothing to return, so the refresh must
// follow directly.
void CommentsSidebarView::applyLook()
{
    for (CommentRowView* row : std::as_const(m_rows))
        row->invalidate();
    refresh();
}

} // namespace quillora
