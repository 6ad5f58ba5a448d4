/*
 * Runs the capture engine against fakes for the displays, the grabber, the window list and the
 * hiding of the program's own panels, with a clock that the tests move by hand. A request goes in
 * with a callback, the engine picks a screen or window, hides its own panels where needed, grabs,
 * and hands the callback an image or an error. Grabbed pixels carry their device position in red
 * and green and a fill in blue, so a test can tell where and when a pixel was taken. The last two
 * tests call the window list rules and the display conversions directly, without the engine.
 */
#include "Capture/CaptureError.h"
#include "Capture/Engine/ScreenCaptureEngine.h"
#include "Capture/Selection/CaptureTitle.h"
#include "Platform/X11/WindowListRules.h"
#include "Support/FakeCapturePlatform.h"
#include "Support/ManualScheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillora;
using namespace quillora::test;

namespace {

// GoogleTest builds a fresh fixture for each test, so a test starts with no displays, no windows
// and an empty grab record. Tests change the fakes after the engine is built, and the engine must
// see those changes.
struct EngineFixture : ::testing::Test {
    FakeDisplaySource displays;
    FakeScreenGrabber grabber;
    FakeWindowList windows;
    FakeOwnWindowHider hider;
    ManualScheduler scheduler;
    // Members are built in the order they are declared, so the engine has to come after the five
    // fakes that it is given.
    ScreenCaptureEngine engine{displays, grabber, windows, hider, scheduler};

    // Returns what the callback has delivered by the time captureArea returns; an empty optional
    // means that no result has come yet. The callback writes to a local variable by reference, so
    // this helper suits captures that finish within the call, not ones that wait on the scheduler.
    std::optional<Expected<CapturedResult>> area(const Rect& r, const WindowIDSet& excluded = {})
    {
        std::optional<Expected<CapturedResult>> out;
        engine.captureArea(r, excluded, false, [&](Expected<CapturedResult> result) { out = std::move(result); });
        return out;
    }
    // The snapshot is a real call on the fake grabber and adds one entry to grabber.grabs, which
    // tests that count grabs must allow for. An index past the last display throws from at().
    FrozenDisplaySnapshot snapshotOf(std::size_t index)
    {
        const DisplayInfo d = displays.displays().at(index);
        return FrozenDisplaySnapshot{d.displayID, *grabber.grab(d.deviceFrame, false), d.scaleFactor, d.frame};
    }
};

// Gives an empty optional for a success, so comparing with an error code fails on a success
// instead of reading an error that is not there.
std::optional<ErrorCode> errorOf(const Expected<CapturedResult>& r)
{
    return r ? std::nullopt : std::optional(r.error().code());
}

} // namespace

TEST_F(EngineFixture, CropsSnapshotsInPointsAndPixelsAtEachScale)
{
    // Areas are in points and the expected pixels in device pixels, with the start rounded down
    // and the end rounded up. At 1.25 the x range 10 to 43 becomes 12.5 to 53.75, so 12 to 54,
    // which is 42 wide; the y range 973 to 990 becomes 1216.25 to 1237.5, so 1216 to 1238, which
    // is 22 high.
    const struct {
        double scale;
        Rect area;
        QRect pixels;
    } cases[] = {
        {1.0, Rect(100, 850, 50, 50), QRect(100, 850, 50, 50)},
        // A 2x screen of height 1000 at the origin: the example the rectangle rules were set by.
        {2.0, Rect(100, 850, 50, 50), QRect(200, 1700, 100, 100)},
        {1.25, Rect(10, 973, 33, 17), QRect(12, 1216, 42, 22)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        // Removes the screen of the previous case, so that index 0 is the one with this scale.
        displays.geometries.clear();
        displays.add(QRect(0, 0, 1000, 1000), c.scale);
        const Expected<CapturedResult> r = engine.cropFromSnapshot(snapshotOf(0), c.area);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->image.size(), c.pixels.size());
        EXPECT_EQ(r->scaleFactor, c.scale);
        // The size alone would not show a crop from the wrong place. Red and green hold the low
        // byte of the device position: at 2x the first pixel is at (200, 1700), which gives 200
        // and 1700 - 1536 = 164.
        EXPECT_EQ(qRed(r->image.pixel(0, 0)), c.pixels.x() & 0xFF);
        EXPECT_EQ(qGreen(r->image.pixel(0, 0)), c.pixels.y() & 0xFF);
        // The live road crops the same pixels out of its own grab.
        const auto live = area(c.area);
        // The first half says that the callback ran within the call, the second that it brought an
        // image and not an error.
        ASSERT_TRUE(live && *live);
        EXPECT_EQ((*live)->image, r->image);
    }
}

