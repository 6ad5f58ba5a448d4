// The editor's keys and clicks on a real X display, pressed and clicked with xdotool as a person
// does: a pin deleted with its row's trash button (focused, unfocused, the last one), every window
// shortcut pressed three times running, and the keys reaching the canvas after a click on each
// kind of control.
#include "EditorWindowX11Fixture.h"

#include "Editor/Controls/SegmentedPicker.h"
#include "Editor/Sidebar/CommentRowView.h"
#include "Editor/Sidebar/CommentTextEdit.h"
#include "Editor/Sidebar/CommentsSidebarView.h"
#include "Editor/Tray/CaptureTrayView.h"
#include "Editor/Views/ToolPalette.h"
#include "Editor/Views/TopToolbar.h"
#include "Models/AnnotationDocument.h"
#include "Support/PngBytes.h"

#include <QLineEdit>
#include <QListView>
#include <QToolButton>

namespace quillora::test {
namespace {

// Drives the editor through real pointer clicks and key presses, then waits for the session, the
// library or a fake service to show the effect. The helpers build captures with pins, find sidebar
// rows and their buttons, and type into a row's field. The tests share the fixture's one
// controller, library and clipboard, so each check takes its starting value just before the press.
// Input arrives through the X server, so effects are polled with a time limit and focus is
// confirmed before typing.
class EditorKeysX11Test : public EditorWindowX11Test {
protected:
    // Saves the capture with its pins already in the stored state, so they are there when the
    // editor opens it. Pins stand 160 apart in one line: three comments give x = 120, 280 and 440,
    // all inside the 900 wide page.
    CaptureItem captureWithPins(const QStringList& comments)
    {
        AnnotationDocumentState state;
        for (qsizetype i = 0; i < comments.size(); ++i)
            state.annotations.append(AnnotationItem(
                AnnotationKind::NumberedPin{Point(120 + 160 * double(i), 160), std::nullopt, comments[i]}));
        return library->saveNewCapture(test::pageCapture(900, 480), 1, QStringLiteral("Pins"), state).value();
    }

    EditorSession& session() const { return controller->session(); }
    CommentsSidebarView* sidebar() const { return controller->view()->findChild<CommentsSidebarView*>(); }
    static QToolButton* trashOf(const CommentRowView* row)
    {
        return row->findChild<QToolButton*>(QStringLiteral("commentRowDelete"));
    }
    // Looks the pin up by its id in the live document, so the answer holds after rows are removed.
    // A pin that is gone gives a null string, which compares equal to an empty comment.
    QString commentOf(const QUuid& pin) const
    {
        for (const NumberedPinEntry& entry : session().document()->numberedPins())
            if (entry.id == pin)
                return entry.comment;
        return {};
    }
    static bool typeText(const QString& text)
    {
        return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }
    // Clicks into the row's field, puts the cursor at the end and types.
    bool typeInto(CommentRowView* row, const QString& text)
    {
        if (!clickOn(row->commentEdit()))
            return false;
        // The keys go to whichever widget holds the focus, so nothing is typed until the click has
        // given it to this field.
        if (!QTest::qWaitFor([&] { return row->commentEdit()->hasFocus(); }, 3000))
            return false;
        // The click lands in the middle of the field and may leave the cursor inside the text;
        // moving it to the end makes the result predictable, "two" and "X" giving "twoX".
        return keys(QStringLiteral("ctrl+End")) && typeText(text);
    }
    // Tells whether the canvas receives the keys. It doesn't set the focus itself, so it shows
    // where the step before left it.
    bool toolBecomesRectangleByItsKey()
    {
        // Starting from the select tool keeps a rectangle tool left by an earlier call from
        // passing for the effect of this press.
        session().setActiveTool(AnnotationTool::select);
        return keys(QStringLiteral("r"))
               && QTest::qWaitFor([&] { return session().activeTool() == AnnotationTool::rectangle; }, 2000);
    }
};

TEST_F(EditorKeysX11Test, TrashButtonsOfAFocusedAnUnfocusedAndTheLastRowThenTheNextRowTakesTyping)
{
    const CaptureItem item = captureWithPins({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    session().view().setShowCommentsSidebar(true);
    openOnScreen(item);
    // The rows are taken by index below, so all three must exist first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar()->rows().size() == 3 && sidebar()->isVisible(); }, 3000));

    // The focused row: typing in it, then its own trash button (shown while it is selected).
    CommentRowView* first = sidebar()->rows()[0];
    ASSERT_TRUE(typeInto(first, QStringLiteral("!")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return trashOf(first)->isVisible(); }, 3000));
    ASSERT_TRUE(clickOn(trashOf(first)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar()->rows().size() == 2; }, 3000));
    QTest::qWait(200);
    // The list is read again after the deletion: index 0 is now the row of "two".
    CommentRowView* second = sidebar()->rows()[0];
    // The id is kept by value and follows this pin through both of the later typing checks.
    const QUuid secondPin = second->state().pin.id;
    ASSERT_TRUE(typeInto(second, QStringLiteral("X")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return commentOf(secondPin) == QStringLiteral("twoX"); }, 3000))
        << commentOf(secondPin).toStdString();
    saveWindow(QStringLiteral("x11-editor-sidebar-after-focused-delete"));

