/*
 * Checks the comments sidebar on two levels: the focus and reorder rules run on plain lists of
 * pins, and the widgets run against a live session. The widget tests act through key events,
 * sidebar calls or direct document changes, then compare the document, the widgets and the stored
 * capture, which can differ for a moment because typed text is saved with a delay. A capture has
 * to be opened before a sidebar is built on the session. Where keyboard focus or layout is checked
 * after a change, queued events often have to be processed first.
 */
#include "ViewsFixture.h"

#include "Editor/Sidebar/CommentRowView.h"
#include "Editor/Sidebar/CommentTextEdit.h"
#include "Editor/Sidebar/CommentsSidebarFooter.h"
#include "Editor/Sidebar/CommentsSidebarView.h"
#include "Editor/Sidebar/PinBadgeView.h"
#include "Editor/Sidebar/SidebarRules.h"
#include "Editor/Views/EditorView.h"
#include "Editor/Window/EditorWindow.h"
#include "Editor/Window/EditorWindowSizing.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

namespace quillora::test {
namespace {

// Builds pins without a document, so the rules can be tested alone. Entry i carries index i and
// label i + 1, and all sit at the same point. Each call makes new ids, so a pin from one list is
// unknown in another.
QList<NumberedPinEntry> entries(const QStringList& comments)
{
    QList<NumberedPinEntry> pins;
    for (qsizetype i = 0; i < comments.size(); ++i) {
        NumberedPinEntry pin{QUuid::createUuid(), i,           QString::number(i + 1),  comments[i], Point(0, 0),
                             std::nullopt,        ColorRGBA(), pinAt(0, 0, comments[i])};
        pins.append(pin);
    }
    return pins;
}

TEST(SidebarRulesTest, ReturnMovesToTheNextPinWaitingForAComment)
{
    using Outcome = EnterFocusMove::Outcome;
    struct Row {
        QStringList comments;
        int from;
        Outcome outcome;
        // An index into the row's pins, because their ids are random and can't be written in the
        // table. -1 stands for no target.
        int target;
    };
    // In the second row the search starts at the last pin and still finds index 1, so an earlier
    // blank pin is reached too. In the third row the only blank pin is the starting one, so focus
    // is cleared.
    const Row rows[] = {
        {{"a", "", ""}, 0, Outcome::focusTarget, 1},
        {{"a", "", ""}, 2, Outcome::focusTarget, 1},
        {{"a", "b", ""}, 2, Outcome::clearFocus, -1},
        // Blank comments count as empty; the pin itself is never a candidate.
        {{"a", " \n ", "c"}, 0, Outcome::focusTarget, 1},
        {{""}, 0, Outcome::clearFocus, -1},
    };
    for (const Row& row : rows) {
        const QList<NumberedPinEntry> pins = entries(row.comments);
        const EnterFocusMove move = SidebarRules::advanceAfterEnter(pins, pins[row.from].id);
        EXPECT_EQ(move.outcome, row.outcome) << row.comments.join('|').toStdString() << " from " << row.from;
        // The -1 case is tested first, so the list is never indexed with it.
        EXPECT_EQ(move.target, row.target < 0 ? std::nullopt : std::optional<QUuid>(pins[row.target].id));
    }
    // An id that isn't in the list gets its own outcome, distinct from clearFocus, which means the
    // pin exists but no other one is waiting.
    EXPECT_EQ(SidebarRules::advanceAfterEnter(entries({"a"}), QUuid::createUuid()).outcome, Outcome::pinGone);
}

TEST(SidebarRulesTest, TabWrapsBothWaysAndNeedsTwoPins)
{
    // The last argument of cycleFocus is true for going backwards. With three pins, forward from
    // index 2 gives 0 and backward from 0 gives 2. A single pin or an unknown id gives no target.
    const QList<NumberedPinEntry> pins = entries({"", "", ""});
    EXPECT_EQ(SidebarRules::cycleFocus(pins, pins[2].id, false), pins[0].id);
    EXPECT_EQ(SidebarRules::cycleFocus(pins, pins[0].id, true), pins[2].id);
    EXPECT_EQ(SidebarRules::cycleFocus(pins, pins[1].id, false), pins[2].id);
    const QList<NumberedPinEntry> one = entries({""});
    EXPECT_EQ(SidebarRules::cycleFocus(one, one[0].id, false), std::nullopt);
    EXPECT_EQ(SidebarRules::cycleFocus(pins, QUuid::createUuid(), false), std::nullopt);
}

TEST(SidebarRulesTest, ReorderDestinations)
{
    // Destinations are insertion positions counted before the pin is taken out. Moving index 1
    // down gives 3: the pin goes in before the old index 3 and ends at index 2. Moving up needs no
    // such extra step, so 2 gives 1. The first pin can't go up and the last can't go down.
    EXPECT_EQ(SidebarRules::moveUpDestination(0), std::nullopt);
    EXPECT_EQ(SidebarRules::moveUpDestination(2), 1);
    EXPECT_EQ(SidebarRules::moveDownDestination(3, 4), std::nullopt);
    EXPECT_EQ(SidebarRules::moveDownDestination(1, 4), 3);
    const QList<NumberedPinEntry> pins = entries({"A", "B", "C", "D"});
    const QString idText = pins[0].id.toString(QUuid::WithoutBraces);
    // The dragged pin arrives as text, and dropSource turns it into an index. It gives nothing for
    // a pin dropped on itself, for text that is no id, and for a valid id that belongs to no pin
    // in the list.
    EXPECT_EQ(SidebarRules::dropSource(pins, idText, pins[2].id), 0);
    EXPECT_EQ(SidebarRules::dropSource(pins, idText, pins[0].id), std::nullopt);
    EXPECT_EQ(SidebarRules::dropSource(pins, QStringLiteral("not a pin"), pins[2].id), std::nullopt);
    EXPECT_EQ(SidebarRules::dropSource(pins, QUuid::createUuid().toString(QUuid::WithoutBraces), pins[2].id),
              std::nullopt);
    // Downward, the pin lands after its target: 0 onto 2 inserts at 3, which becomes index 2 once
    // the source is removed. Upward it takes the target's own place, so 3 onto 1 gives 1.
    EXPECT_EQ(SidebarRules::dropDestination(0, 2), 3);
    EXPECT_EQ(SidebarRules::dropDestination(3, 1), 1);
}

// Adds a shown sidebar to the views fixture. As a member of the derived class it is destroyed
// before the base class's members.
class SidebarTest : public ViewsTest {
protected:
    // Opens a capture with one pin per comment, at x = 10, 30, 50 and so on, then builds the
    // sidebar on the session. Call it before pinID, field or any use of sidebar.
    void open(const QStringList& comments)
    {
        QList<AnnotationItem> pins;
        for (const QString& comment : comments)
            pins.append(pinAt(10 + 20 * pins.size(), 20, comment));
        openNew(QStringLiteral("Pins"), stateWith(pins));
        sidebar = std::make_unique<CommentsSidebarView>(*session);
        sidebar->resize(300, 700);
        sidebar->show();
        // Qt reports hasFocus only for a widget in the active window, so the focus checks depend
        // on this and on the event pass after it.
        sidebar->activateWindow();
        QApplication::processEvents();
    }
    // Reads from the document in pin order, not from the text fields, so a match shows that an
    // edit got past the widget.
    QStringList comments() const
    {
        QStringList list;
        for (const NumberedPinEntry& pin : session->document()->numberedPins())
            list.append(pin.comment);
        return list;
    }
    // Looks the pin up by its present position. After a move or a delete the same index can name
    // another pin, so keep the id if one pin has to be followed.
    QUuid pinID(int index) const { return session->document()->numberedPins()[index].id; }
    CommentTextEdit* field(int index) const { return sidebar->row(pinID(index))->commentEdit(); }