TEST_F(EngineFixture, RefusesSmallOffScreenAndNonFiniteAreasBeforeGrabbing)
{
    displays.add(QRect(0, 0, 1000, 800));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The second area is 100 points wide, but 997 to 1000 is all that lies on the screen, so the
    // size is judged after clipping. NaN and infinity need their own cases because comparisons
    // with NaN are false and an infinite width passes a plain minimum check.
    const Rect cases[] = {
        Rect(10, 690, 5, 100),   Rect(997, 690, 100, 100), // 3 points on the screen
        Rect(nan, 10, 100, 100), Rect(10, 10, inf, 100),   Rect(10, 10, 100, -inf),
    };
    for (const Rect& r : cases) {
        SCOPED_TRACE(testing::Message() << r.origin.x << "," << r.size.width << "," << r.size.height);
        const auto live = area(r);
        ASSERT_TRUE(live);
        EXPECT_EQ(errorOf(*live), ErrorCode::captureInvalidSelection);
        EXPECT_EQ(errorOf(engine.cropFromSnapshot(snapshotOf(0), r)), ErrorCode::captureInvalidSelection);
    }
    // Each round takes one snapshot through snapshotOf, so five cases make five grabs. A sixth
    // would mean that a refused live capture had reached the grabber.
    EXPECT_EQ(grabber.grabs.size(), std::size(cases)) << "only the snapshots were grabbed";
    const auto message = captureError(ErrorCode::captureInvalidSelection).message;
    EXPECT_EQ(message, QStringLiteral("The selected area is too small."));
}

TEST_F(EngineFixture, AreaOverTwoScreensComesFromTheLargerPartEarlierOnTies)
{
    displays.add(QRect(0, 0, 1000, 800));
    displays.add(QRect(1000, 0, 1000, 800), 2);
    // The first area spans x 900 to 1200: 100 points on the left screen and 200 on the right. The
    // right one wins, and its 200 x 100 points at 2x give 400 x 200 pixels. The second has 200
    // points on the left and 100 on the right, the third 100 on both.
    const struct {
        Rect area;
        QSize pixels;
        double scale;
    } cases[] = {
        {Rect(900, 600, 300, 100), QSize(400, 200), 2}, // more of it on the right screen, clipped there
        {Rect(800, 600, 300, 100), QSize(200, 100), 1}, // more on the left
        {Rect(900, 600, 200, 100), QSize(100, 100), 1}, // a tie: the screen listed first
    };
    for (const auto& c : cases) {
        const auto r = area(c.area);
        ASSERT_TRUE(r && *r);
        EXPECT_EQ((*r)->image.size(), c.pixels);
        EXPECT_EQ((*r)->scaleFactor, c.scale);
    }
}

TEST_F(EngineFixture, FullScreenNeedsADisplayAndTakesTheOneUnderThePointer)
{
    std::optional<Expected<CapturedResult>> out;
    // With no display there is nothing to fall back on, and the error comes within the call.
    engine.captureFullscreen(std::nullopt, {}, false, [&](Expected<CapturedResult> r) { out = std::move(r); });
    ASSERT_TRUE(out);
    EXPECT_EQ(errorOf(*out), ErrorCode::captureNoDisplayFound);

    displays.add(QRect(0, 0, 1000, 800));
    displays.add(QRect(1000, 0, 800, 600), 2);
    displays.mouse = Point(1500, 300);
    engine.captureFullscreen(std::nullopt, {}, true, [&](Expected<CapturedResult> r) { out = std::move(r); });
    // Until the second callback runs, out still holds the error from the first request, so this
    // also fails if no new result came. The pointer at x 1500 is on the second screen, whose 800 x
    // 600 points at 2x make 1600 x 1200 pixels.
    ASSERT_TRUE(*out);
    EXPECT_EQ((*out)->image.size(), QSize(1600, 1200));
    EXPECT_TRUE(grabber.grabs.back().showsCursor);
}

