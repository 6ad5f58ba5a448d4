// The editor's bars, panels, sidebar and tray in one window on a real X display: a comment typed
// with real keys (xdotool) keeps its field and cursor, and pictures of the window with each
// panel open, at the interface scales 0.85 and 1.5 in both themes.
#include "Editor/Canvas/CanvasScrollView.h"
#include "Editor/Canvas/VectorCanvasView.h"
#include "Editor/Controls/Popover.h"
#include "Editor/PreviewBar/CollapsedTrayBar.h"
#include "Editor/PreviewBar/FooterPreviewBar.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/Sidebar/CommentRowView.h"
#include "Editor/Sidebar/CommentTextEdit.h"
#include "Editor/Sidebar/CommentsSidebarView.h"
#include "Editor/StyleBar/NumberedPinPanel.h"
#include "Editor/StyleBar/StyleOptionsBar.h"
#include "Editor/Tray/CaptureTrayView.h"
#include "Models/AnnotationDocument.h"
#include "Preferences/AppSettings.h"
#include "Shell/AppliedLook.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/FakeClipboard.h"
#include "Support/FakeFileDialogs.h"
#include "Support/ManualScheduler.h"
#include "Support/PageCapture.h"
#include "Support/TestEnvironment.h"
#include "Support/Xdotool.h"
#include "Theme/AppearanceValue.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/CheckBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quillora;
using quillora::test::dragOntoRecorder;
using quillora::test::startDropRecorder;
using quillora::test::xdotool;

namespace {

// The views as the editor window stacks them: style bar; canvas with the preview under it
// beside the sidebar; the tray or its collapsed bar.
class ViewsWindow : public QWidget {
public:
    // Builds the stack from top to bottom, so the order of the addWidget calls is the order on
    // screen. The last step reads the session's document, so the tests open a capture before they
    // make this window. The session must also outlive it, as the views and the lambda below refer
    // to it.
    explicit ViewsWindow(EditorSession& session)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        bar = new StyleOptionsBar(session, this);
        column->addWidget(bar);
        auto* main = new QHBoxLayout;
        main->setSpacing(0);
        auto* canvasColumn = new QVBoxLayout;
        canvasColumn->setSpacing(0);
        canvas = new CanvasScrollView(session, this);
        // The stretch of 1 gives the canvas all the spare height, while the preview under it keeps
        // the height it asks for. The same is done below for the width beside the sidebar.
        canvasColumn->addWidget(canvas, 1);
        preview = new FooterPreviewBar(session, this);
        canvasColumn->addWidget(preview);
        main->addLayout(canvasColumn, 1);
        sidebar = new CommentsSidebarView(session, this);
        main->addWidget(sidebar);
        column->addLayout(main, 1);
        tray = new CaptureTrayView(session, this);
        column->addWidget(tray);
        collapsed = new CollapsedTrayBar(session, this);
        column->addWidget(collapsed);
        // Exactly one of the tray and its collapsed bar is set visible, as both read the same
        // flag. The preview needs its flag and a document with comments, and both are looked at
        // only when panelsChanged is sent.
        auto follow = [this, &session] {
            preview->setVisible(session.view().showFooterPreview() && session.document()->effectiveHasComments());
            tray->setVisible(session.view().showCaptureTray());
            collapsed->setVisible(!session.view().showCaptureTray());
        };
        // With this window as the context object, the connection ends when the window is
        // destroyed, so a later signal from the session cannot reach deleted views.
        QObject::connect(&session.view(), &EditorViewState::panelsChanged, this, follow);
        // The signal tells only of changes. Without this first call the tray and its collapsed bar
        // would both show when the window opens.
        follow();
    }

    // Plain pointers: the window is the parent of each view and deletes them.
    StyleOptionsBar* bar;
    CanvasScrollView* canvas;
    FooterPreviewBar* preview;
    CommentsSidebarView* sidebar;
    CaptureTrayView* tray;
    CollapsedTrayBar* collapsed;
};

