/*
 * Checks the floating panels of the capture road: the countdown, the toast, the card shown after a
 * capture and the two-step paste strip. Showing a panel creates a real Qt widget, and its
 * controller's panel() turns null once it is dismissed, by a timer, a button, Escape or another
 * program's copy. Timers run when a test advances the manual scheduler, while the fades and the
 * ring move in real time and need the event loop. The panels share the fake displays, whose
 * pointer position decides on which screen they appear, and the fake compositor, which decides
 * between soft shadows and hard edges.
 */
#include "Capture/Panels/CountdownOverlayController.h"
#include "Capture/Panels/FloatingToastController.h"
#include "Capture/Panels/PaintedPanel.h"
#include "Capture/Panels/TwoStepPasteHUDController.h"
#include "Capture/Selection/QuickOverlayController.h"
#include "Preferences/AppSettings.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/FakeCapturePlatform.h"
#include "Support/FakeClipboard.h"
#include "Support/FakeDesktopWindows.h"
#include "Support/GrabFixture.h"
#include "Support/ManualScheduler.h"
#include "Support/TestDesktopWindows.h"
#include "Support/TestEnvironment.h"
#include "Theme/Appearance.h"
#include "Theme/QuilloraTheme.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;
using namespace std::chrono_literals;

namespace {

// Two screens side by side. A test that cares about the screen under the pointer gets the second
// one, unless it moves the pointer.
struct PanelsFixture : ::testing::Test {
    FakeDisplaySource displays;
    ManualScheduler scheduler;
    FakeEscapeKey escape;
    FakeCompositor compositor;
    PanelsFixture()
    {
        // A 1920 x 1080 screen whose bottom 40 points a panel reserves.
        displays.add(QRect(0, 0, 1920, 1080), 1, QRect(0, 0, 1920, 1040));
        displays.add(QRect(1920, 0, 1280, 1024));
        // The pointer starts on the second screen, so a panel that falls back to the first one
        // shows up as misplaced.
        displays.mouse = Point(2000, 580);
    }
};

// Adds a countdown whose two handlers write to a log, so that a test can see which of them ran,
// for which countdown and how often.
struct CountdownFixture : PanelsFixture {
    CountdownOverlayController countdown{displays,          scheduler, escape, compositor, test::desktopWindows(),
                                         [] { return 1.0; }};
    QStringList log;
    // Both handlers run after this function has returned, so they copy the label. Writing it into
    // the log tells a replaced countdown from the one that replaced it.
    void start(int seconds, L10nKey label = L10nKey::countdownArea)
    {
        countdown.start(
            seconds, label, [this, label] { log << "done " + rawValue(label); },
            [this, label] { log << "cancel " + rawValue(label); });
    }
};

} // namespace

TEST_F(CountdownFixture, TicksOncePerSecondThenHandsOnAfterThePanelHasGone)
{
    EXPECT_FALSE(countdown.activeWindowID());
    const struct {
        // Zero and negative lengths are raised to one second, so they show 1 and then finish like
        // the others.
        int seconds;
        std::vector<int> shown;
    } cases[] = {{0, {1}}, {-4, {1}}, {3, {3, 2, 1}}};
    for (const auto& c : cases) {
        log.clear();
        start(c.seconds);
        ASSERT_TRUE(countdown.panel());
        EXPECT_TRUE(countdown.activeWindowID());
        saveForInspection(countdown.panel()->grab().toImage(), "capture-countdown");
        EXPECT_EQ(countdown.total(), c.shown.front()) << "the ring starts full";
        for (int value : c.shown) {
            EXPECT_EQ(countdown.remaining(), value);
            // A number stays for a full second. The panel is still there 999 ms in; the last
            // millisecond moves to the next number or, after 1, closes the panel.
            scheduler.advance(999ms);
            EXPECT_TRUE(countdown.panel());
            scheduler.advance(1ms);
        }
        EXPECT_FALSE(countdown.panel()) << "the panel leaves before the hand-off";
        // Escape is released together with the panel, before the hand-off, so that whatever the
        // hand-off opens can take the key.
        EXPECT_FALSE(escape.isHeld());
        // The done handler runs 70 ms after the panel has closed, so a countdown from 3 hands on
        // at 3070 ms. The gap gives the panel time to leave the screen before the shot.
        scheduler.advance(69ms);
        EXPECT_TRUE(log.isEmpty());
        scheduler.advance(1ms);
        EXPECT_EQ(log, QStringList{"done countdown.area"});
    }
    // Placed 20 in from the top-right corner of the visible frame of the screen under the pointer.
    EXPECT_EQ(CountdownOverlayController::panelRect(Rect(1920, 0, 1280, 1024)), Rect(1920 + 1280 - 256, 20, 236, 64));
}