    // An unfocused row: the focus stays in the second row's field while the pointer brings up the
    // third row's trash button.
    CommentRowView* third = sidebar()->rows()[1];
    // The pointer only hovers here; a click on the row could move the focus, and this case needs
    // it to stay in the second row.
    ASSERT_TRUE(pointAt(third));
    ASSERT_TRUE(QTest::qWaitFor([&] { return trashOf(third)->isVisible(); }, 3000));
    ASSERT_TRUE(clickOn(trashOf(third)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar()->rows().size() == 1; }, 3000));
    QTest::qWait(200);
    // Typing in the row that remains shows that it still takes keys after its neighbour went, and
    // that the earlier text was kept: "twoX" becomes "twoXY".
    ASSERT_TRUE(typeInto(sidebar()->rows()[0], QStringLiteral("Y")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return commentOf(secondPin) == QStringLiteral("twoXY"); }, 3000))
        << commentOf(secondPin).toStdString();

    // The last pin.
    CommentRowView* last = sidebar()->rows()[0];
    // No hover is needed first: this row was just typed in, so it is the selected one and shows
    // its button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return trashOf(last)->isVisible(); }, 3000));
    ASSERT_TRUE(clickOn(trashOf(last)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar()->rows().isEmpty(); }, 3000));
    QTest::qWait(200);
    EXPECT_TRUE(session().document()->numberedPins().isEmpty());
    // Read back from the library, so the deletion must have been stored and not just made in the
    // open session.
    EXPECT_TRUE(library->loadDocumentState(item.id).annotations.isEmpty());
    // The keys are the canvas's again.
    EXPECT_TRUE(toolBecomesRectangleByItsKey());
    saveWindow(QStringLiteral("x11-editor-sidebar-after-last-delete"));
}