// Gives each test a library, settings and session in a temporary folder, with fakes for the
// clipboard, the scheduler and the file dialogs. A test first opens a capture, then calls
// showWindow(), and only then sends input or takes pictures. SetUp and TearDown can also be called
// by hand in the middle of a test.
class EditorViewsX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(root.isValid());
        settings = std::make_unique<AppSettings>(root.filePath(QStringLiteral("Quillora.conf")));
        // The look and language follow the settings as in the program.
        AppliedLook::follow(*settings);
        // The folder name is new on every call, so a second SetUp in the same test starts with an
        // empty library although the temporary folder is the same.
        library = std::make_unique<CaptureLibraryStore>(
            root.filePath(QStringLiteral("Library-") + QUuid::createUuid().toString(QUuid::Id128)));
        session = std::make_unique<EditorSession>(*library, *settings,
                                                  EditorSessionServices{clipboard, scheduler, dialogs, nullptr});
    }
    void TearDown() override
    {
        // The window's views refer to the session, and the session to the library and settings, so
        // they go in that order. SetUp can then replace the library and settings with nothing
        // still pointing at them.
        window.reset();
        session.reset();
        // The palette and the appearance belong to the whole process, so a test that went dark
        // would otherwise colour the next one.
        QApplication::setPalette(QuilloraTheme::palette(Appearance::light));
        AppearanceValue::shared().setAppearance(Appearance::light);
    }

    // Opens a capture named "Page" with five annotations. The tests pick them by position: 0 is a
    // pin with a comment, 1 a pin without one, 2 the arrow, 3 the redaction and 4 the spotlight. A
    // new annotation therefore belongs at the end.
    void openWithPins()
    {
        AnnotationDocumentState state;
        state.annotations = {
            AnnotationItem(
                AnnotationKind::NumberedPin{Point(120, 120), std::nullopt, QStringLiteral("Logo is blurry")}),
            AnnotationItem(AnnotationKind::NumberedPin{Point(300, 200), Point(360, 260), QString()}),
            AnnotationItem(AnnotationKind::Arrow{Point(500, 300), Point(620, 200), std::nullopt}),
            AnnotationItem(AnnotationKind::Redact{Rect(80, 300, 200, 40), RedactMode::pixelate}),
            AnnotationItem(AnnotationKind::Spotlight{Rect(400, 80, 200, 120), true, 0.6}),
        };
        // Five further captures without annotations, so that the tray has cards besides the one
        // that is opened. A failed save fails the test and leaves this helper before anything is
        // opened.
        for (int i = 0; i < 5; ++i)
            if (!library->saveNewCapture(test::pageCapture(900, 520), 1, QStringLiteral("Older %1").arg(i), {})
                     .hasValue())
                FAIL();
        Expected<CaptureItem> item =
            library->saveNewCapture(test::pageCapture(900, 520), 1, QStringLiteral("Page"), state);
        ASSERT_TRUE(item.hasValue());
        session->openCapture(item.value(), false);
    }

    // Shows the window and returns once it can take real input. Exposure and activation both come
    // from outside the process, so each is waited for; the 10 seconds are a limit, not a delay.
    // Activation matters because real keys go to the active window, whichever program owns it.
    void showWindow()
    {
        window = std::make_unique<ViewsWindow>(*session);
        window->resize(1500, 860);
        // From 20 with a width of 1500 the window ends near x = 1520, which leaves the right of
        // the screen free for the drop target at 1580.
        window->move(20, 20);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 10000));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, 10000));
        settle();
    }

    // Five turns of 30 ms, about 150 ms in all. Handling one event can post another, such as a
    // layout followed by a repaint, and the later turns pick those up.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(30);
    }

    // What the X server shows of the window (and of a popover over it).
    void shoot(const QString& name) const
    {
        settle();
        // The extra 200 rows at the bottom take in a popover that hangs out below the window.
        const QRect frame = window->frameGeometry().adjusted(0, 0, 0, 200);
        // Window 0 is the root, so the picture holds whatever the screen shows in that area.
        // Grabbing the widget itself would leave out a popover, which is a window of its own.
        const QPixmap shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        test::saveForInspection(shot.toImage(), name);
    }

    // Members are destroyed in reverse order, so the folder is deleted only after the session,
    // library and settings that keep their files in it. It has to stay first.
    QTemporaryDir root;
    test::ManualScheduler scheduler;
    test::FakeClipboard clipboard;
    test::FakeFileDialogs dialogs;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<CaptureLibraryStore> library;
    std::unique_ptr<EditorSession> session;
    std::unique_ptr<ViewsWindow> window;
};