TEST_F(CountdownFixture, CancelPathsRunAtMostTheirOwnHandler)
{
    start(3);
    // The cancel handler runs within the key press. Draining the scheduler afterwards shows that
    // no tick or hand-off was left behind to run the done handler as well.
    escape.press();
    EXPECT_EQ(log, QStringList{"cancel countdown.area"});
    EXPECT_FALSE(countdown.panel());
    scheduler.runAll();
    EXPECT_EQ(log.size(), 1);

    log.clear();
    start(3, L10nKey::countdownArea);
    // Starting again replaces the running countdown silently: neither handler of the first one is
    // called, as the log shows by holding just the second label.
    start(2, L10nKey::countdownWindow);
    EXPECT_EQ(countdown.label(), L10n::t(L10nKey::countdownWindow));
    scheduler.runAll();
    EXPECT_EQ(log, QStringList{"done countdown.window"});

    log.clear();
    start(1);
    // At 1030 ms the panel has closed but the hand-off is still 40 ms away. Cancelling in that gap
    // must stop it, and cancel(), unlike Escape, does not call the cancel handler.
    scheduler.advance(1000ms + 30ms);
    countdown.cancel(); // inside the last 70 ms
    scheduler.runAll();
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(CountdownFixture, EscapeOnTheFocusedPanelCancelsWhereNoKeyIsGrabbed)
{
    // Wayland: the compositor gives the panel the keyboard and no grab exists.
    start(3);
    ASSERT_TRUE(countdown.panel());
    // The event goes to the panel widget and not to the fake Escape key, which stands for the
    // grabbed key. With a modifier held it has to be ignored.
    QTest::keyClick(countdown.panel(), Qt::Key_Escape, Qt::ShiftModifier);
    ASSERT_TRUE(countdown.panel()) << "only plain Escape cancels";
    QTest::keyClick(countdown.panel(), Qt::Key_Escape);
    EXPECT_EQ(log, QStringList{"cancel countdown.area"});
    // The panel goes away while handling its own key press, so the pointer has to be asked for
    // again and not kept from before.
    EXPECT_FALSE(countdown.panel());
    EXPECT_FALSE(escape.isHeld());
    scheduler.runAll();
    EXPECT_EQ(log.size(), 1) << "the shot is not taken after all";
}

TEST_F(CountdownFixture, CancelLeavesAnEscapeKeyItDoesNotHold)
{
    start(3);
    // The countdown runs to its end here and has given the key back by then.
    scheduler.runAll();
    // The overlay that followed holds the key now; every new request cancels the countdown.
    escape.acquire([] {});
    // Cancelling with no countdown running must leave the key alone; releasing it regardless would
    // take it from its new holder.
    countdown.cancel();
    EXPECT_TRUE(escape.isHeld()) << "the countdown dropped the overlay's Escape";
}

// The first toast would end at 2000 ms. The second appears at 1500 ms and lasts until 3500 ms, so
// the check at 2500 ms falls after the first one's end and before its own.
TEST_F(PanelsFixture, ToastReplacesTheLastAndKeepsItsOwnTime)
{
    FloatingToastController toast(displays, scheduler, compositor, test::desktopWindows(), [] { return 1.0; });
    toast.show(L10nKey::toastCropReset, std::nullopt, 2.0);
    scheduler.advance(1500ms);
    toast.show(L10nKey::toastSaveError, QColor(Qt::red), 2.0);
    scheduler.advance(1000ms);
    ASSERT_TRUE(toast.panel()) << "the first toast's timer removed the second";
    EXPECT_EQ(toast.message(), L10n::t(L10nKey::toastSaveError));
    saveForInspection(toast.panel()->grab().toImage(), "capture-toast");
    // The toast lets clicks through to what lies below it and takes no keyboard focus, so it can't
    // interrupt the user's work.
    EXPECT_TRUE(toast.panel()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(toast.panel()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // The second screen starts at x 1920 and is 1280 wide, so its middle is at 2560.
    const QRect g = toast.panel()->geometry();
    EXPECT_EQ(g.x() + g.width() / 2, 1920 + 640) << "centred on the screen under the pointer";
    scheduler.advance(1000ms);
    EXPECT_FALSE(toast.panel());
    EXPECT_FALSE(toast.activeWindowID());

    const Rect empty =
        FloatingToastLayout::panelRect(Rect(0, 0, 1920, 1040), FloatingToastLayout::fittingSize("", false, 1));
    // Even an empty message gets the smallest size. It is centred, 960 - 90 = 870, and its bottom
    // edge is 46 above the end of the visible frame: 1040 - 46 - 38 = 956.
    EXPECT_EQ(empty.size, Size(180, 38));
    EXPECT_EQ(empty.origin, Point(960 - 90, 1040 - 46 - 38));
    const Rect longest = FloatingToastLayout::panelRect(Rect(0, 0, 1920, 1040),
                                                        FloatingToastLayout::fittingSize(QString(400, u'W'), false, 1));
    // A message of 400 wide letters stops at the greatest width and does not run across the
    // screen.
    EXPECT_EQ(longest.width(), 428);
    // At a larger interface scale the room grows with the text.
    const Rect longestLarger = FloatingToastLayout::panelRect(
        Rect(0, 0, 1920, 1040), FloatingToastLayout::fittingSize(QString(400, u'W'), false, 1.5));
    // At scale 1.5 the limit is 638, slightly less than 1.5 times 428, which is 642, so a part of
    // the width does not grow with the scale.
    EXPECT_EQ(longestLarger.width(), 638);
}

namespace {

// Adds the card with a real library and real settings in a temporary directory, so that showing
// and dragging work on files that exist.
struct CardFixture : PanelsFixture {
    // Declared before the library and the settings because both take their paths from it. Members
    // are destroyed in reverse order, so the directory is removed after they are gone.
    QTemporaryDir dir{sandboxRoot() + "/cardXXXXXX"};
    CaptureLibraryStore library{dir.path() + "/Library"};
    AppSettings settings{dir.path() + "/Quillora.conf"};
    QuickOverlayController card{displays, scheduler, settings, compositor, test::desktopWindows()};
    QStringList log;

    // Stores a capture of 100 x 60 device pixels; the scale changes what those pixels mean in
    // points, not how many there are. A failed save ends the test here.
    CaptureItem save(double scale)
    {
        QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkCyan);
        return library.saveNewCapture(image, scale, QStringLiteral("Shot"), AnnotationDocumentState()).value();
    }
    // The handlers log whether the card was still up at the moment they ran, which is how
    // ButtonsActInTheirOrder can tell the order of closing and acting.
    void show(const CaptureItem& item)
    {
        card.show(
            item, library,
            [this](bool quick) { log << QStringLiteral("edit %1 shown=%2").arg(quick).arg(card.panel() != nullptr); },
            [this] { log << QStringLiteral("copy shown=%1").arg(card.panel() != nullptr); },
            [this] { log << QStringLiteral("save shown=%1").arg(card.panel() != nullptr); });
    }
};

} // namespace

TEST_F(CardFixture, ClosesAfterEightSecondsButNotWhileThePointerRests)
{
    show(save(2));
    saveForInspection(card.panel()->grab().toImage(), "capture-card-offscreen");
    EXPECT_TRUE(card.activeWindowID());
    scheduler.advance(7999ms);
    ASSERT_TRUE(card.panel());
    // Entering the card stops its closing, one millisecond before the 8 s are over.
    card.hoverChanged(true);
    scheduler.advance(60s);
    ASSERT_TRUE(card.panel()) << "the pointer rests on it";
    // Leaving gives 4 s, not what was left of the first 8. Entering after 3999 ms stops that too,
    // and leaving once more starts a full 4 s again.
    card.hoverChanged(false);
    scheduler.advance(3999ms);
    card.hoverChanged(true);
    scheduler.advance(10s);
    ASSERT_TRUE(card.panel()) << "entering again stopped the closing";
    card.hoverChanged(false);
    scheduler.advance(4s);
    EXPECT_FALSE(card.panel());
    EXPECT_FALSE(card.activeWindowID());

    // A second card replaces the first with a fresh 8 s.
    show(save(2));
    scheduler.advance(5s);
    // The second card comes at 5 s. The first one's timer would close it at 8 s; it is still up at
    // 10 s and goes at 13 s, 8 s after it was shown.
    show(save(2));
    scheduler.advance(5s);
    EXPECT_TRUE(card.panel());
    scheduler.advance(3s);
    EXPECT_FALSE(card.panel());
}

// After a capture on the second screen the card came up on the first.
TEST_F(CardFixture, ComesUpOnTheScreenUnderThePointer)
{
    // The second rectangle ends at 1040 and not at 1080: the card must stay clear of the 40 points
    // reserved at the bottom of the first screen.
    const struct Row {
        Point pointer;
        QRect screen;
    } rows[] = {
        {Point(2000, 580), QRect(1920, 0, 1280, 1024)},
        {Point(100, 580), QRect(0, 0, 1920, 1040)},
    };
    for (const Row& row : rows) {
        displays.mouse = row.pointer;
        show(save(1));
        const auto* panel = qobject_cast<PaintedPanel*>(card.panel());
        ASSERT_TRUE(panel);
        // With a compositor the window is larger than the visible card by its shadow, so the
        // distance to the corner is measured from the face and not from the window.
        const QRect face = panel->faceGeometry();
        EXPECT_TRUE(row.screen.contains(face)) << face.x() << "," << face.y();
        EXPECT_EQ(face.bottomLeft(), row.screen.bottomLeft() + QPoint(20, -20)) << "in its lower-left corner";
    }
}

TEST_F(CardFixture, ThumbnailOfAGrabWithItsFourthByteZeroShowsTheCapture)
{
    // A 24-bit root grab: RGB32 pixels whose padding byte is 0.
    const QImage grab = zeroPaddedGrab(640, 360);
    // Reading the zero padding byte as alpha would make the thumbnail fully transparent, and the
    // card's fill would show in place of the picture.
    show(library.saveNewCapture(grab, 1, QStringLiteral("Grab"), AnnotationDocumentState()).value());
    ASSERT_TRUE(card.panel());
    const QImage painted = card.panel()->grab().toImage();
    saveForInspection(painted, "capture-card-of-grab");
    // The picture fits the thumbnail area's height, centred across it.
    const QRectF area = QuickOverlayLayout::make().thumbnail;
    // The capture is 16:9, so a height of 132 gives a width of 132 x 16 / 9 = 234.67, rounded to
    // 235.
    const QImage reference = grab.scaled(320, 180, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .scaled(QSize(235, 132), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Inside the picture's edges and left of the close button over its top-right corner.
    const QRect inner(3, 3, 200, 126);
    auto* panel = qobject_cast<PaintedPanel*>(card.panel());
    ASSERT_TRUE(panel);
    // The layout counts from the face's corner, while the grabbed image starts at the window's
    // corner. Adding faceOrigin() steps over the shadow margin between them.
    const QPoint at = QPointF(area.center().x() - 235 / 2.0, area.top()).toPoint() + panel->faceOrigin();
    const ImageDifference d = difference(painted.copy(inner.translated(at)), reference.copy(inner));
    // Some difference is allowed for smoothing and for placing the picture on whole pixels. A
    // missing or transparent thumbnail would be far beyond it.
    EXPECT_LE(d.largest, 6);
    EXPECT_LE(d.mean, 2);
}

TEST_F(CardFixture, ButtonsActInTheirOrder)
{
    const CaptureItem item = save(2);
    using Part = QuickOverlayController::Part;
    // Copy and save run their handler first and close the card afterwards. The three that lead to
    // the editor close the card first, so that it is not in the way. Close calls no handler, and
    // quickComment is the one that passes true.
    const struct {
        Part part;
        QString expected;
    } cases[] = {
        {Part::copy, "copy shown=1"},        {Part::save, "save shown=1"},           {Part::annotate, "edit 0 shown=0"},
        {Part::thumbnail, "edit 0 shown=0"}, {Part::quickComment, "edit 1 shown=0"}, {Part::close, ""},
    };
    for (const auto& c : cases) {
        log.clear();
        show(item);
        card.activate(c.part);
        EXPECT_EQ(log.join(","), c.expected);
        EXPECT_FALSE(card.panel()) << "every button closes the card";
    }
}

TEST_F(CardFixture, DragOutWritesThePngAtTheExportScale)
{
    // The compact mode divides by the capture scale: 100 x 60 pixels taken at 2x become 50 x 30.
    // The other mode keeps the stored pixels.
    const struct {
        ExportScaleMode mode;
        double captureScale;
        QSize pixels;
    } cases[] = {
        {ExportScaleMode::retina2x, 2, QSize(100, 60)},
        {ExportScaleMode::compact1x, 2, QSize(50, 30)},
        {ExportScaleMode::retina2x, 0.5, QSize(100, 60)}, // a stored scale below 1 counts as 1
    };
    for (const auto& c : cases) {
        settings.setExportScaleMode(c.mode);
        show(save(c.captureScale));
        const std::optional<QString> path = card.dragOutFile();
        ASSERT_TRUE(path);
        // Reads the written file back, so the size is that of the picture another program would
        // receive.
        EXPECT_EQ(QImage(*path).size(), c.pixels);
        EXPECT_TRUE(card.panel()) << "a drag keeps the card";
    }
}

namespace {

// The clipboard is shared between the test and the strip, so a test can play another program or
// another copy of ours while the strip is up.
struct StripFixture : PanelsFixture {
    FakeClipboard clipboard;
    TwoStepPasteHUDController strip{displays,          scheduler, clipboard, compositor, test::desktopWindows(),
                                    [] { return 1.0; }};
};

} // namespace

TEST_F(StripFixture, StepTwoPutsOnlyTheTextAndClosesSoonAfter)
{
    // With no text there is nothing to paste in step two, so no strip appears.
    strip.show(QString(), 0);
    EXPECT_FALSE(strip.panel());
    strip.show("1. Fix this", 1);
    ASSERT_TRUE(strip.panel());
    EXPECT_TRUE(strip.panel()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    saveForInspection(strip.panel()->grab().toImage(), "capture-strip");
    ASSERT_TRUE(strip.activateStepTwo());
    // Step two leaves plain text as the single format, so nothing of an earlier copy remains next
    // to it.
    EXPECT_EQ(clipboard.formats(), QStringList{"text/plain"});
    EXPECT_EQ(clipboard.data("text/plain"), "1. Fix this");
    EXPECT_TRUE(strip.stepCompleted());
    EXPECT_TRUE(strip.activateStepTwo()) << "pressed again while shown: written again";
    // Once step two is done the strip goes after 2200 ms, well before the 25 s it would otherwise
    // stay.
    scheduler.advance(2199ms);
    EXPECT_TRUE(strip.panel());
    scheduler.advance(1ms);
    EXPECT_FALSE(strip.panel());
    EXPECT_FALSE(strip.activateStepTwo()) << "nothing pending after a dismissal";

    // The second strip comes 20 s after the first. A timer left over from the first would close it
    // 5 s later; it has to last its own 25 s.
    strip.show("1. a", 1);
    scheduler.advance(20s);
    strip.show("1. a\n2. b", 2);
    EXPECT_EQ(strip.commentCount(), 2);
    scheduler.advance(24999ms);
    EXPECT_TRUE(strip.panel()) << "the second strip has its own 25 s";
    scheduler.advance(1ms);
    EXPECT_FALSE(strip.panel());
}

TEST_F(StripFixture, AFailedWriteIsNotReportedAsCopied)
{
    strip.show("1. Fix this", 1);
    // The clipboard now refuses writes. Step two reports that, is not marked as completed and does
    // not start the short closing time.
    clipboard.accepts = false;
    EXPECT_FALSE(strip.activateStepTwo());
    EXPECT_FALSE(strip.stepCompleted());
    EXPECT_TRUE(strip.panel()) << "the user can try again";
}

TEST_F(StripFixture, ClosesWhenAnotherProgramTakesTheClipboard)
{
    strip.show("1. Old comments", 1);
    ClipboardItem newer;
    newer.add("text/plain", "newer content");
    clipboard.replaceFromOutside(newer);
    // No time has passed since the other program's copy, so the periodic check can't have run.
    // Step two has to look for itself who wrote last, and then closes the strip without writing.
    EXPECT_FALSE(strip.activateStepTwo()) << "step two would paste an older capture's comments";
    EXPECT_EQ(clipboard.data("text/plain"), "newer content");
    EXPECT_FALSE(strip.panel());

    strip.show("1. Old comments", 1);
    clipboard.replaceFromOutside(newer);
    // Here nobody presses step two; the periodic check alone finds the foreign content, within one
    // interval.
    scheduler.advance(TwoStepPasteHUDController::clipboardCheck);
    EXPECT_FALSE(strip.panel()) << "the strip left over from the earlier copy stays up";
}

TEST_F(StripFixture, OurOwnCopyInAnotherModeLeavesTheStripAndItsText)
{
    strip.show("1. First capture", 1);
    // An image-only copy of ours, made while the strip is up.
    ClipboardItem image;
    image.add("image/png", "png bytes");
    // write() counts as our own copy, whereas replaceFromOutside() counts as another program's.
    // Both change the content, so a changed clipboard is not enough of a reason to close.
    ASSERT_TRUE(clipboard.write(image));
    // Three intervals go by, so the check has seen our image and left the strip up. Step two then
    // still writes the strip's own text over the image.
    scheduler.advance(3 * TwoStepPasteHUDController::clipboardCheck);
    ASSERT_TRUE(strip.panel()) << "our own copy is not another program's";
    ASSERT_TRUE(strip.activateStepTwo());
    EXPECT_EQ(clipboard.formats(), QStringList{"text/plain"});
    EXPECT_EQ(clipboard.data("text/plain"), "1. First capture");

    // Another program after our copy still closes it.
    strip.show("1. First capture", 1);
    // Our write comes first and the foreign one after it. Having accepted our own change must not
    // make the check miss the later one.
    ASSERT_TRUE(clipboard.write(image));
    ClipboardItem newer;
    newer.add("text/plain", "newer content");
    clipboard.replaceFromOutside(newer);
    scheduler.advance(TwoStepPasteHUDController::clipboardCheck);
    EXPECT_FALSE(strip.panel());
}

namespace {

// Brings the four panels together over one set of fakes, so that a rule they share can be checked
// in a single loop.
struct AllPanelsFixture : CardFixture {
    FakeClipboard clipboard;
    FloatingToastController toast{displays, scheduler, compositor, test::desktopWindows(), [] { return 1.0; }};
    TwoStepPasteHUDController strip{displays,          scheduler, clipboard, compositor, test::desktopWindows(),
                                    [] { return 1.0; }};
    CountdownOverlayController countdown{displays,          scheduler, escape, compositor, test::desktopWindows(),
                                         [] { return 1.0; }};

    // Each floating panel of the capture road, shown afresh.
    std::vector<std::pair<const char*, PaintedPanel*>> showAll()
    {
        // The panels are shown again on each call, so they pick up the compositor state set just
        // before. The returned pointers hold until the panels are next replaced or dismissed.
        toast.show(L10nKey::toastCopiedScreenshot, std::nullopt, 2);
        strip.show("1. Fix this", 1);
        countdown.start(
            3, L10nKey::countdownArea, [] {}, [] {});
        show(save(1));
        return {{"toast", qobject_cast<PaintedPanel*>(toast.panel())},
                {"strip", qobject_cast<PaintedPanel*>(strip.panel())},
                {"countdown", qobject_cast<PaintedPanel*>(countdown.panel())},
                {"card", qobject_cast<PaintedPanel*>(card.panel())}};
    }
};

} // namespace

TEST_F(AllPanelsFixture, SoftShadowsWithACompositorHardEdgesWithout)
{
    for (const bool compositing : {true, false}) {
        compositor.compositing = compositing;
        for (const auto& [name, panel] : showAll()) {
            SCOPED_TRACE(std::string(name) + (compositing ? " composited" : " plain"));
            ASSERT_TRUE(panel);
            const QRect face = panel->faceGeometry();
            // Converted so that pixels carry an alpha value to read, whatever format the grab came
            // in.
            const QImage image = panel->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            saveForInspection(image, QStringLiteral("capture-%1-%2").arg(name, compositing ? "shadow" : "plain"));
            // Without a compositor a translucent margin can't be blended with what lies behind it,
            // so the window shrinks to the face and a mask cuts the corners.
            if (!compositing) {
                EXPECT_EQ(panel->geometry(), face) << "the window is the face";
                EXPECT_FALSE(panel->mask().isEmpty()) << "cut to its rounded shape";
                continue;
            }
            EXPECT_TRUE(panel->mask().isEmpty());
            // The shadow needs room around the face: at least 10 on the left, top and right and 14
            // at the bottom.
            ASSERT_TRUE(panel->geometry().contains(face.adjusted(-10, -10, 10, 14)));
            // Under the face's bottom edge, in the middle: the shadow, strongest near the face.
            const QPoint below = panel->faceOrigin() + QPoint(face.width() / 2, face.height() + 3);
            // The two samples lie 3 and 17 pixels under the face. The nearer one must be clearly
            // visible and stronger than the farther one, which a flat border would not satisfy.
            const QPoint farther = below + QPoint(0, 14);
            EXPECT_GT(qAlpha(image.pixel(below)), 12);
            EXPECT_GT(qAlpha(image.pixel(below)), qAlpha(image.pixel(farther)));
            // The face keeps its own translucent fill over the cleared shadow.
            EXPECT_GT(qAlpha(image.pixel(panel->faceOrigin() + QPoint(face.width() / 2, face.height() / 2))), 200);
        }
    }
}

TEST_F(CardFixture, FollowsTheThemeOfTheSettings)
{
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        // The palette is set before the card is shown, because the card takes its colours from the
        // application. It belongs to the whole process, so the light one is put back at the end
        // for the tests that follow.
        QApplication::setPalette(QuilloraTheme::palette(appearance));
        show(save(1));
        auto* panel = qobject_cast<PaintedPanel*>(card.panel());
        ASSERT_TRUE(panel);
        const QImage image = panel->grab().toImage();
        saveForInspection(image, appearance == Appearance::dark ? "capture-card-dark" : "capture-card-light");
        // Between the thumbnail and the buttons: the card's own fill.
        const QColor fill(image.pixel(panel->faceOrigin() + QPoint(140, 150)));
        // Lightness runs from 0 to 255. The fill must be in the upper half in the light theme and
        // not in the dark one, so the exact colours are free to change.
        EXPECT_EQ(fill.lightness() > 128, appearance == Appearance::light) << fill.name().toStdString();
    }
    QApplication::setPalette(QuilloraTheme::palette(Appearance::light));
}

TEST_F(AllPanelsFixture, TheRingAndTheStripEaseToTheirNewState)
{
    countdown.start(
        3, L10nKey::countdownArea, [] {}, [] {});
    EXPECT_EQ(countdown.ringFraction(), 1.0) << "the ring starts full";
    // The manual clock moves the number to 2 at once, but the ring is animated in real time. With
    // no event loop run in between, it still stands near its full start.
    scheduler.advance(CountdownOverlayController::tick);
    ASSERT_EQ(countdown.remaining(), 2);
    EXPECT_GT(countdown.ringFraction(), 0.9) << "the ring moves, it does not jump";
    // The ring ends at remaining / total = 2 / 3. qWaitFor runs the event loop, which the
    // animation needs, for up to 3 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(countdown.ringFraction() - 2.0 / 3) < 1e-6; }, 3000));

    strip.show("1. Fix this", 1);
    ASSERT_TRUE(strip.activateStepTwo());
    // Pressing step two marks the line as completed at once, while the shown amount starts low and
    // climbs to 1 as events are processed.
    EXPECT_LT(strip.completedShown(), 0.5) << "the completed line fades in";
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip.completedShown() == 1.0; }, 3000));
    saveForInspection(strip.panel()->grab().toImage(), "capture-strip-completed");
}

TEST_F(CardFixture, EveryFloatingPanelHasOneFixedSizeAndTakesNoFocus)
{
    // sway tiles a toplevel over the screen unless its minimum and maximum sizes agree.
    CountdownOverlayController countdown{displays,          scheduler, escape, compositor, test::desktopWindows(),
                                         [] { return 1.0; }};
    FloatingToastController toast{displays, scheduler, compositor, test::desktopWindows(), [] { return 1.0; }};
    FakeClipboard clipboard;
    TwoStepPasteHUDController strip{displays,          scheduler, clipboard, compositor, test::desktopWindows(),
                                    [] { return 1.0; }};
    // Run with and without a compositor because the window size differs between the two: with the
    // shadow margin in the first round, the bare face in the second.
    for (const bool compositing : {true, false}) {
        compositor.compositing = compositing;
        countdown.start(
            3, L10nKey::countdownArea, [] {}, [] {});
        toast.show(L10nKey::toastCopiedScreenshot, std::nullopt, 2, ToastKind::success);
        show(save(1));
        strip.show(QStringLiteral("1. Fix this"), 1);
        const struct {
            const char* what;
            QWidget* panel;
        } rows[] = {
            {"countdown", countdown.panel()},
            {"toast", toast.panel()},
            {"card", card.panel()},
            {"strip", strip.panel()},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(::testing::Message() << row.what << (compositing ? " with" : " without") << " a compositor");
            ASSERT_NE(row.panel, nullptr);
            EXPECT_FALSE(row.panel->size().isEmpty());
            // Equal minimum and maximum sizes are what marks a window as not resizable; one of
            // them alone would leave it free to be stretched or shrunk.
            EXPECT_EQ(row.panel->minimumSize(), row.panel->size());
            EXPECT_EQ(row.panel->maximumSize(), row.panel->size());
            EXPECT_TRUE(row.panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
            EXPECT_TRUE(row.panel->testAttribute(Qt::WA_ShowWithoutActivating));
        }
        // The countdown, the card and the strip are closed by hand. The toast has no such call
        // here, so the 10 s let its 2 s run out before the next round.
        countdown.cancel();
        card.dismiss();
        strip.dismiss();
        scheduler.advance(10s);
    }
}

// Each panel asks the window manager it was handed, not another: where the compositor ignores a
// client's position (sway) it is what puts the panel in place, and it keeps the panels the window
// manager places on every desktop (the override-redirect ones are on all of them already).
TEST_F(PanelsFixture, EachPanelIsPlacedByTheWindowManagerItWasHanded)
{
    QTemporaryDir dir{sandboxRoot() + "/handedXXXXXX"};
    CaptureLibraryStore library{dir.path() + "/Library"};
    AppSettings settings{dir.path() + "/Quillora.conf"};
    FakeClipboard clipboard;
    // A separate recorder for each panel, so that a request sent to the wrong window manager is
    // missing from one and shows up in another.
    RecordingDesktopWindows toastDesktop, stripDesktop, countdownDesktop, cardDesktop;
    FloatingToastController toast{displays, scheduler, compositor, toastDesktop, [] { return 1.0; }};
    TwoStepPasteHUDController strip{displays, scheduler, clipboard, compositor, stripDesktop, [] { return 1.0; }};
    CountdownOverlayController countdown{displays, scheduler, escape, compositor, countdownDesktop, [] { return 1.0; }};
    QuickOverlayController card{displays, scheduler, settings, compositor, cardDesktop};

    toast.show(L10nKey::toastCropReset, std::nullopt, 2.0);
    strip.show("1. Fix this", 1);
    countdown.start(
        3, L10nKey::countdownArea, [] {}, [] {});
    QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    card.show(
        library.saveNewCapture(image, 1, QStringLiteral("Shot"), AnnotationDocumentState()).value(), library,
        [](bool) {}, [] {}, [] {});

    struct Row {
        const char* name;
        QWidget* panel;
        const RecordingDesktopWindows& desktop;
        // How often the panel must ask to be kept on all desktops: once for the strip and the
        // card, which the window manager places, and not at all for the toast and the countdown.
        int stuck;
    };
    const Row rows[] = {
        {"toast", toast.panel(), toastDesktop, 0},
        {"strip", strip.panel(), stripDesktop, 1},
        {"countdown", countdown.panel(), countdownDesktop, 0},
        {"card", card.panel(), cardDesktop, 1},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(row.panel) << row.name;
        ASSERT_FALSE(row.desktop.placed.empty()) << row.name;
        // The last requested position has to be the corner of the window, shadow margin included,
        // and not that of the face.
        EXPECT_EQ(row.desktop.placed.back(), row.panel->geometry().topLeft()) << row.name;
        EXPECT_EQ(row.desktop.stuck, row.stuck) << row.name;
    }
    // The countdown has not run out, so it is ended here, without running either handler.
    countdown.cancel();
}