TEST_F(EditorKeysX11Test, EveryWindowShortcutWorksAtEachOfThreePressesRunning)
{
    const CaptureItem item =
        library->saveNewCapture(test::pageCapture(900, 480), 1, QStringLiteral("Shortcuts"), {}).value();
    openOnScreen(item);
    ASSERT_TRUE(clickOn(canvas()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas()->hasFocus(); }, 2000));
    auto* trayList = controller->view()->findChild<QListView*>(QStringLiteral("trayList"));
    auto* search = controller->view()->findChild<QLineEdit*>(QStringLiteral("traySearchField"));
    ASSERT_TRUE(trayList && search);

    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        // The count is taken anew for each press, so every press has to cause a write of its own.
        const int writes = clipboard.writes;
        ASSERT_TRUE(keys(QStringLiteral("ctrl+c")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return clipboard.writes == writes + 1; }, 3000)) << "Ctrl+C";
    }
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        // Cleared before each press; otherwise the selection made by the first would satisfy the
        // other two.
        session().setIsCanvasSelected(false);
        ASSERT_TRUE(keys(QStringLiteral("ctrl+a")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return session().isCanvasSelected(); }, 3000)) << "Ctrl+A";
    }
    ClipboardItem picture;
    picture.add(QStringLiteral("image/png"), pngBytes(test::pageCapture(200, 120)));
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        // Set again for each press, because the copies above wrote to this same fake clipboard.
        clipboard.replaceFromOutside(picture);
        // The focus off the canvas, on the tray's cards.
        trayList->setFocus(Qt::OtherFocusReason);
        // Ctrl+V adds the picture to the open document as an annotation, so the annotation count
        // grows; the Ctrl+Shift+V loop below counts captures in the library instead.
        const qsizetype count = session().document()->annotations().size();
        ASSERT_TRUE(keys(QStringLiteral("ctrl+v")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return session().document()->annotations().size() == count + 1; }, 3000))
            << "Ctrl+V";
    }
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        clipboard.replaceFromOutside(picture);
        const qsizetype captures = library->items().size();
        ASSERT_TRUE(keys(QStringLiteral("ctrl+shift+v")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return library->items().size() == captures + 1; }, 3000)) << "Ctrl+Shift+V";
    }
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        // Clicked inside the loop so that each of the three presses starts with the focus in the
        // text field.
        ASSERT_TRUE(clickOn(search));
        ASSERT_TRUE(QTest::qWaitFor([&] { return search->hasFocus(); }, 2000));
        // The fake dialogs record the request, so the test can count it without a real file dialog
        // taking the focus.
        const qsizetype asked = dialogs.openRequests.size();
        ASSERT_TRUE(keys(QStringLiteral("ctrl+o")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.openRequests.size() == asked + 1; }, 3000))
            << "Ctrl+O in a text field";
    }
    // The loop above left the focus in the search field, where Return and Escape would go.
    ASSERT_TRUE(clickOn(canvas()));
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        session().setActiveTool(AnnotationTool::crop);
        // Inside the 200 x 120 capture the last Ctrl+Shift+V opened.
        const Rect crop(10, 10, 100, 40 + 20 * press);
        // The height is 60, 80, then 100, so the crop of one press can't pass for that of the
        // next. The largest ends at y = 110, within the 120 high capture.
        session().crop().setRect(crop);
        ASSERT_TRUE(keys(QStringLiteral("Return")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return session().document()->cropRect() == crop; }, 3000)) << "Return";
        // Return has just ended the crop, so the tool is chosen again to give Escape something to
        // leave.
        session().setActiveTool(AnnotationTool::crop);
        ASSERT_TRUE(keys(QStringLiteral("Escape")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return session().activeTool() == AnnotationTool::select; }, 3000))
            << "Escape";
    }
    // The settings command, with the focus in a text field and on the canvas.
    int settingsOpened = 0;
    session().setOnOpenSettings([&settingsOpened] { ++settingsOpened; });
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        // Press 1 uses the focus left on the canvas by the crop loop; presses 2 and 3 both run
        // with it in the search field.
        if (press == 2) {
            ASSERT_TRUE(clickOn(search));
            ASSERT_TRUE(QTest::qWaitFor([&] { return search->hasFocus(); }, 2000));
        }
        ASSERT_TRUE(keys(QStringLiteral("ctrl+comma")));
        // The counter is never reset, so it must equal the press number: 1, 2, 3. A press that did
        // nothing would leave it behind.
        EXPECT_TRUE(QTest::qWaitFor([&] { return settingsOpened == press; }, 3000)) << "Ctrl+,";
    }
    ASSERT_TRUE(clickOn(canvas()));
    // The tray's own command, an even number of times so that the tray ends as it began.
    for (int press = 1; press <= 4; ++press) {
        SCOPED_TRACE(press);
        // The command toggles, so the check is for a change from the state read here and not for a
        // fixed value.
        const bool shown = session().view().showCaptureTray();
        ASSERT_TRUE(keys(QStringLiteral("ctrl+t")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return session().view().showCaptureTray() != shown; }, 3000)) << "Ctrl+T";
    }
    // Copy and close, with the editor opened again after each.
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        // The first pass uses the editor still open from the steps above; the second and third
        // open it again, since the press before closed it.
        if (!controller->isVisible())
            openOnScreen(item);
        // Read after any reopening, so that only a write made from here on is counted.
        const int writes = clipboard.writes;
        ASSERT_TRUE(keys(QStringLiteral("ctrl+Return")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return clipboard.writes == writes + 1 && !controller->isVisible(); }, 3000))
            << "Ctrl+Return";
    }
}