TEST_F(EditorViewsX11Test, RealKeysTypedIntoACommentKeepTheFieldAndCursor)
{
    openWithPins();
    showWindow();
    // The second pin starts with an empty comment, so what the field holds afterwards is exactly
    // what was typed.
    const QUuid pin = session->document()->numberedPins()[1].id;
    // The row and field pointers are kept for comparison after the typing. A sidebar that rebuilt
    // its rows on each change would give other objects, and the focus would be lost with the old
    // field.
    CommentRowView* row = window->sidebar->row(pin);
    CommentTextEdit* field = row->commentEdit();
    const QPoint centre = field->mapToGlobal(field->rect().center());
    // A real click at screen coordinates, so the focus arrives through the X server and has to be
    // waited for.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 5000));
    EXPECT_EQ(session->document()->selectedAnnotationID(), pin);
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                         QStringLiteral("twenty keystrokes ok")}));
    // xdotool returns when the keys are sent, not when they are handled; the wait turns the event
    // loop until the document has the whole text.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session->document()->numberedPins()[1].comment == QStringLiteral("twenty keystrokes ok"); },
        5000));
    EXPECT_EQ(window->sidebar->row(pin), row);
    EXPECT_EQ(row->commentEdit(), field);
    EXPECT_TRUE(field->hasFocus());
    // The typed text is 20 characters long, so the cursor stands behind the last one. Had the
    // field's text been set anew from the document during the typing, the cursor would have gone
    // back to the start.
    EXPECT_EQ(field->textCursor().position(), 20);
    // Return moves on to the next pin without a comment: none is left, so the focus goes.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !field->hasFocus(); }, 5000));
    // The comment is unchanged, so Return was taken as a command and put no line break into the
    // text.
    EXPECT_EQ(session->document()->numberedPins()[1].comment, QStringLiteral("twenty keystrokes ok"));
}

TEST_F(EditorViewsX11Test, CommentsThatWrapShowWholeWithoutAScrollBar)
{
    openWithPins();
    showWindow();
    const QUuid pin = session->document()->numberedPins()[0].id;
    for (const QString& comment :
         {QStringLiteral("Short"), QStringLiteral("Increase spacing between cards to 16px"),
          QStringLiteral("Add empty-field validation before submitting, and say which field is missing")}) {
        // The text is set through the document and not typed, so this also checks that the field
        // grows when the change comes from outside it.
        session->document()->updatePinComment(pin, comment);
        settle();
        // The row is asked for again on each turn, so the test holds even if an update replaces
        // it.
        const CommentTextEdit* field = window->sidebar->row(pin)->commentEdit();
        EXPECT_FALSE(field->verticalScrollBar()->isVisible()) << comment.toStdString();
        // A hidden bar alone does not prove that the text fits, as a bar can be switched off. A
        // range of 0 means that there is nothing to scroll to.
        EXPECT_EQ(field->verticalScrollBar()->maximum(), 0) << comment.toStdString();
    }
}

