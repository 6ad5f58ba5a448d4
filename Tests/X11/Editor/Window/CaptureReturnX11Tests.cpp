// The editor hidden for a capture started from it, and back where the user left it afterwards.
#include "EditorWindowX11Fixture.h"

#include <QToolButton>

using namespace quillora;
using quillora::test::xdotool;

namespace {

class CaptureReturnX11Test : public test::EditorWindowX11Test {
protected:
    void SetUp() override
    {
        test::EditorWindowX11Test::SetUp();
        if (HasFatalFailure())
            return;
        item = library->saveNewCapture(test::pageCapture(700, 400), 1, QStringLiteral("Report"), {}).value();
    }

    EditorWindow* window() const { return controller->window(); }

    // The frame as the window manager reports it, once it has stopped changing.
    QRect settledFrame() const
    {
        QRect last;
        int same = 0;
        // A frame still moving after the limit is returned as it is; the comparison shows it.
        (void)QTest::qWaitFor(
            [&] {
                const QRect now = window()->frameGeometry();
                same = now == last ? same + 1 : 0;
                last = now;
                return same >= 5;
            },
            5000);
        return last;
    }

    bool shownAndActive() const
    {
        return QTest::qWaitForWindowExposed(window(), 10000)
               && QTest::qWaitFor([&] { return window()->isActiveWindow(); }, 10000);
    }

    // As a capture started from the toolbar leaves it: its Capture button holds the focus, then
    // the editor is hidden until the capture ends.
    void hideForCaptureFromToolbar()
    {
        auto* capture = window()->findChild<QToolButton*>(QStringLiteral("captureMenuButton"));
        ASSERT_TRUE(capture);
        capture->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(controller->hideTemporarilyForCapture());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window()->isVisible(); }, 5000));
        QTest::qWait(150);
    }

    std::optional<CaptureItem> item;
};

// After a capture started from the editor, it came back at a place the window manager chose
// (not where the user had moved it), with the keys on the toolbar's Capture button.
TEST_F(CaptureReturnX11Test, TheEditorComesBackWhereItWasWithTheKeysOnTheCanvas)
{
    controller->open(*item, false);
    ASSERT_TRUE(shownAndActive());
    settledFrame();
    // Made smaller and moved by the user through the window manager, as a drag of the title bar
    // does; the whole frame stays on the screen, so the window manager has no reason to move it.
    ASSERT_TRUE(xdotool({QStringLiteral("windowsize"), QString::number(window()->winId()), QStringLiteral("1100"),
                         QStringLiteral("700")}));
    settledFrame();
    ASSERT_TRUE(xdotool({QStringLiteral("windowmove"), QString::number(window()->winId()), QStringLiteral("517"),
                         QStringLiteral("263")}));
    const QRect before = settledFrame();
    const QSize sizeBefore = window()->size();
    ASSERT_NE(before.topLeft(), QPoint(0, 0));

    enum class End { cancelled, openedInEditor };
    for (const End end : {End::cancelled, End::openedInEditor, End::cancelled}) {
        SCOPED_TRACE(end == End::cancelled ? "cancelled or card shown" : "opened in the editor");
        hideForCaptureFromToolbar();
        if (end == End::cancelled)
            controller->restoreIfHiddenForCapture();
        else
            controller->open(library->items().constFirst(), false);
        ASSERT_TRUE(shownAndActive());
        const QRect after = settledFrame();
        // Where the frame sits and the window's own size: the frame's size waits on the window
        // manager's extents, which Qt learns again a moment after the window is mapped.
        EXPECT_EQ(after.topLeft(), before.topLeft());
        EXPECT_EQ(window()->size(), sizeBefore)
            << "back at " << after.x() << "," << after.y() << ", left at " << before.x() << "," << before.y();
        EXPECT_EQ(QApplication::focusWidget(), controller->view()->canvas());
        EXPECT_FALSE(controller->isHiddenForCapture());
    }
}

} // namespace