TEST_F(EngineFixture, OwnPanelsAreHiddenForTheSettleTimeAndShownAgain)
{
    displays.add(QRect(0, 0, 1000, 800));
    // Panels 41 and 42 are on screen and the request names 41 and 99. What gets hidden is the
    // overlap, 41: 42 was not named and 99 is not showing.
    hider.shown = {41, 42};
    std::optional<ScreenCaptureEngine::SnapshotMap> snapshots;
    engine.captureAllDisplaysSnapshot({41, 99}, false, [&](ScreenCaptureEngine::SnapshotMap m) { snapshots = m; });
    EXPECT_EQ(hider.hidden, std::set<std::uint32_t>{41});
    EXPECT_FALSE(snapshots);
    // No panel frames are given here, so the engine can't watch a rectangle and has to wait out
    // the whole blindSettleTime. One millisecond short of it nothing may have been grabbed.
    scheduler.advance(ScreenCaptureEngine::blindSettleTime - std::chrono::milliseconds(1));
    EXPECT_TRUE(grabber.grabs.empty()) << "grabbed before the panel could leave the screen";
    scheduler.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(snapshots);
    EXPECT_EQ(snapshots->size(), 1u);
    // Panel 41 is back once the snapshot is delivered, and 42 was left alone throughout.
    EXPECT_EQ(hider.shown, (std::set<std::uint32_t>{41, 42}));

    // Nothing of ours on screen: the grab is immediate.
    const auto r = area(Rect(10, 690, 100, 100), {99});
    EXPECT_TRUE(r && *r);
}