    std::unique_ptr<CommentsSidebarView> sidebar;
};

TEST_F(SidebarTest, TypingKeepsTheSameFieldFocusAndCursorAndSavesAfterTheQuiet)
{
    open({QString(), QStringLiteral("second")});
    // The row and its editor are kept from before the typing. Comparing these pointers afterwards
    // shows that the changes to the document did not replace the widgets, which would lose focus
    // and cursor.
    CommentRowView* row = sidebar->row(pinID(0));
    CommentTextEdit* edit = row->commentEdit();
    edit->setFocus();
    QApplication::processEvents();
    const QString typed = QStringLiteral("twenty keystrokes ok");
    // The cursor check below expects position 20, so the length is asserted first.
    ASSERT_EQ(typed.size(), 20);
    QTest::keyClicks(edit, typed);
    EXPECT_EQ(sidebar->row(pinID(0)), row);
    EXPECT_EQ(row->commentEdit(), edit);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->textCursor().position(), 20);
    // The document has the text at once, while the stored capture still waits for the quiet
    // period.
    EXPECT_EQ(comments().constFirst(), typed);
    EXPECT_EQ(sidebar->focusedPinID(), pinID(0));
    // Saved 0.3 s after the last keystroke, not before.
    const QUuid capture = *session->currentCaptureID();
    // The two steps meet exactly at the limit: after 299 ms the store lacks the text, and 1 ms
    // more makes 300 and writes it. The test moves the scheduler's time itself instead of
    // sleeping.
    scheduler.advance(299ms);
    EXPECT_NE(stored(capture).annotations.constFirst().pinComment().value_or(QString()), typed);
    scheduler.advance(1ms);
    EXPECT_EQ(stored(capture).annotations.constFirst().pinComment().value_or(QString()), typed);
}

TEST_F(SidebarTest, ReturnAndTabMoveTheFocusThroughTheDocument)
{
    open({QStringLiteral("a"), QString(), QString()});
    field(0)->setFocus();
    QTest::keyClick(field(0), Qt::Key_Return);
    // Selection, the document's comment focus and the keyboard focus have to move together. Pin 1
    // is chosen because it is the next blank one after "a".
    EXPECT_EQ(session->document()->selectedAnnotationID(), pinID(1));
    EXPECT_EQ(session->document()->focusedCommentPinID(), pinID(1));
    EXPECT_TRUE(field(1)->hasFocus());
    EXPECT_EQ(comments()[0], QStringLiteral("a")) << "Return inserts no line break";
    // Unlike Return, Tab doesn't skip pins that have a comment: the focus goes 1, 2, then round to
    // 0, which holds "a". Shift+Tab goes back from 0 to 2.
    QTest::keyClick(field(1), Qt::Key_Tab);
    EXPECT_TRUE(field(2)->hasFocus());
    QTest::keyClick(field(2), Qt::Key_Tab);
    EXPECT_TRUE(field(0)->hasFocus());
    // Qt delivers Shift+Tab as Key_Backtab, not as Key_Tab with a modifier.
    QTest::keyClick(field(0), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(field(2)->hasFocus());
    EXPECT_EQ(comments()[2], QString()) << "Tab is never typed";
    // With the others all commented, Return drops every focus.
    QTest::keyClicks(field(1), QStringLiteral("b"));
    QTest::keyClicks(field(2), QStringLiteral("c"));
    QTest::keyClick(field(2), Qt::Key_Return);
    // Focus is recorded in the document, the sidebar and the widget, and all three have to let go.
    EXPECT_EQ(session->document()->focusedCommentPinID(), std::nullopt);
    EXPECT_EQ(sidebar->focusedPinID(), std::nullopt);
    EXPECT_FALSE(field(2)->hasFocus());
}

TEST_F(SidebarTest, OnePinTabDoesNothingAndShowsOnlyDelete)
{
    open({QString()});
    field(0)->setFocus();
    QTest::keyClick(field(0), Qt::Key_Tab);
    EXPECT_TRUE(field(0)->hasFocus());
    EXPECT_EQ(comments(), QStringList{QString()});
    // The row is selected before its buttons are checked. Delete is then offered, but the move
    // button and the grip stay hidden, as a lone pin has nowhere to go.
    session->document()->setSelectedAnnotationID(pinID(0));
    CommentRowView* row = sidebar->row(pinID(0));
    EXPECT_TRUE(child<QToolButton>(*row, QStringLiteral("commentRowDelete"))->isVisible());
    EXPECT_FALSE(child<QToolButton>(*row, QStringLiteral("commentRowUp"))->isVisible());
    EXPECT_FALSE(child<QLabel>(*row, QStringLiteral("commentRowGrip"))->isVisible());
}

TEST_F(SidebarTest, DocumentFocusBecomesKeyboardFocusOneTurnLater)
{
    open({QString(), QString()});
    // The second argument asks the document to focus the new pin's comment. The row exists as soon
    // as the call returns, but its editor gets the keyboard only when the queued events run.
    session->document()->addAnnotation(pinAt(200, 200), true);
    const QUuid added = pinID(2);
    EXPECT_EQ(session->document()->focusedCommentPinID(), added);
    EXPECT_FALSE(sidebar->row(added)->commentEdit()->hasFocus());
    QApplication::processEvents();
    EXPECT_TRUE(sidebar->row(added)->commentEdit()->hasFocus());
    EXPECT_EQ(sidebar->focusedPinID(), added);
}

TEST_F(SidebarTest, MovesDropsAndDeletesReorderAndSaveAtOnce)
{
    open({"A", "B", "C", "D"});
    const QUuid capture = *session->currentCaptureID();
    // Reads the stored capture anew on each call, so it shows what has been saved by then.
    auto storedComments = [&] {
        QStringList list;
        for (const AnnotationItem& item : stored(capture).annotations)
            list.append(item.pinComment().value_or(QString()));
        return list;
    };
    // Moving the first pin up or the last one down must change nothing and must not leave an undo
    // step either.
    sidebar->moveUp(pinID(0));
    sidebar->moveDown(pinID(3));
    EXPECT_EQ(comments(), (QStringList{"A", "B", "C", "D"}));
    EXPECT_FALSE(session->document()->canUndo());

    // A at 0 dropped on C at 2 is inserted at 3, so A ends just behind C. The next drop goes the
    // other way: D at 3 takes the place of C at 1.
    EXPECT_TRUE(sidebar->drop(pinID(0).toString(QUuid::WithoutBraces), pinID(2)));
    EXPECT_EQ(comments(), (QStringList{"B", "C", "A", "D"}));
    // The scheduler is not advanced here, so equality shows that a reorder is saved without the
    // delay that typing has.
    EXPECT_EQ(storedComments(), comments());
    EXPECT_TRUE(sidebar->drop(pinID(3).toString(QUuid::WithoutBraces), pinID(1)));
    EXPECT_EQ(comments(), (QStringList{"B", "D", "C", "A"}));
    // Starts a drag so that the refused drops have one to end: afterwards no pin may count as
    // dragged, and the order is unchanged.
    sidebar->beginDrag(pinID(1));
    EXPECT_FALSE(sidebar->drop(pinID(1).toString(QUuid::WithoutBraces), pinID(1)));
    EXPECT_FALSE(sidebar->drop(QStringLiteral("hello"), pinID(1)));
    EXPECT_EQ(sidebar->draggedPinID(), std::nullopt);
    EXPECT_EQ(comments(), (QStringList{"B", "D", "C", "A"}));

    // B at 0 is inserted at 2, before C, and so changes places with D.
    sidebar->moveDown(pinID(0));
    EXPECT_EQ(comments(), (QStringList{"D", "B", "C", "A"}));
    const QList<CommentRowView*> rows = sidebar->rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0]->state().pin.comment, QStringLiteral("D"));
    sidebar->deletePin(pinID(0));
    EXPECT_EQ(storedComments(), (QStringList{"B", "C", "A"}));
    // After D is deleted, index 0 is B, and its row has to show the new number 1.
    EXPECT_EQ(sidebar->row(pinID(0))->state().pin.label, QStringLiteral("1"));
}

