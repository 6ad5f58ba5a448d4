#include "App/Theme/LookFixture.h"

#include "Editor/PreviewBar/FooterPreviewBar.h"
#include "Editor/Sidebar/CommentRowView.h"
#include "Editor/Sidebar/CommentsSidebarView.h"
#include "Editor/Views/ToastCapsule.h"
#include "Theme/Motion.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Widgets/ScaleFadeEffect.h"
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
        session->view().setShowFooterPreview(true);
        return static_cast<EditorView&>(build(Window::editor));
    }

    // The animations under the widget that have started and not ended, by duration.
    static QList<int> runningDurations(QObject& root)
    {
        QList<int> durations;
        for (QAbstractAnimation* animation : root.findChildren<QAbstractAnimation*>())
            if (animation->state() != QAbstractAnimation::Stopped)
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

    session->view().setShowFooterPreview(true);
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
    session->view().setShowFooterPreview(false);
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
// loses it, scaling from and to 0.92 about its centre as it fades.
TEST_F(MotionTest, CopyTextButtonScalesAndFadesWithTheComments)
{
    EditorView& editor = editorWithComments();
    auto* copyText = editor.findChild<QToolButton*>(QStringLiteral("footerCopyTextOnly"));
    ASSERT_TRUE(copyText->isVisible());
    const auto effect = [copyText] { return qobject_cast<ScaleFadeEffect*>(copyText->graphicsEffect()); };
    const auto runTo = [copyText](int time) {
        copyText->findChild<QPropertyAnimation*>()->setCurrentTime(time);
        settle();
    };
    for (const NumberedPinEntry& pin : session->document()->numberedPins())
        session->document()->updatePinComment(pin.id, QString());
    holdAnimations(editor);
    settle();
    EXPECT_EQ(runningDurations(*copyText), QList<int>{Motion::copyTextButton});
    EXPECT_TRUE(copyText->isVisible()) << "fading out";
    ASSERT_NE(effect(), nullptr);
    EXPECT_EQ(effect()->scale(), 1);
    EXPECT_EQ(effect()->opacity(), 1);
    runTo(Motion::copyTextButton - 1);
    EXPECT_NEAR(effect()->scale(), Motion::copyTextButtonScale, 0.001);
    EXPECT_NEAR(effect()->opacity(), 0, 0.01);
    finishAnimations(editor);
    EXPECT_FALSE(copyText->isVisible());

    session->document()->updatePinComment(session->document()->numberedPins().first().id, QStringLiteral("Back"));
    holdAnimations(editor);
    settle();
    EXPECT_TRUE(copyText->isVisible());
    EXPECT_EQ(runningDurations(*copyText), QList<int>{Motion::copyTextButton});
    ASSERT_NE(effect(), nullptr);
    EXPECT_EQ(effect()->scale(), Motion::copyTextButtonScale);
    EXPECT_EQ(effect()->opacity(), 0);
    runTo(Motion::copyTextButton / 2);
    EXPECT_GT(effect()->scale(), Motion::copyTextButtonScale);
    EXPECT_LT(effect()->scale(), 1);
    EXPECT_EQ(copyText->size(), copyText->sizeHint()) << "the row keeps its room while it grows";
    finishAnimations(editor);
    EXPECT_TRUE(copyText->isVisible());
    EXPECT_EQ(copyText->graphicsEffect(), nullptr);
}

// Part of the way, the widget under the effect is drawn smaller about its centre and see-through.
TEST_F(MotionTest, AScaleFadeDrawsTheWidgetShrunkAboutItsCentre)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette white;
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    auto* face = new QWidget(&window);
    QPalette red;
    red.setColor(QPalette::Window, Qt::red);
    face->setPalette(red);
    face->setAutoFillBackground(true);
    face->setGeometry(50, 20, 200, 100);
    auto* effect = new ScaleFadeEffect(0.9, face);
    face->setGraphicsEffect(effect);
    window.resize(300, 140);
    window.show();
    effect->setProgress(0.5);
    settle();
    const QImage shot = window.grab().toImage();
    // Scale 0.95: 190 by 95, centred on the widget's centre, red at half opacity over white.
    const auto tinted = [&shot](int x, int y) { return qGreen(shot.pixel(x, y)) < 200; };
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int x = 0; x < shot.width(); ++x)
        if (tinted(x, 70)) {
            left = left < 0 ? x : left;
            right = x;
        }
    for (int y = 0; y < shot.height(); ++y)
        if (tinted(150, y)) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    EXPECT_NEAR(left, 55, 1);
    EXPECT_NEAR(right, 244, 1);
    EXPECT_NEAR(top, 23, 1);
    EXPECT_NEAR(bottom, 117, 1);
    EXPECT_NEAR(qGreen(shot.pixel(150, 70)), 128, 3) << "half faded";
    effect->setProgress(1);
    settle();
    EXPECT_EQ(window.grab().toImage().pixel(51, 21), QColor(Qt::red).rgb()) << "as it is at the end";
}

// A comment focused from the document scrolls its row to the middle of the list over 0.2 s,
// easing out.
TEST_F(MotionTest, SidebarEasesToAFocusedRow)
{
    QList<AnnotationItem> pins;
    for (int i = 0; i < 14; ++i)
        pins.append(pinAt(40 + 50 * i, 60, QStringLiteral("Comment %1").arg(i + 1)));
    openNew(QStringLiteral("Many"), stateWith(pins), 900, 560);
    session->view().setShowCommentsSidebar(true);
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