// A card pressed and dragged with the real pointer onto another program's window: the drop
// brings a text/uri-list naming a PNG of the capture in our private folder, and the release
// opens nothing.
TEST_F(EditorViewsX11Test, ATrayCardDraggedWithThePointerDropsItsPictureOnAnotherProgram)
{
    openWithPins();
    showWindow();
    ASSERT_TRUE(window->tray->isVisible());
    // The target starts at x = 1580, to the right of the test window, so the pointer has to leave
    // the window to reach it and neither covers the other.
    const QRect target(1580, 200, 300, 220);
    QProcess recorder;
    ASSERT_TRUE(startDropRecorder(recorder, target));

    auto* list = window->tray->findChild<QListView*>(QStringLiteral("trayList"));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->model()->rowCount(), 2);
    // This has to be a card other than the open capture's. Otherwise the title check at the end
    // would hold even if the release had opened the card.
    const QModelIndex card = list->model()->index(1, 0);
    // visualRect() is in the viewport's coordinates. Mapping from the list itself would be off by
    // its frame.
    const QPoint from = list->viewport()->mapToGlobal(list->visualRect(card).center());
    const QPoint to = target.center();
    // The path grows from a small step to a large one, as a hand's does: 6 pixels stay under Qt's
    // default drag distance of 10, and the next point is well past it. The last point lies inside
    // the target, so the other program also sees a move after the pointer has entered.
    const QByteArray said =
        dragOntoRecorder(from, {from + QPoint(6, 0), from + QPoint(30, -10), (from + to) / 2, to, to + QPoint(5, 5)},
                         QStringLiteral("0.3"), recorder);
    ASSERT_FALSE(said.isEmpty()) << "no drop";
    const QByteArray line = said.mid(said.indexOf("drop "));
    EXPECT_TRUE(line.contains("uri-list=file:///")) << line.toStdString();
    EXPECT_TRUE(line.contains(".png")) << line.toStdString();
    EXPECT_FALSE(line.contains("bytes=-1")) << line.toStdString();
    // The capture is 900 x 520; the default copy adds its comments card below.
    const qsizetype pixels = line.indexOf("pixels=");
    // Skips the 7 characters of "pixels=" and splits the rest at the x, so "pixels=900x610" gives
    // 900 and 610.
    const QList<QByteArray> size = line.mid(pixels + 7).trimmed().split('x');
    ASSERT_EQ(size.size(), 2) << line.toStdString();
    EXPECT_EQ(size[0].toInt(), 900) << line.toStdString();
    EXPECT_GE(size[1].toInt(), 520) << line.toStdString();
    // That nothing opens cannot be waited for as a condition, so a late release gets 300 ms to do
    // its harm before the title is read.
    QTest::qWait(300);
    EXPECT_EQ(session->currentTitle(), QStringLiteral("Page")) << "the drag opened the card it began on";
}