TEST_F(SidebarTest, HeaderEmptyStateAndFooterFollowTheDocument)
{
    // Starts without pins and builds its own view, since the empty state and the title with a
    // count of 0 are the first things checked.
    openNew(QStringLiteral("Empty"));
    CommentsSidebarView view(*session);
    view.show();
    EXPECT_EQ(child<QLabel>(view, QStringLiteral("sidebarTitle"))->text(), QStringLiteral("Comments (0)"));
    EXPECT_TRUE(child<QWidget>(view, QStringLiteral("sidebarEmptyState"))->isVisible());
    auto* selectPinTool = child<QAbstractButton>(view, QStringLiteral("sidebarSelectPinTool"));
    selectPinTool->click();
    EXPECT_EQ(session->activeTool(), AnnotationTool::numberedPin);
    // Nothing left to offer while the pin tool is the chosen one; back as soon as it is not.
    EXPECT_FALSE(selectPinTool->isVisible());
    session->setActiveTool(AnnotationTool::arrow);
    EXPECT_TRUE(selectPinTool->isVisible());
    auto* eye = child<QToolButton>(view, QStringLiteral("sidebarFooterPreviewToggle"));
    auto* copyText = child<QToolButton>(view, QStringLiteral("footerCopyTextOnly"));
    EXPECT_FALSE(eye->isVisible());
    EXPECT_FALSE(copyText->isVisible());

    // The view has to follow document changes within the call; no events are processed before the
    // checks. The first pin brings both the preview eye and the text-only copy button.
    session->document()->addAnnotation(pinAt(10, 10, QStringLiteral("note")), false);
    EXPECT_TRUE(eye->isVisible());
    EXPECT_TRUE(copyText->isVisible());
    eye->click();
    EXPECT_TRUE(session->view().showFooterPreview());
    // Takes the current options and changes one of them, so the rest of the numbering stays as it
    // was. The eye goes although the pin still has its comment.
    NumberingOptions off = session->document()->numberingOptions();
    off.includeComments = false;
    session->document()->setNumberingOptions(off);
    EXPECT_FALSE(eye->isVisible());
    EXPECT_TRUE(child<QLabel>(view, QStringLiteral("sidebarOffBadge"))->isVisible());

    // The footer: comments-only set elsewhere checks nothing and hides the theme button.
    auto* theme = child<QToolButton>(view, QStringLiteral("footerThemeButton"));
    settings->setDefaultCopyMode(CopyMode::bakedCard);
    EXPECT_TRUE(theme->isVisible());
    const FooterTheme before = settings->footerTheme();
    // Only a change of theme is expected, so the check doesn't depend on which theme was set at
    // the start.
    theme->click();
    EXPECT_NE(settings->footerTheme(), before);
    settings->setDefaultCopyMode(CopyMode::commentsOnly);
    EXPECT_FALSE(theme->isVisible());
    // Comments-only has no entry in this menu, so no action may stay checked, while the subtitle
    // still has to describe the mode.
    for (QAction* action : view.footer()->modeMenu()->actions())
        EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(child<QLabel>(view, QStringLiteral("footerModeSubtitle"))->text(), subtitle(CopyMode::commentsOnly));
    view.footer()->modeMenu()->actions()[1]->trigger();
    EXPECT_EQ(settings->defaultCopyMode(), CopyMode::richPaste);

    // The menu's button names the chosen mode as the menu does.
    auto* modeButton = child<QToolButton>(view, QStringLiteral("footerCopyModeMenu"));
    for (QAction* action : view.footer()->modeMenu()->actions()) {
        action->trigger();
        EXPECT_TRUE(action->isChecked());
        EXPECT_EQ(modeButton->text(), action->text());
    }
}

