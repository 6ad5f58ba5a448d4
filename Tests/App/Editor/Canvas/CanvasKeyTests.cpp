/*
 * Drives the canvas from the keyboard, the context menu and the inline text field, then checks the
 * document, the undo depth and what the library has stored. Tests open a capture first, then act
 * on it through fixture helpers or by sending Qt events, and read the result back from the
 * session. Saving is checked through a scheduler that the tests advance by hand, so delays pass
 * without real waiting. Selection is shared state: the keyboard and menu commands act on the
 * selected item, so several steps depend on what an earlier one selected.
 */
#include "CanvasFixture.h"

#include "Editor/Canvas/CanvasContextMenu.h"
#include "Editor/Views/ToolMemory.h"
#include "Editor/Views/TopToolbar.h"
#include "Localization/L10n.h"

#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

namespace quillora::test {
namespace {

using namespace std::chrono_literals;

// The size is fixed at 100 x 80, so the expected rectangles below differ from the starting one
// only by the offset under test.
AnnotationItem boxAt(double x, double y)
{
    return AnnotationItem(AnnotationKind::Rectangle{Rect(x, y, 100, 80), 6});
}

// No crop and no margins, leaving the items as the only content that differs from an empty
// document.
AnnotationDocumentState with(QList<AnnotationItem> items)
{
    return AnnotationDocumentState(std::nullopt, CanvasExpansion(), std::move(items), NumberingOptions());
}

class CanvasKeyTest : public CanvasTest {
protected:
    // A key pressed on the focused canvas of a shown, active window, where shortcuts answer.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The window is shown on the first press only. A failed ASSERT here leaves this helper but
        // not the calling test, which goes on to its own checks.
        if (!scroll->isVisible()) {
            scroll->show();
            QApplication::setActiveWindow(scroll.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(scroll.get()));
        }
        // Focus is taken again before each key, since an earlier step may have moved it.
        canvas->setFocus();
        QTest::keyClick(canvas, key, modifiers);
    }
};

TEST_F(CanvasKeyTest, ToolLettersFollowTheTableAndCtrlLettersAreNotTools)
{
    openCapture();
    for (AnnotationTool tool : AnnotationTools::allCases) {
        const QString letter = shortcutKey(tool);
        for (const QString& text : {letter.toLower(), letter}) {
            // Starts from a different tool each time, so the check below cannot pass if the key
            // does nothing.
            session->setActiveTool(tool == AnnotationTool::select ? AnnotationTool::arrow : AnnotationTool::select);
            const Qt::KeyboardModifiers m = text == letter ? Qt::ShiftModifier : Qt::NoModifier;
            // Qt's letter key codes run in alphabetical order, so the offset from 'A' gives the
            // code: 'R' is 17 past it, Key_R. This needs the table to hold capital letters.
            EXPECT_TRUE(key(Qt::Key_A + (letter[0].unicode() - 'A'), m, text));
            EXPECT_EQ(session->activeTool(), tool) << text.toStdString();
        }
    }
    session->setActiveTool(AnnotationTool::arrow);
    // With Ctrl held, the text of R is the control character 0x12, not a letter. The key must be
    // reported as unhandled so that it stays free for shortcuts.
    EXPECT_FALSE(key(Qt::Key_R, Qt::ControlModifier, QStringLiteral("\x12")));
    EXPECT_EQ(session->activeTool(), AnnotationTool::arrow);
}

TEST_F(CanvasKeyTest, KeysThatNameNoToolNeverScrollTheView)
{
    // Larger than the view at zoom 1, which gives the scroll bar a range; without one the
    // unchanged value below would prove nothing.
    openCapture(AnnotationDocumentState(), 3000, 3000);
    session->view().setManualZoom(1);
    settle();
    QScrollBar* vertical = scroll->verticalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    const int before = vertical->value();
    for (const auto& [k, text] : std::initializer_list<std::pair<int, QString>>{{Qt::Key_Space, QStringLiteral(" ")},
                                                                                {Qt::Key_5, QStringLiteral("5")},
                                                                                {Qt::Key_Down, QString()},
                                                                                {Qt::Key_PageDown, QString()}}) {
        // The canvas must claim these keys even though they do nothing, because an unclaimed arrow
        // or page key would reach the scroll area and move it.
        EXPECT_TRUE(key(k, Qt::NoModifier, text)) << k;
        EXPECT_EQ(vertical->value(), before) << k;
    }
    EXPECT_EQ(session->activeTool(), AnnotationTool::arrow);
}

TEST_F(CanvasKeyTest, NudgesAreOneUndoStepEachAndSaveOnceAfterTheBurst)
{
    const AnnotationItem box = boxAt(100, 100);
    openCapture(with({box}));
    document().setSelectedAnnotationID(box.id);
    QSignalSpy* saved = watchSaves();
    press(Qt::Key_Right, Qt::ShiftModifier);
    // Shorter than the save delay, so the next nudge arrives while the save is still pending.
    scheduler.advance(100ms);
    press(Qt::Key_Right, Qt::ShiftModifier);
    scheduler.advance(100ms);
    press(Qt::Key_Up);
    EXPECT_EQ(saved->count(), 0);
    // Counts from the last nudge; the whole burst ends in one save.
    scheduler.advance(300ms);
    EXPECT_EQ(saved->count(), 1);
    // Shift moves by 10 and a plain arrow by 1: 100 + 10 + 10 = 120 across and 100 - 1 = 99 down.
    EXPECT_EQ(items()[0].kind.as<AnnotationKind::Rectangle>()->rect, Rect(120, 99, 100, 80));
    EXPECT_EQ(undoDepth(), 3);
}

TEST_F(CanvasKeyTest, SelectionKeys)
{
    const AnnotationItem box = boxAt(100, 100);
    const CaptureItem capture = openCapture(with({box}));
    document().setSelectedAnnotationID(box.id);
    // Undo and redo are the window's commands, which the toolbar holds.
    ToolMemory memory;
    new TopToolbar(*session, memory, scroll.get());

    press(Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(items().size(), 2);
    // The copy is shifted by 16 points both ways so that it does not hide the original.
    EXPECT_EQ(items()[1].kind.as<AnnotationKind::Rectangle>()->rect, Rect(116, 116, 100, 80));
    EXPECT_EQ(document().selectedAnnotationID(), items()[1].id);
    // Read without advancing the scheduler: unlike a nudge, duplicating is saved at once.
    EXPECT_EQ(library->loadDocumentState(capture.id).annotations.size(), 2);

    // Undo and redo pressed again and again with the canvas focused, each step saved at once.
    const struct {
        Qt::KeyboardModifiers modifiers;
        qsizetype items;
    } steps[] = {
        {Qt::ControlModifier, 1},
        {Qt::ControlModifier, 1},
        {Qt::ControlModifier | Qt::ShiftModifier, 2},
        {Qt::ControlModifier | Qt::ShiftModifier, 2},
        {Qt::ControlModifier, 1},
    };
    int index = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(++index);
        press(Qt::Key_Z, step.modifiers);
        EXPECT_EQ(items().size(), step.items);
        EXPECT_EQ(library->loadDocumentState(capture.id).annotations.size(), step.items);
    }
    // Brings the copy back, so that removing one item below leaves one to test with.
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(items().size(), 2);

    document().setSelectedAnnotationID(items()[0].id);
    press(Qt::Key_Backspace);
    EXPECT_EQ(items().size(), 1);
    // Nothing selected: Delete and Ctrl+D leave the document alone.
    press(Qt::Key_Delete);
    press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(items().size(), 1);

    session->setActiveTool(AnnotationTool::arrow);
    // The original has been deleted, so index 0 is now the copy. Escape has to drop both the tool
    // and this selection.
    document().setSelectedAnnotationID(items()[0].id);
    press(Qt::Key_Escape);
    EXPECT_EQ(session->activeTool(), AnnotationTool::select);
    EXPECT_EQ(document().selectedAnnotationID(), std::nullopt);
}

TEST_F(CanvasKeyTest, MenuBuilderOffersWhatTheItemOrTheCanvasAllows)
{
    using CanvasContextMenu::Action;
    const AnnotationItem redaction(AnnotationKind::Redact{Rect(300, 300, 100, 60), RedactMode::blur});
    const AnnotationItem box = boxAt(100, 100);
    openCapture(with({box, redaction}));

    // Reduces the entries to their actions, so that order and separators can be compared in one
    // go; mode and check mark are tested separately.
    const auto actions = [](const QList<CanvasContextMenu::Entry>& entries) {
        QList<Action> list;
        for (const auto& e : entries)
            list.append(e.action);
        return list;
    };
    // Empty canvas with no crop or margins has nothing to reset, and the builder returns null
    // rather than an empty menu.
    EXPECT_TRUE(canvas->contextMenuEntries(canvas->geometry().toView(Point(600, 500))).isEmpty());
    EXPECT_EQ(canvas->buildContextMenu(canvas->geometry().toView(Point(600, 500))), nullptr);

    const QList<CanvasContextMenu::Entry> onRedaction =
        canvas->contextMenuEntries(canvas->geometry().toView(Point(350, 330)));
    EXPECT_EQ(actions(onRedaction), (QList<Action>{Action::setRedactMode, Action::setRedactMode, Action::setRedactMode,
                                                   Action::separator, Action::duplicate, Action::remove}));
    EXPECT_EQ(onRedaction[1].rawMode, QStringLiteral("blur"));
    EXPECT_TRUE(onRedaction[1].checked);
    EXPECT_FALSE(onRedaction[0].checked);
    // Asking for the entries also selects the item under the pointer, which the commands below
    // rely on.
    EXPECT_EQ(document().selectedAnnotationID(), redaction.id);

    // Changes the selected item and also the default for redactions drawn later.
    canvas->contextSetRedactMode(QStringLiteral("solid"));
    EXPECT_EQ(items()[1].kind.as<AnnotationKind::Redact>()->mode, RedactMode::solid);
    EXPECT_EQ(session->toolDefaults().redactMode(), RedactMode::solid);
    // A name that matches no mode is ignored, and the item stays solid.
    canvas->contextSetRedactMode(QStringLiteral("sepia"));
    EXPECT_EQ(items()[1].kind.as<AnnotationKind::Redact>()->mode, RedactMode::solid);

    // On the box's left edge, halfway down. This moves the selection from the redaction to the
    // box, so the duplicate that follows copies the box.
    EXPECT_EQ(actions(canvas->contextMenuEntries(canvas->geometry().toView(Point(100, 140)))),
              (QList<Action>{Action::duplicate, Action::remove}));
    canvas->contextDuplicateSelected();
    EXPECT_EQ(items()[2].kind.as<AnnotationKind::Rectangle>()->rect, Rect(116, 116, 100, 80));

    document().setCropRect(Rect(0, 0, 400, 300));
    document().setCanvasExpansion(CanvasExpansion(20, 0, 0, 0, CanvasExpansionFill::dark));
    // Crop and margins change the layout, so it has to settle before a point is mapped through the
    // geometry again.
    settle();
    // Inside the crop but above the redaction, which starts at y = 300, so the canvas entries are
    // offered instead of an item's.
    const std::unique_ptr<QMenu> menu = canvas->buildContextMenu(canvas->geometry().toView(Point(390, 290)));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), L10n::t(L10nKey::canvasContextResetCrop));
    EXPECT_EQ(menu->actions()[1]->text(), L10n::t(L10nKey::canvasContextResetExpansion));
    menu->actions()[1]->trigger();
    EXPECT_EQ(document().canvasExpansion(), CanvasExpansion::zero());
}