TEST_F(EditorKeysX11Test, ToolLettersAndUndoReachTheCanvasAfterAClickOnEachKindOfControl)
{
    // Saved before the other capture: the tray lists the newer one first, which puts this one at
    // index 1, the card clicked in the last row below.
    const CaptureItem older =
        library->saveNewCapture(test::pageCapture(700, 400), 1, QStringLiteral("Older"), {}).value();
    AnnotationDocumentState state;
    state.canvasExpansion = CanvasExpansion(30, 30, 30, 30, CanvasExpansionFill::dark);
    const CaptureItem item =
        library->saveNewCapture(test::pageCapture(800, 440), 1, QStringLiteral("Controls"), state).value();
    session().view().setShowCaptureTray(true);
    openOnScreen(item);
    EditorView* view = controller->view();
    auto* trayList = view->findChild<QListView*>(QStringLiteral("trayList"));
    auto* fill = view->findChild<SegmentedPicker*>(QStringLiteral("marginFillPicker"));
    auto* swatch = view->findChild<QWidget*>(QStringLiteral("swatch.2"));
    auto* chip = view->findChild<QWidget*>(QStringLiteral("trayChip.") + rawValue(TrayFilter::all));
    QWidget* tool = view->topToolbar()->palette()->mainButton(QStringLiteral("arrow"));
    // The controls are found by object name, and a renamed one gives null; this stops the test
    // before the lambdas below use the pointers.
    ASSERT_TRUE(trayList && fill && swatch && chip && tool);

    struct Row {
        const char* name;
        std::function<bool()> click;
    };
    // Each position is worked out when its lambda runs, not here, so a control that moved after an
    // earlier click is still hit. The tray card comes last because it switches to the other
    // capture.
    const Row rows[] = {
        {"margin fill", [&] { return clickOn(fill->segment(1)); }},
        {"colour swatch", [&] { return clickOn(swatch); }},
        {"tool button", [&] { return clickOn(tool); }},
        {"tray filter chip", [&] { return clickOn(chip); }},
        // The card of the other capture, which opens it.
        {"tray card",
         [&] { return clickOn(trayList->viewport(), trayList->visualRect(trayList->model()->index(1, 0)).center()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.click());
        QTest::qWait(150);
        EXPECT_TRUE(toolBecomesRectangleByItsKey());
        // Fetched after the click in every round, since the tray card opens another capture and
        // with it another document.
        AnnotationDocument& document = *session().document();
        const qsizetype count = document.annotations().size();
        // Gives undo something to take back: the count goes up by one here, and Ctrl+Z must bring
        // it down to the value read above.
        document.addAnnotation(AnnotationItem(AnnotationKind::Rectangle{Rect(40, 40, 80, 60), 6}), true);
        ASSERT_TRUE(keys(QStringLiteral("ctrl+z")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return document.annotations().size() == count; }, 2000)) << "Ctrl+Z";
        // Also matters after the last round: the check at the end expects the select tool still to
        // be active.
        session().setActiveTool(AnnotationTool::select);
    }
    EXPECT_EQ(session().currentCaptureID(), older.id) << "the card opened its capture";

    // A click into a text field keeps its keys: the letter is typed there.
    auto* search = view->findChild<QLineEdit*>(QStringLiteral("traySearchField"));
    ASSERT_TRUE(clickOn(search));
    QTest::qWait(150);
    ASSERT_TRUE(keys(QStringLiteral("r")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return search->text() == QStringLiteral("r"); }, 2000));
    // Together with the text above this shows that the letter went to one place: typed in the
    // field, and not taken as the rectangle tool's key as well.
    EXPECT_EQ(session().activeTool(), AnnotationTool::select);
}

} // namespace
} // namespace quillora::test