// The header keeps its height whatever it shows (the preview eye comes with the first comment,
// the off badge with comments switched off), so the rows below it stay under the pointer.
TEST_F(SidebarTest, TheHeaderKeepsItsHeightWhateverItShows)
{
    for (const double scale : {0.85, 1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // The scale is set before open() so that the sidebar is built with it.
        settings->setUiScale(scale);
        open({QString()});
        auto* header = child<QWidget>(*sidebar, QStringLiteral("sidebarHeader"));
        // Lets waiting layout work finish before the height is read; otherwise an old height could
        // be compared with itself.
        const auto heightNow = [&] {
            QApplication::processEvents();
            return header->height();
        };
        const int empty = heightNow();
        const QUuid pin = pinID(0);
        session->document()->updatePinComment(pin, QStringLiteral("note"));
        // An assertion, because equal heights would prove nothing if the eye had not appeared. The
        // off badge is treated the same way below.
        ASSERT_TRUE(child<QToolButton>(*sidebar, QStringLiteral("sidebarFooterPreviewToggle"))->isVisible());
        EXPECT_EQ(heightNow(), empty) << "with the preview eye";
        NumberingOptions off = session->document()->numberingOptions();
        off.includeComments = false;
        session->document()->setNumberingOptions(off);
        ASSERT_TRUE(child<QLabel>(*sidebar, QStringLiteral("sidebarOffBadge"))->isVisible());
        EXPECT_EQ(heightNow(), empty) << "with the off badge";
        // open() replaces the sidebar only after it has opened the next capture. Without the
        // reset, the old sidebar would live through the change of scale and of capture.
        sidebar.reset();
    }
}

// On a 1920 x 1080 screen at double density (960 x 540 logical) the editor is as small as it gets:
// the empty state and the footer's buttons keep the height they need, the empty state scrolling
// in what is left between header and footer.
TEST_F(ViewsTest, TheSidebarsEmptyStateAndFooterAreNotCutInA960By540Editor)
{
    openNew(QStringLiteral("Small"));
    session->view().setShowCommentsSidebar(true);
    EditorView view(*session);
    view.resize(
        EditorWindowSizing::forAvailableArea({960, 540}, EditorWindow::initialSize, EditorWindow::minimumContentSize)
            .initial);
    view.show();
    // Laying out one widget can queue layout requests for others, so several event passes are made
    // before sizes are measured.
    for (int turn = 0; turn < 4; ++turn)
        QApplication::processEvents();
    auto* sidebar = child<CommentsSidebarView>(view, QStringLiteral("commentsSidebar"));
    QWidget* empty = child<QWidget>(*sidebar, QStringLiteral("sidebarEmptyState"));
    ASSERT_TRUE(empty->isVisibleTo(&view));
    const QStringList emptyParts = {QStringLiteral("sidebarSelectPinTool")};
    const QStringList footerParts = {QStringLiteral("footerCopyModeMenu"), QStringLiteral("footerModeSubtitle"),
                                     QStringLiteral("footerCopy"), QStringLiteral("footerCopyAndClose")};
    for (const QString& name : emptyParts + footerParts) {
        SCOPED_TRACE(name.toStdString());
        QWidget* part = child<QWidget>(*sidebar, name);
        // A part whose height depends on its width is measured at the width it really got; the
        // others are held to their minimum size hint.
        const int needed =
            part->hasHeightForWidth() ? part->heightForWidth(part->width()) : part->minimumSizeHint().height();
        EXPECT_GE(part->height(), needed);
        // Inside the sidebar, or inside the empty state that scrolls.
        QWidget* within = emptyParts.contains(name) ? empty : static_cast<QWidget*>(sidebar);
        // The position is mapped into the chosen container first. A part of the empty state may
        // lie below the visible area, since scrolling reaches it, but a footer part has to fit in
        // the sidebar itself.
        EXPECT_TRUE(within->rect().contains(QRect(part->mapTo(within, QPoint(0, 0)), part->size())));
    }
    // Wrapped text needs more lines as the label gets narrower, so each such label is checked
    // against the height for its actual width.
    for (QLabel* label : empty->findChildren<QLabel*>()) {
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
    }
    QWidget* footer = child<QWidget>(*sidebar, QStringLiteral("sidebarFooter"));
    EXPECT_LE(footer->geometry().bottom(), sidebar->rect().bottom());
    saveForInspection(view.grab().toImage(), QStringLiteral("sidebar-empty-960x540"));
}

// The empty state and the footer stand on the theme's own colours, never on the window's grey.
TEST_F(ViewsTest, TheSidebarsEmptyStateAndFooterTakeTheThemesColours)
{
    openNew(QStringLiteral("Plain"));
    session->view().setShowCommentsSidebar(true);
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(themeName(appearance).toStdString());
        // The theme is in place before the sidebar is built and outlives it, as locals are
        // destroyed in reverse order.
        ThemeScope theme(appearance);
        CommentsSidebarView sidebar(*session);
        sidebar.resize(300, 640);
        sidebar.show();
        QApplication::processEvents();
        const QImage image = sidebar.grab().toImage();
        const auto colourAt = [&](const QString& name) {
            QWidget* part = child<QWidget>(sidebar, name);
            // Samples a point 3 across and 3 down from the part's corner, mapped to the sidebar
            // because the image shows the whole of it. Colours are compared by name, which leaves
            // out alpha.
            return image.pixelColor(part->mapTo(&sidebar, QPoint(3, 3))).name();
        };
        EXPECT_EQ(colourAt(QStringLiteral("sidebarEmptyScroll")),
                  QuilloraTheme::color(QuilloraTheme::ColorRole::chrome).name());
        EXPECT_EQ(colourAt(QStringLiteral("sidebarFooter")),
                  QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryChrome).name());
    }
}

