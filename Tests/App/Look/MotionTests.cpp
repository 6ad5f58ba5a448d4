#include "App/Look/LookFixture.h"

#include "Editor/PreviewBar/FooterPreviewBar.h"
#include "Editor/Sidebar/CommentRowView.h"
#include "Editor/Sidebar/CommentsSidebarView.h"
#include "Editor/Views/ToastCapsule.h"
#include "Theme/Motion.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Widgets/SlideInHost.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVariantAnimation>

namespace quillora::test {
namespace {

class MotionTest : public LookTest {
protected:
    EditorView& editorWithComments()
    {
        openCaptureWithComments();
        session->setShowFooterPreview(true);
        return static_cast<EditorView&>(build(Window::editor));
    }

    // The running animations under the widget, by duration.
    static QList<int> runningDurations(QObject& root)
    {
        QList<int> durations;
        for (QAbstractAnimation* animation : root.findChildren<QAbstractAnimation*>())
            if (animation->state() == QAbstractAnimation::Running)
                durations << animation->duration();
        return durations;
    }
};

// The preview moves in from the canvas's bottom edge as it fades in, over 0.18 s when the eye
// switches it and 0.16 s when its own close button does; at the end it rests at its full height
// with no effect left on it, or is gone.
TEST_F(MotionTest, PreviewBarMovesInAndOutWithTheDurationOfWhatSwitchedIt)
{
    EditorView& editor = editorWithComments();
    SlideInHost* host = editor.footerPreviewHost();
    auto* bar = editor.findChild<FooterPreviewBar*>(QStringLiteral("footerPreviewBar"));
    ASSERT_TRUE(host->isVisible());
    const int fullHeight = host->height();
    ASSERT_GT(fullHeight, 40);

    bar->findChild<QToolButton*>(QStringLiteral("footerPreviewClose"))->click();
    ASSERT_NE(host->animation(), nullptr);
    EXPECT_EQ(host->animation()->duration(), Motion::previewBarClose);
    EXPECT_EQ(host->animation()->easingCurve(), Motion::easeInOut());
    EXPECT_NE(host->graphicsEffect(), nullptr) << "fades";
    finishAnimations(editor);
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(host->animation(), nullptr);

    session->setShowFooterPreview(true);
    ASSERT_NE(host->animation(), nullptr);
    EXPECT_EQ(host->animation()->duration(), Motion::previewBarToggle);
    EXPECT_TRUE(host->isVisible());
    EXPECT_LT(host->maximumHeight(), fullHeight / 2) << "starts below the edge";
    // Part of the way, the bar keeps its own height and shows its top above the edge.
    host->animation()->setCurrentTime(Motion::previewBarToggle / 2);
    settle();
    EXPECT_GT(host->height(), 0);
    EXPECT_LT(host->height(), fullHeight);
    EXPECT_EQ(bar->height(), fullHeight);
    EXPECT_EQ(bar->y(), 0);
    finishAnimations(editor);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(host->height(), fullHeight);
    EXPECT_EQ(host->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(host->graphicsEffect(), nullptr);

    // The eye switches it off with its own duration.
    session->setShowFooterPreview(false);
    ASSERT_NE(host->animation(), nullptr);
    EXPECT_EQ(host->animation()->duration(), Motion::previewBarToggle);
    finishAnimations(editor);
    EXPECT_FALSE(host->isVisible());
}

// A row's fill, border and controls change over 0.14 s whenever hover-or-selected turns; the
// controls fade in place and leave only once faded.
TEST_F(MotionTest, CommentRowsFadeTheirHighlightAndControls)
{
    EditorView& editor = editorWithComments();
    auto* sidebar = editor.findChild<CommentsSidebarView*>(QStringLiteral("commentsSidebar"));
    const QUuid first = session->document()->numberedPins().first().id;
    CommentRowView* row = sidebar->row(first);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->highlightAnimation(), nullptr);

    session->document()->setHoveredAnnotationID(first);
    settle();
    ASSERT_NE(row->highlightAnimation(), nullptr);
    EXPECT_EQ(row->highlightAnimation()->duration(), Motion::commentRowHighlight);
    auto* controls = row->findChild<QToolButton*>(QStringLiteral("commentRowDelete"))->parentWidget();
    EXPECT_TRUE(controls->isVisible());
    EXPECT_NE(controls->graphicsEffect(), nullptr);
    finishAnimations(editor);
    EXPECT_TRUE(controls->isVisible());
    EXPECT_EQ(controls->graphicsEffect(), nullptr);

    // Hovered to selected keeps the truth: no new transition.
    session->document()->setSelectedAnnotationID(first);
    settle();
    EXPECT_EQ(row->highlightAnimation(), nullptr);

    session->document()->setSelectedAnnotationID(std::nullopt);
    session->document()->setHoveredAnnotationID(std::nullopt);
    settle();
    ASSERT_NE(row->highlightAnimation(), nullptr);
    EXPECT_TRUE(controls->isVisible()) << "fading out";
    finishAnimations(editor);
    EXPECT_FALSE(controls->isVisible());
}

// The copy-text button comes and goes over 0.16 s as the first comment gets text or the last
// loses it.
TEST_F(MotionTest, CopyTextButtonFadesWithTheComments)
{
    EditorView& editor = editorWithComments();
    auto* copyText = editor.findChild<QToolButton*>(QStringLiteral("footerCopyTextOnly"));
    ASSERT_TRUE(copyText->isVisible());
    for (const NumberedPinEntry& pin : session->document()->numberedPins())
        session->document()->updatePinComment(pin.id, QString());
    settle();
    EXPECT_EQ(runningDurations(*copyText), QList<int>{Motion::copyTextButton});
    EXPECT_TRUE(copyText->isVisible()) << "fading out";
    finishAnimations(editor);
    EXPECT_FALSE(copyText->isVisible());

    session->document()->updatePinComment(session->document()->numberedPins().first().id, QStringLiteral("Back"));
    settle();
    EXPECT_TRUE(copyText->isVisible());
    EXPECT_EQ(runningDurations(*copyText), QList<int>{Motion::copyTextButton});
    finishAnimations(editor);
    EXPECT_TRUE(copyText->isVisible());
    EXPECT_EQ(copyText->graphicsEffect(), nullptr);
}

// A comment focused from the document scrolls its row to the middle of the list over 0.2 s,
// easing out.
TEST_F(MotionTest, SidebarEasesToAFocusedRow)
{
    QList<AnnotationItem> pins;
    for (int i = 0; i < 14; ++i)
        pins.append(pinAt(40 + 50 * i, 60, QStringLiteral("Comment %1").arg(i + 1)));
    openNew(QStringLiteral("Many"), stateWith(pins), 900, 560);
    session->setShowCommentsSidebar(true);
    QWidget& editor = build(Window::editor);
    auto* sidebar = editor.findChild<CommentsSidebarView*>(QStringLiteral("commentsSidebar"));
    auto* list = sidebar->findChild<QScrollArea*>(QStringLiteral("sidebarPinList"));
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const QUuid last = session->document()->numberedPins().last().id;
    session->document()->setFocusedCommentPinID(last);
    settle();
    QList<QPropertyAnimation*> scrolls;
    for (QPropertyAnimation* animation : sidebar->findChildren<QPropertyAnimation*>())
        if (animation->targetObject() == bar && animation->state() == QAbstractAnimation::Running)
            scrolls << animation;
    ASSERT_EQ(scrolls.size(), 1);
    EXPECT_EQ(scrolls.first()->duration(), Motion::sidebarFocusScroll);
    EXPECT_EQ(scrolls.first()->easingCurve(), Motion::easeOut());
    finishAnimations(editor);
    CommentRowView* row = sidebar->row(last);
    const int centre = row->y() + row->height() / 2 - bar->value();
    EXPECT_TRUE(bar->value() == bar->maximum() || std::abs(centre - list->viewport()->height() / 2) <= 1);
    EXPECT_GT(bar->value(), 0);
}

// The toast's text and symbol follow the interface scale, also while it is shown.
TEST_F(MotionTest, ToastFollowsTheInterfaceScale)
{
    EditorView& editor = editorWithComments();
    session->showToast(L10nKey::toastCropReset);
    settle();
    ToastCapsule* toast = editor.toast();
    ASSERT_TRUE(toast->isVisible());
    const QList<int> durations = runningDurations(*toast);
    ASSERT_FALSE(durations.isEmpty());
    for (int duration : durations)
        EXPECT_EQ(duration, Motion::toast);
    finishAnimations(editor);
    auto* text = toast->findChild<QLabel*>(QStringLiteral("toastText"));
    const int widthAtOne = toast->width();
    const QFont atOne = text->font();
    apply(Look{AppThemeMode::blushLight, AppLanguage::en, 1.5});
    settle();
    EXPECT_EQ(text->font(), quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, 1.5));
    EXPECT_NE(text->font(), atOne);
    EXPECT_GT(toast->width(), widthAtOne * 1.15);
    const QPixmap symbol = toast->findChild<QLabel*>(QStringLiteral("toastSymbol"))->pixmap();
    EXPECT_EQ(qRound(symbol.width() / symbol.devicePixelRatio()), iconPixels(QuilIconSize::compact, 1.5));
    // Still centred above the canvas's bottom edge.
    EXPECT_NEAR(toast->geometry().center().x(), toast->parentWidget()->width() / 2, 1);
}

} // namespace
} // namespace quillora::test