// The style bar's Fill box, given the keyboard's focus on a real display: its focus ring shows
// as wide to the left of the box as to the right (a titled box once cut off its outer left half).
TEST_F(EditorViewsX11Test, AFocusedCheckBoxShowsItsWholeRing)
{
    AnnotationDocumentState state;
    state.annotations = {AnnotationItem(AnnotationKind::Rectangle{Rect(100, 100, 200, 120)})};
    Expected<CaptureItem> item = library->saveNewCapture(test::pageCapture(900, 520), 1, QStringLiteral("Box"), state);
    ASSERT_TRUE(item.hasValue());
    session->openCapture(item.value(), false);
    showWindow();
    // The Fill box belongs to a selected shape, so the rectangle is selected before the box is
    // looked up; the visibility check below confirms that it is there.
    session->document()->setSelectedAnnotationID(session->document()->annotations().front().id);
    settle();
    auto* fill = window->bar->findChild<CheckBox*>(QStringLiteral("strokeFill"));
    ASSERT_NE(fill, nullptr);
    ASSERT_TRUE(fill->isVisible());
    // The reason is given as Tab because a control may draw its ring only for focus that came from
    // the keyboard.
    fill->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([fill] { return fill->hasFocus(); }, 5000));
    settle();
    // boxRect() covers the box alone, in the check box's own coordinates. It is moved to screen
    // coordinates because the grab below is taken from the root.
    const QRect box = fill->boxRect().toRect().translated(fill->mapToGlobal(QPoint(0, 0)));
    const QImage shot = window->screen()
                            ->grabWindow(0, box.x() - 8, box.y() - 8, box.width() + 16, box.height() + 16)
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    test::saveForInspection(shot, QStringLiteral("x11-checkbox-focus-ring"));
    // The grab has a margin of 8 pixels on each side, so the box starts at column and row 8 of the
    // picture. This is the row through its middle, away from the corners.
    const int row = 8 + box.height() / 2;
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        // i columns out from the box's left and right edges.
        const QColor left = shot.pixelColor(8 - i, row);
        // For a box 16 pixels wide, which fills columns 8 to 23, i = 1 compares columns 7 and 24,
        // and i = 2 compares 6 and 25.
        const QColor right = shot.pixelColor(8 + box.width() - 1 + i, row);
        // The differences of the three channels are summed, and up to 60 of a possible 765 is let
        // pass, so slightly different edge smoothing on the two sides does not fail the test.
        EXPECT_LE(std::abs(left.red() - right.red()) + std::abs(left.green() - right.green())
                      + std::abs(left.blue() - right.blue()),
                  60)
            << left.name().toStdString() << " left of the box, " << right.name().toStdString() << " right of it";
    }
}

TEST_F(EditorViewsX11Test, PicturesOfEachPanelAtBothScalesAndThemes)
{
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        for (double scale : {0.85, 1.5}) {
            // Each of the four rounds starts from a new session and an empty library, so no
            // selection, tool or panel carries over. The first round also drops what the test's
            // own SetUp made.
            TearDown();
            SetUp();
            // The look is set after SetUp, since TearDown has just put it back to light, and
            // before the window is made, so that the views are built with the round's theme and
            // scale.
            QApplication::setPalette(QuilloraTheme::palette(appearance));
            AppearanceValue::shared().setAppearance(appearance);
            settings->setUiScale(scale);
            openWithPins();
            showWindow();
            // Gives endings such as "light-0.85" and "dark-1.5", which keep the rounds' pictures
            // from overwriting one another.
            const QString suffix =
                QStringLiteral("%1-%2")
                    .arg(appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                    .arg(scale);
            const QList<AnnotationItem> items = session->document()->annotations();
            const std::pair<const char*, int> selections[] = {{"arrow", 2}, {"redact", 3}, {"spotlight", 4}};
            for (const auto& [name, index] : selections) {
                session->document()->setSelectedAnnotationID(items[index].id);
                shoot(QStringLiteral("x11-editor-%1-%2").arg(QLatin1String(name), suffix));
            }
            session->document()->setSelectedAnnotationID(items[0].id);
            // The first pin has a comment, so the document meets the preview's other condition,
            // and the signal from this change shows it.
            session->view().setShowFooterPreview(true);
            shoot(QStringLiteral("x11-editor-pin-preview-") + suffix);
            auto* panel = window->bar->findChild<NumberedPinPanel*>();
            ASSERT_NE(panel, nullptr);
            panel->togglePopover();
            ASSERT_NE(panel->popover(), nullptr);
            // The popover is a window of its own and reaches the screen later than the call that
            // opens it, so the picture waits for it.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->popover(), 5000));
            shoot(QStringLiteral("x11-editor-pin-popover-") + suffix);
            // Closed before the next picture, which would otherwise still show it over the crop
            // tool's bar.
            panel->popover()->close();
            session->setActiveTool(AnnotationTool::crop);
            session->view().setShowCaptureTray(false);
            shoot(QStringLiteral("x11-editor-crop-tray-collapsed-") + suffix);
        }
    }
}

} // namespace