TEST(PinBadgeTest, PaddingByLabelLength)
{
    // Padding goes by the number of characters, not their kind: one digit or letter gets 0, two
    // get 4.
    EXPECT_EQ(PinBadgeView::horizontalPadding(QStringLiteral("7")), 0);
    EXPECT_EQ(PinBadgeView::horizontalPadding(QStringLiteral("B")), 0);
    EXPECT_EQ(PinBadgeView::horizontalPadding(QStringLiteral("10")), 4);
    EXPECT_EQ(PinBadgeView::horizontalPadding(QStringLiteral("AA")), 4);
}

TEST_F(ViewsTest, SidebarScreenshotsWithPins)
{
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        for (double scale : {0.85, 1.5}) {
            // GoogleTest runs SetUp once per test, so the loop calls it again for each of its four
            // pairs of theme and scale, before either is applied.
            SetUp();
            const ThemeScope theme(appearance);
            settings->setUiScale(scale);
            // The pins cover a long comment, a blank one, a short one and one with three lines;
            // the short one is then selected, so the picture includes a selected row.
            openNew(QStringLiteral("Pins"),
                    stateWith({pinAt(10, 10, QStringLiteral("The header overlaps the logo on narrow windows")),
                               pinAt(40, 10), pinAt(70, 10, QStringLiteral("Wrong colour")),
                               pinAt(100, 10, QStringLiteral("Line one\nLine two\nLine three"))}));
            session->document()->setSelectedAnnotationID(session->document()->numberedPins()[2].id);
            CommentsSidebarView view(*session);
            // Keeps the width the view chose for itself and fixes only the height.
            view.resize(view.width(), 720);
            // Theme and scale are both part of the name, so the four pictures don't overwrite each
            // other.
            photograph(view, QStringLiteral("sidebar-pins-%1-%2").arg(themeName(appearance)).arg(scale));
        }
    }
}

} // namespace
} // namespace quillora::test