// Where the platform says where the panels stand, the rest of the screen is taken at once and
// their rectangles as soon as they show something other than the panel and stop changing. Blue 9
// stands for the card's own pixels: the first grab is of the card's rectangle with the card up.
TEST_F(EngineFixture, TheAreaUnderAHiddenPanelIsTakenOnceItHasSettled)
{
    using std::chrono::milliseconds;
    const QRect card(700, 500, 200, 100);
    constexpr milliseconds poll = ScreenCaptureEngine::settlePoll;
    // A new picture at every look: the last look, at the settle time, is the one taken.
    const int looks = static_cast<int>(ScreenCaptureEngine::settleTime / poll);
    // Entry i is the blue of grab i. Grab 0 is the card and grab 1 the whole screen, so the looks
    // are grabs 2 to looks + 1, and the last of them carries blue looks + 1. The list runs past
    // that, so no two looks are alike.
    std::vector<int> changing{9};
    for (int i = 1; i < looks + 5; ++i) {
        changing.push_back(i);
    }
    const struct {
        const char* name;
        // Blue of the successive grabs; once the list runs out, the cases expect its last value to
        // go on. In {9, 9, 9, 2} the card's pixels are still there at the first poll and gone at
        // the second, after which quietPolls unchanged looks follow, hence 2 + quietPolls.
        std::vector<int> fills;
        milliseconds doneAfter;
        int cardBlue;
    } cases[] = {
        {"painted again at once", {9, 1}, poll * ScreenCaptureEngine::quietPolls, 1},
        // A window without a background keeps the card's pixels until it repaints.
        {"the card's pixels stay until a late repaint", {9, 9, 9, 2}, poll * (2 + ScreenCaptureEngine::quietPolls), 2},
        {"it never stops changing", changing, ScreenCaptureEngine::settleTime, looks + 1},
        // Mapped but not painted yet, or already gone: nothing has to change.
        {"the card's pixels were never there", {5, 5}, milliseconds(0), 5},
    };
    displays.add(QRect(0, 0, 1000, 800));
    // The face is what the panel itself looks like, with the same red and green that the grabber
    // gives at that place. A first grab with blue 9 therefore matches it exactly, and one with
    // blue 5 shows that the panel was not on the screen.
    QImage face(card.size(), QImage::Format_RGB32);
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            face.setPixel(x, y, qRgb((card.x() + x) & 0xFF, (card.y() + y) & 0xFF, 9));
        }
    }
    hider.faces = {{41, face}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fakes live through the whole loop, so the grab record, the fills, the shown panels
        // and the restore count are set anew for each case.
        grabber.grabs.clear();
        grabber.fills = c.fills;
        hider.shown = {41, 42};
        // Panel 42 is named in the request but stands at x 2000, off this 1000 wide screen, and 43
        // is not named at all. Neither may cause a grab of its own.
        hider.frames =
            std::map<std::uint32_t, QRect>{{41, card}, {42, QRect(2000, 0, 50, 50)}, {43, QRect(0, 0, 9, 9)}};
        hider.restoreCalls = 0;
        std::optional<Expected<CapturedResult>> out;
        engine.captureFullscreen(std::nullopt, {41, 42}, false,
                                 [&](Expected<CapturedResult> r) { out = std::move(r); });
        // A case with no wait must have delivered before captureFullscreen returned, so the clock
        // is not moved for it.
        if (c.doneAfter > milliseconds(0)) {
            scheduler.advance(c.doneAfter - milliseconds(1));
            EXPECT_FALSE(out);
            EXPECT_EQ(hider.restoreCalls, 0) << "the panel came back before the grab";
            scheduler.advance(milliseconds(1));
        }
        ASSERT_TRUE(out && *out);
        EXPECT_EQ(hider.restoreCalls, 1);
        // At least two grabs: the card's rectangle with the panel still up, then the whole screen
        // with it hidden. Later entries, if there are some, are the repeated looks at the card.
        ASSERT_GE(grabber.grabs.size(), 2u);
        EXPECT_EQ(grabber.grabs[1].rect, QRect(0, 0, 1000, 800));
        for (std::size_t i = 0; i < grabber.grabs.size(); ++i) {
            if (i != 1) {
                EXPECT_EQ(grabber.grabs[i].rect, card) << "only the panel's rectangle on this screen is grabbed again";
            }
        }
        const QImage& image = (*out)->image;
        // The last look is pasted into the full grab at the card's place. Both opposite corners
        // are checked, since a patch that is one pixel short or shifted would pass on one of them.
        EXPECT_EQ(qBlue(image.pixel(card.topLeft())), c.cardBlue);
        EXPECT_EQ(image.pixel(card.bottomRight()), qRgb(card.right() & 0xFF, card.bottom() & 0xFF, c.cardBlue));
        // One pixel outside the card the picture must still be that of grab 1, so the patch may
        // not spill over its rectangle.
        EXPECT_EQ(qBlue(image.pixel(card.left() - 1, card.top())), c.fills[1]);
        EXPECT_EQ(qBlue(image.pixel(card.right() + 1, card.bottom())), c.fills[1]);
    }
}

// Without a compositor, where no other window lies under a panel, the server paints its place
// as it will stay before it answers: nothing is waited for, and the panel's rectangle is not
// grabbed again.
TEST_F(EngineFixture, NothingIsAwaitedWhereOnlyTheRootLiesUnderAHiddenPanel)
{
    displays.add(QRect(0, 0, 1000, 800));
    hider.shown = {41};
    hider.frames = std::map<std::uint32_t, QRect>{{41, QRect(700, 500, 200, 100)}};
    // The frame alone would make the engine watch the rectangle, as in the test before. This entry
    // is what lets it skip both the first look at the card and the wait.
    hider.overTheRoot = {41};
    std::optional<Expected<CapturedResult>> out;
    engine.captureFullscreen(std::nullopt, {41}, false, [&](Expected<CapturedResult> r) { out = std::move(r); });
    ASSERT_TRUE(out && *out);
    EXPECT_EQ(hider.hideCalls, 1);
    EXPECT_EQ(hider.restoreCalls, 1);
    // A single grab, made after the hiding: the callback ran within the call although the
    // scheduler was not moved.
    ASSERT_EQ(grabber.grabs.size(), 1u);
    EXPECT_EQ(grabber.grabs[0].rect, QRect(0, 0, 1000, 800));
}