TEST_F(CanvasKeyTest, InlineTextCommitsTrimmedTextAndEscapeDiscards)
{
    openCapture();
    session->setActiveTool(AnnotationTool::text);
    click({100, 100});
    QLineEdit* field = canvas->activeTextField();
    ASSERT_TRUE(field);
    EXPECT_GE(canvas->activeTextContainer()->width(), 90);
    const int emptyWidth = canvas->activeTextContainer()->width();
    // Only blanks: trimming leaves nothing, so Return closes the field without adding an item.
    field->setText(QStringLiteral("   "));
    // Sent straight to the field, which needs no active window. sendEvent does not take ownership,
    // so the same event serves again below.
    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &returnKey);
    EXPECT_TRUE(items().isEmpty());
    EXPECT_FALSE(canvas->activeTextField());

    session->setActiveTool(AnnotationTool::text);
    click({100, 100});
    // Read from the canvas again, because the earlier pointer belongs to an edit that has ended.
    canvas->activeTextField()->setText(QStringLiteral("  Release notes for the whole team  "));
    EXPECT_GT(canvas->activeTextContainer()->width(), emptyWidth);
    QApplication::sendEvent(canvas->activeTextField(), &returnKey);
    ASSERT_EQ(items().size(), 1);
    EXPECT_EQ(items()[0].kind.as<AnnotationKind::Text>()->content, QStringLiteral("Release notes for the whole team"));
    EXPECT_EQ(document().selectedAnnotationID(), items()[0].id);
    EXPECT_TRUE(session->hasUsedActiveTool());

    // Emptying an existing text keeps its old content; Escape writes nothing.
    doubleClick({105, 105});
    ASSERT_TRUE(canvas->activeTextField());
    EXPECT_EQ(canvas->editingTextAnnotationID(), items()[0].id);
    canvas->activeTextField()->clear();
    // Return on an emptied field is not a deletion: the item stays and keeps its text.
    QApplication::sendEvent(canvas->activeTextField(), &returnKey);
    EXPECT_EQ(items()[0].kind.as<AnnotationKind::Text>()->content, QStringLiteral("Release notes for the whole team"));

    doubleClick({105, 105});
    canvas->activeTextField()->setText(QStringLiteral("changed"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(canvas->activeTextField(), &escape);
    EXPECT_FALSE(canvas->activeTextField());
    EXPECT_EQ(items()[0].kind.as<AnnotationKind::Text>()->content, QStringLiteral("Release notes for the whole team"));

    // A click elsewhere while typing commits and does nothing else.
    session->setActiveTool(AnnotationTool::text);
    click({400, 400});
    canvas->activeTextField()->setText(QStringLiteral("second"));
    // The two items are the earlier text and "second". Had this click also acted as the text tool,
    // a new field would be open.
    click({600, 500});
    EXPECT_EQ(items().size(), 2);
    EXPECT_FALSE(canvas->activeTextField());
}

TEST_F(CanvasKeyTest, SwitchingCaptureWhileTypingSavesTheTextIntoTheCaptureItWasTypedFor)
{
    // Stored before A is opened, so the switch below happens between two captures that both exist
    // in the library.
    Expected<CaptureItem> other = library->saveNewCapture(gradientImage(400, 300), 1, QStringLiteral("B"), {});
    ASSERT_TRUE(other.hasValue());
    const CaptureItem a = openCapture();
    session->setActiveTool(AnnotationTool::text);
    click({100, 100});
    ASSERT_TRUE(canvas->activeTextField());
    canvas->activeTextField()->setText(QStringLiteral("typed for A"));

    // Switches with the text still uncommitted. It has to be committed while A's document is
    // current, or it would be lost or land in B.
    session->openCapture(other.value(), false);
    settle();
    EXPECT_FALSE(canvas->activeTextField());
    // The field going away (and losing focus) writes nothing more anywhere.
    QCoreApplication::processEvents();

    const AnnotationDocumentState savedA = library->loadDocumentState(a.id);
    ASSERT_EQ(savedA.annotations.size(), 1);
    EXPECT_EQ(savedA.annotations[0].kind.as<AnnotationKind::Text>()->content, QStringLiteral("typed for A"));
    EXPECT_TRUE(items().isEmpty());
    // Writes B out, so that any text that had leaked into its document would show up in the stored
    // state.
    session->persistCurrentDocument(true);
    EXPECT_TRUE(library->loadDocumentState(other.value().id).annotations.isEmpty());
}

} // namespace
} // namespace quillora::test