TEST_F(EngineFixture, WindowCaptureTitlesAndPixels)
{
    displays.add(QRect(0, 0, 1000, 800), 2);
    const QString longTitle = QString(300, u'x');
    windows.records = {
        {7, QStringLiteral("  Report \n"), QStringLiteral("Notes"), QRect(100, 100, 400, 300)},
        {8, QStringLiteral("  "), QStringLiteral("Notes"), QRect(100, 100, 400, 300)},
        {9, QStringLiteral("Orphan"), QString(), QRect(100, 100, 400, 300)},
        {10, QStringLiteral("a\u0007b\u202e") + longTitle, QStringLiteral("Evil"), QRect(100, 100, 400, 300)},
    };
    // App name and title are joined after trimming. A blank title leaves the app name alone, and a
    // missing app name gives no suggestion even when the window has a title. In the last record
    // the control character and the text direction override are dropped, and the length limit
    // applies to the joined text, app name included.
    const struct {
        std::uint32_t id;
        std::optional<QString> title;
    } cases[] = {
        {7, QStringLiteral("Notes \u2014 Report")},
        {8, QStringLiteral("Notes")},
        {9, std::nullopt},
        {10, (QStringLiteral("Evil \u2014 ab") + longTitle).left(CaptureTitle::maximumLength)},
    };
    for (const auto& c : cases) {
        std::optional<Expected<CapturedResult>> out;
        engine.captureWindow(c.id, false, [&](Expected<CapturedResult> r) { out = std::move(r); });
        ASSERT_TRUE(out && *out);
        EXPECT_EQ((*out)->suggestedTitle, c.title);
        EXPECT_EQ((*out)->scaleFactor, 2.0);
        // Window frames are already in device pixels, so at scale 2 the image stays 400 x 300 and
        // is not doubled as an area in points would be.
        EXPECT_EQ((*out)->image.size(), QSize(400, 300)) << "cut from the screen in device pixels";
    }
    windows.ownPixels[7] = QImage(400, 300, QImage::Format_RGB32);
    windows.ownPixels[7].fill(Qt::blue);
    std::optional<Expected<CapturedResult>> out;
    engine.captureWindow(7, false, [&](Expected<CapturedResult> r) { out = std::move(r); });
    EXPECT_EQ(QColor((*out)->image.pixel(0, 0)), QColor(Qt::blue)) << "the window's own pixels win";
    // The blue image from window 7 is still in out, so the error below also proves that the
    // callback ran for the unknown id.
    engine.captureWindow(77, false, [&](Expected<CapturedResult> r) { out = std::move(r); });
    EXPECT_EQ(errorOf(*out), ErrorCode::captureWindowNotFound);
}

TEST_F(EngineFixture, WindowPartlyOffTheScreensGivesItsPartOnThem)
{
    // Two screens side by side; the root spans both, and the server refuses anything outside it.
    displays.add(QRect(0, 0, 1000, 800));
    displays.add(QRect(1000, 0, 800, 800));
    grabber.root = QRect(0, 0, 1800, 800);
    // Frames are cut to the screens: x from -200 to 200 leaves 0 to 200, and 1700 to 2100 leaves
    // 1700 to 1800. Unlike an area, a window across both screens is not reduced to the larger part
    // but grabbed in one piece.
    const struct {
        const char* name;
        QRect frame;
        std::optional<QRect> grabbed;
    } cases[] = {
        {"inside", QRect(100, 100, 400, 300), QRect(100, 100, 400, 300)},
        {"half off the left", QRect(-200, 100, 400, 300), QRect(0, 100, 200, 300)},
        {"half off the right", QRect(1600, 100, 400, 300), QRect(1600, 100, 200, 300)},
        {"half off the top", QRect(100, -150, 400, 300), QRect(100, 0, 400, 150)},
        {"half off the bottom", QRect(100, 650, 400, 300), QRect(100, 650, 400, 150)},
        {"off a corner", QRect(1700, 700, 400, 300), QRect(1700, 700, 100, 100)},
        {"across both screens", QRect(800, 100, 400, 300), QRect(800, 100, 400, 300)},
        {"off every screen", QRect(2000, 100, 400, 300), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        windows.records = {{7, QStringLiteral("Report"), QStringLiteral("Notes"), c.frame}};
        std::optional<Expected<CapturedResult>> out;
        engine.captureWindow(7, false, [&](Expected<CapturedResult> r) { out = std::move(r); });
        ASSERT_TRUE(out);
        // A window that is in the list but has no part on a screen is reported like one that does
        // not exist.
        if (!c.grabbed) {
            EXPECT_EQ(errorOf(*out), ErrorCode::captureWindowNotFound);
            continue;
        }
        ASSERT_TRUE(*out) << "the window's part on the screens is captured";
        EXPECT_EQ((*out)->image.size(), c.grabbed->size());
        EXPECT_EQ(grabber.grabs.back().rect, *c.grabbed);
    }
    // With a compositor the window's own pixels come whole, wherever it is.
    windows.records = {{7, QStringLiteral("Report"), QStringLiteral("Notes"), QRect(-200, 100, 400, 300)}};
    // The image's pixels are left unset, which is fine because the size is what gets compared.
    windows.ownPixels[7] = QImage(400, 300, QImage::Format_RGB32);
    std::optional<Expected<CapturedResult>> out;
    engine.captureWindow(7, false, [&](Expected<CapturedResult> r) { out = std::move(r); });
    ASSERT_TRUE(out && *out);
    EXPECT_EQ((*out)->image.size(), QSize(400, 300));
}

TEST_F(EngineFixture, ListsWindowsOfAtLeast60By40PointsInGlobalPoints)
{
    displays.add(QRect(0, 0, 1000, 800), 2);
    windows.records = {
        {1, QStringLiteral("Wide"), QStringLiteral("App"), QRect(200, 200, 120, 80)},
        {2, QStringLiteral("Narrow"), QStringLiteral("App"), QRect(0, 0, 118, 400)}, // 59 points
        {3, QStringLiteral("Excluded"), QStringLiteral("App"), QRect(0, 0, 400, 400)},
        {4, QString(), QString(), QRect(0, 0, 400, 400)},
    };
    const std::vector<SelectableWindowInfo> list = engine.listSelectableWindows({3});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0],
              (SelectableWindowInfo{1, QStringLiteral("Wide"), QStringLiteral("App"), Rect(100, 100, 60, 40)}));
    EXPECT_EQ(list[1].appName, QStringLiteral("Window"));
}

TEST(WindowListRules, KeepsWhatAUserWouldPickFrontToBack)
{
    // A plain window that passes the rules; the test then spoils or varies one property at a time.
    // The class property holds two null-terminated strings, and the second one becomes the app
    // name. QByteArrayLiteral keeps the nulls inside the text.
    auto window = [](std::uint32_t id) {
        WindowCandidate c;
        c.id = id;
        c.geometry = QRect(100, 100, 300, 200);
        c.wmClass = QByteArrayLiteral("term\0Terminal\0");
        return c;
    };
    // Windows are pushed from the bottom of the stack to the top, and select() returns them the
    // other way round.
    std::vector<WindowCandidate> stack;
    stack.push_back(window(1));
    auto unmapped = window(2);
    unmapped.viewable = false;
    stack.push_back(unmapped);
    auto dock = window(3);
    dock.type = WindowCandidate::Type::other;
    stack.push_back(dock);
    auto minimised = window(4);
    minimised.hidden = true;
    stack.push_back(minimised);
    auto elsewhere = window(5);
    elsewhere.desktop = 1;
    stack.push_back(elsewhere);
    auto sticky = window(6);
    // This value marks a window that is on all desktops, so it passes whatever the current desktop
    // is.
    sticky.desktop = 0xFFFFFFFFu;
    sticky.type = WindowCandidate::Type::dialog;
    stack.push_back(sticky);
    auto framed = window(7);
    // The order is left, right, top, bottom. The left edge goes 100 - 2 + 10 = 108 and the top 100
    // - 20 + 10 = 90; the width is 300 + 4 - 20 = 284 and the height 200 + 22 - 20 = 202.
    framed.frameExtents = {2, 2, 20, 2};
    framed.gtkFrameExtents = {10, 10, 10, 10};
    // When both names are set this one is used, read as UTF-8.
    framed.netWmName = QByteArrayLiteral("Caf\xc3\xa9");
    framed.wmName = QByteArrayLiteral("ignored");
    stack.push_back(framed);
    auto popup = window(8);
    popup.overrideRedirect = true;
    stack.push_back(popup);

    const std::vector<WindowRecord> managed = WindowListRules::select(stack, true, 0, QSize(1, 1));
    ASSERT_EQ(managed.size(), 4u);
    EXPECT_EQ(managed[0].id, 8u) << "front first";
    EXPECT_EQ(managed[1].id, 7u);
    EXPECT_EQ(managed[1].title, QStringLiteral("Café"));
    EXPECT_EQ(managed[1].appName, QStringLiteral("Terminal"));
    // Grown by the frame (2, 2, 20, 2), shrunk by the shadow margin (10 on each side).
    EXPECT_EQ(managed[1].nativeFrame, QRect(108, 90, 300 - 16, 200 + 2));
    EXPECT_EQ(managed[2].id, 6u);
    EXPECT_EQ(managed[3].id, 1u);

    // Without a window manager the type, hidden and desktop properties no longer count, so 3, 4
    // and 5 come back. Window 2 stays out because it is not mapped, and the popup 8, first in the
    // managed list, now drops out.
    const std::vector<WindowRecord> bare = WindowListRules::select(stack, false, std::nullopt, QSize(1, 1));
    std::vector<std::uint32_t> ids;
    for (const auto& r : bare) {
        ids.push_back(r.id);
    }
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{7, 6, 5, 4, 3, 1})) << "without a window manager: mapped, not popups";
}

TEST(Displays, ConvertBetweenQtScreensAndGlobalPixels)
{
    FakeDisplaySource none;
    // With no screen at all there is still a usable area to place a panel in.
    EXPECT_EQ(Displays::panelArea(none.displays(), Point(5, 5)), Rect(0, 0, 1200, 800));

    // A 1x screen at the origin and a 2x one to its right whose top-left Qt keeps in device pixels.
    FakeDisplaySource two;
    two.add(QRect(0, 0, 1000, 800), 1, QRect(0, 30, 1000, 770));
    two.add(QRect(1000, 0, 960, 540), 2);
    const std::vector<DisplayInfo> d = two.displays();
    EXPECT_EQ(d[1].frame, Rect(1000, 0, 960, 540));
    EXPECT_EQ(d[0].visibleFrame, Rect(0, 30, 1000, 770)) << "a top panel shortens the visible frame from above";
    // The second screen starts at device x 1000 and has scale 2: x is 1000 + (1200 - 1000) / 2 =
    // 1100, y is 100 / 2 = 50, and the size is halved.
    EXPECT_EQ(Displays::nativeToGlobal(d, QRect(1200, 100, 400, 200)), Rect(1100, 50, 200, 100));
    EXPECT_EQ(Displays::nativeToGlobal(d, QRect(5000, 100, 40, 20)), Rect(5000, 100, 40, 20)) << "on no screen";
    // The whole-number geometry covers the rectangle: x 10.5 to 60 becomes 10 to 60, and y 60.25
    // to 99.45 becomes 60 to 100.
    EXPECT_EQ(Displays::windowGeometry(Rect(10.5, 60.25, 49.5, 39.2)), QRect(10, 60, 50, 40));
    EXPECT_EQ(Displays::panelArea(d, Point(1500, 300)), d[1].visibleFrame);
    // Without a pointer position the first screen is taken.
    EXPECT_EQ(Displays::panelArea(d, std::nullopt), d[0].visibleFrame);
}
