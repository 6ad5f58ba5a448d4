// Scrolling capture sessions on the manual clock: a fake stream showing a synthetic page that
// scrolls by fake wheel clicks, fake raw input and fake key grabs.
#include "Scrolling/ScrollingCaptureCoordinator.h"

#include "Capture/CaptureError.h"
#include "Localization/L10n.h"
#include "Scrolling/ScrollingCaptureError.h"
#include "Scrolling/ScrollingCapturePanels.h"
#include "Support/Error.h"

#include "Core/Capture/SyntheticPage.h"
#include "Support/FakeCapturePlatform.h"
#include "Support/FakeInputMonitor.h"
#include "Support/FakeKeyGrabber.h"
#include "Support/FakeRegionFrameStream.h"
#include "Support/FakeSyntheticScroller.h"
#include "Support/ManualScheduler.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWidget>
#include <QtTest/QTest>

#include <deque>

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;
using namespace std::chrono_literals;
using Mode = ScrollingHUDState::Mode;

namespace {

class FakePanels final : public ScrollingCapturePanels {
public:
    void show(const Rect& border, const Rect& hud, ScrollingHUDState&, Actions a, std::function<double()>) override
    {
        borderFrame = border;
        hudFrame = hud;
        actions = std::move(a);
        shown = true;
        ++shows;
    }
    void dismiss() override
    {
        shown = false;
        actions = {};
    }
    bool isShown() const override { return shown; }
    bool pointerOverHud() const override { return shown && hovered; }
    std::set<std::uint32_t> windowIDs() const override
    {
        return shown ? std::set<std::uint32_t>{701, 702} : std::set<std::uint32_t>{};
    }
    bool placesPanels() const override { return places; }
    bool hudExposed() const override { return shown && exposed; }
    void repaintHud() override { ++hudRepaints; }
    Rect borderFrame;
    Rect hudFrame;
    Actions actions;
    bool shown = false;
    bool hovered = false;
    int shows = 0;
    int hudRepaints = 0;
    bool places = true;
    // The compositor has mapped the heads-up panel.
    bool exposed = true;
};

// At (100, 100), 200 x 300, on a 1000 x 800 screen.
const Rect region(100, 100, 200, 300);
const QRect regionPixels(100, 100, 200, 300);
constexpr int pixelsPerClick = 40;
constexpr std::uint32_t cardID = 501;
constexpr std::uint32_t editorID = 502;

struct Session : ::testing::Test {
    FakeDisplaySource displays;
    FakeRegionFrameStream stream;
    FakeSyntheticScroller scroller;
    FakeInputMonitor input;
    FakeKeyGrabber keys;
    FakeEscapeKey escape;
    FakePanels panels;
    FakeWindowList windows;
    // Our own windows on screen: the last capture's card, where the stream shows it while shown.
    FakeOwnWindowHider ownWindows;
    std::optional<QRect> streamedCard;
    QList<std::uint32_t> activated;
    ManualScheduler scheduler;
    // Builds of the final image held back until the test runs them.
    double uiScale = 1.0;
    bool holdBuilds = false;
    std::vector<std::function<void()>> heldBuilds;
    std::unique_ptr<ScrollingCaptureCoordinator> coordinator;

    SyntheticPage page{200, 300, 0, 0};
    int maxOffset = 900;
    int userOffset = 0;
    // The window under the region ignores wheel clicks (a pager on a terminal's alternate
    // screen): only the user's own scrolling moves it.
    bool wheelDeaf = false;
    // Where the compositor put the heads-up panel, in the region's pixels, once it shows.
    std::optional<QRect> landedPanel;
    // The compositor sends no frame from the panel's exposure until the panel's next buffer.
    bool castWaitsForPanelBuffer = false;
    QStringList story;
    std::optional<CapturedResult> result;
    std::optional<Error> error;

    Session()
    {
        displays.add(QRect(0, 0, 1000, 800));
        coordinator = std::make_unique<ScrollingCaptureCoordinator>(
            ScrollingCaptureCoordinator::Services{
                displays, stream, scroller, input, keys, escape, panels, [this] { return uiScale; },
                [this](std::function<std::optional<QImage>()> build, std::function<void(std::optional<QImage>)> done) {
                    auto job = [build, done] { done(build()); };
                    if (holdBuilds)
                        heldBuilds.push_back(job);
                    else
                        job();
                },
                &windows, [this](std::uint32_t id) { activated.append(id); }, &ownWindows},
            scheduler);
    }

    void start(const Rect& rect = region, const std::set<std::uint32_t>& excluded = {})
    {
        coordinator->start(
            rect, excluded,
            [this](CapturedResult r) {
                story << "complete";
                result = std::move(r);
            },
            [this] { story << "cancel"; },
            [this](const Error& e) {
                story << "error";
                error = e;
            });
    }

    // A loaded program draws each step in two frames: its first click at once, the others this long
    // after the clicks.
    std::optional<std::chrono::milliseconds> lateRestOfStep;
    int clicksDrawn = 0;
    int clicksSeen = 0;
    std::chrono::milliseconds clicksSeenAt{};

    // Where the page stands: moved by our clicks and by the user's own scrolling.
    int offset() const
    {
        const int clicks = wheelDeaf ? 0 : scroller.clicks;
        int scrolled = clicks * pixelsPerClick;
        if (lateRestOfStep && scheduler.now() - clicksSeenAt < *lateRestOfStep)
            scrolled = std::min(clicks, clicksDrawn + 1) * pixelsPerClick;
        return std::min(maxOffset, userOffset + scrolled);
    }

    // The page as streamed, with the panel over it where it landed.
    QImage streamed() const
    {
        QImage frame = page.frame(offset());
        if (streamedCard && ownWindows.shown.contains(cardID))
            QPainter(&frame).fillRect(*streamedCard, QColor(250, 240, 245));
        if (landedPanel && panels.hudExposed())
            QPainter(&frame).fillRect(*landedPanel, QColor(40, 44, 52));
        return frame;
    }

    // The stream grabs a frame every 50 ms while the clock runs.
    void run(std::chrono::milliseconds duration)
    {
        for (auto t = 0ms; t < duration; t += 10ms) {
            if (scroller.clicks != clicksSeen) {
                // The clicks of one step come a few milliseconds apart.
                if (scheduler.now() - clicksSeenAt > 100ms)
                    clicksDrawn = clicksSeen;
                clicksSeen = scroller.clicks;
                clicksSeenAt = scheduler.now();
            }
            const bool castHeld = castWaitsForPanelBuffer && panels.hudExposed() && panels.hudRepaints == 0;
            if (scheduler.now().count() % 50 == 0 && !castHeld)
                stream.deliver(streamed());
            scheduler.advance(10ms);
        }
    }
    bool runUntilReport(std::chrono::milliseconds limit)
    {
        for (auto t = 0ms; t < limit && story.isEmpty(); t += 100ms)
            run(100ms);
        return !story.isEmpty();
    }

    void expectIdle() const
    {
        EXPECT_FALSE(coordinator->isActive());
        EXPECT_FALSE(stream.isRunning());
        EXPECT_FALSE(panels.shown);
        EXPECT_FALSE(input.running);
        EXPECT_FALSE(escape.isHeld());
        EXPECT_TRUE(keys.grabbed().empty());
        EXPECT_TRUE(coordinator->activeWindowIDs().empty());
    }
};

} // namespace

TEST_F(Session, RegionChecksReportOnceFromTheMainLoopAndShowNothing)
{
    displays.add(QRect(1000, 0, 800, 800));
    const struct Row {
        const char* what;
        Rect rect;
        std::optional<ErrorCode> error;
    } rows[] = {
        {"39 wide", Rect(100, 200, 39, 500), ErrorCode::captureInvalidSelection},
        {"79 high", Rect(100, 621, 300, 79), ErrorCode::captureInvalidSelection},
        {"mostly off screen", Rect(-400, 200, 430, 500), ErrorCode::captureInvalidSelection},
        {"on the left screen, its right part too thin", Rect(970, 400, 30 + 20, 300),
         ErrorCode::captureInvalidSelection},
    };
    for (const Row& row : rows) {
        story.clear();
        start(row.rect);
        EXPECT_TRUE(story.isEmpty()) << row.what << ": not from inside start";
        scheduler.runAll();
        ASSERT_EQ(story, QStringList{"error"}) << row.what;
        EXPECT_EQ(error->code(), row.error) << row.what;
        EXPECT_EQ(panels.shows, 0) << row.what;
        EXPECT_EQ(stream.starts, 0) << row.what;
        expectIdle();
    }

    // A region straddling both screens is captured on the one holding more of it, clipped to it.
    story.clear();
    start(Rect(900, 400, 400, 300));
    scheduler.advance(0ms);
    EXPECT_TRUE(story.isEmpty());
    EXPECT_EQ(stream.rect, QRect(1000, 400, 300, 300));
}

TEST_F(Session, AFullScreenRegionHasThePanelOverItsEdgeAndNoneOfItsRowsInTheImage)
{
    // The panel shows where it was placed, over the bottom of the region, and the stream sees it.
    displays.geometries.front() = {QRect(0, 0, 600, 500), 1, QRect(0, 0, 600, 500)};
    page = SyntheticPage(600, 500, 0, 0);
    maxOffset = 400;
    for (const bool places : {true, false}) {
        SCOPED_TRACE(places ? "placed by us" : "placed by the compositor where asked");
        story.clear();
        scroller.clicks = 0;
        scroller.moves.clear();
        panels.places = places;
        start(Rect(0, 0, 600, 500));
        scheduler.advance(0ms);
        ASSERT_TRUE(story.isEmpty()) << story.join(' ').toStdString();
        EXPECT_EQ(panels.hudFrame.maxY(), 500 - 14) << "against the screen's bottom";
        landedPanel = panels.hudFrame.toQt().toRect();
        // The rows above the panel and the few its shadow reaches.
        const int keptRows = landedPanel->top() - 4;
        for (int i = 0; i < 300 && story.isEmpty(); ++i)
            run(100ms);
        ASSERT_EQ(story, QStringList{"complete"});
        ASSERT_FALSE(scroller.moves.isEmpty());
        EXPECT_EQ(scroller.moves.front(), QRect(0, 0, 600, keptRows).center()) << "wheel clicks land beside the panel";
        EXPECT_EQ(firstDifferingRow(result->image, SyntheticPage(600, keptRows, 0, 0).stitched(0, maxOffset)), -1);
        expectIdle();
    }
}

TEST_F(Session, NoRoomForThePanelEvenOverTheRegionsEdgeWarnsBeforeAnythingShows)
{
    displays.geometries.front() = {QRect(0, 0, 1000, 400), 1, QRect(0, 0, 1000, 400)};
    start(Rect(0, 0, 1000, 400));
    scheduler.runAll();
    ASSERT_EQ(story, QStringList{"error"});
    EXPECT_TRUE(error->is(ErrorCode::scrollingNoRoomForPanel));
    EXPECT_FALSE(error->message.isEmpty());
    EXPECT_EQ(panels.shows, 0);
    expectIdle();
}

TEST_F(Session, ThePanelIsPlacedAtTheSizeItsViewTakesAtTheInterfaceScale)
{
    // 305 wide at scale 1.5: beside a region ending 280 before the screen's edge it no longer
    // fits on the right, so it goes to the left rather than over the region.
    uiScale = 1.5;
    start(Rect(420, 100, 300, 300));
    EXPECT_EQ(panels.hudFrame.width(), 305);
    EXPECT_EQ(panels.hudFrame.maxX(), 420 - 14);
    EXPECT_FALSE(panels.hudFrame.intersects(panels.borderFrame));
}

TEST_F(Session, AutoCaptureScrollsUnderThePointerToTheBottomAndGivesThePage)
{
    EXPECT_TRUE(coordinator->activeWindowIDs().empty());
    start();
    EXPECT_EQ(panels.borderFrame, Rect(96, 96, 208, 308));
    EXPECT_FALSE(panels.hudFrame.intersects(panels.borderFrame)) << "the panel is never streamed";
    EXPECT_EQ(coordinator->activeWindowIDs(), (std::set<std::uint32_t>{701, 702}));
    EXPECT_EQ(coordinator->hudState().mode(), Mode::autoScrolling);
    EXPECT_EQ(coordinator->hudState().pixelHeight(), 300);
    // The pointer is elsewhere: the finishing keys are still the user's to type.
    EXPECT_TRUE(keys.grabbed().empty());
    EXPECT_TRUE(escape.isHeld());
    EXPECT_TRUE(input.running);

    run(0ms);
    scheduler.advance(0ms);
    EXPECT_EQ(stream.rect, regionPixels);
    // Once the pointer is over the region they are held, so they never reach the program there.
    run(400ms);
    EXPECT_EQ(keys.grabbed(),
              (FakeKeyGrabber::Combinations{QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_Space),
                                            QKeyCombination(Qt::Key_Enter)}));
    bool sawBottom = false;
    for (int i = 0; i < 300 && story.isEmpty(); ++i) {
        run(100ms);
        sawBottom =
            sawBottom || coordinator->hudState().statusText() == QStringLiteral("Reached the bottom — finishing…");
    }
    ASSERT_EQ(story, QStringList{"complete"});
    EXPECT_TRUE(sawBottom);
    ASSERT_FALSE(scroller.moves.isEmpty());
    EXPECT_EQ(scroller.moves.front(), regionPixels.center()) << "wheel clicks land where the pointer is";
    EXPECT_EQ(firstDifferingRow(result->image, page.stitched(0, maxOffset)), -1);
    EXPECT_EQ(result->scaleFactor, 1);
    EXPECT_EQ(result->suggestedTitle, QStringLiteral("Scrolling Capture"));
    EXPECT_GT(scroller.clicks, maxOffset / pixelsPerClick) << "steps grow once a click's distance is known";
    expectIdle();
}

TEST_F(Session, AStreamThatShowsEachStepLateNeitherLosesNorRepeatsRows)
{
    // A screen cast whose frames show the page as it stood a while ago: a step's first frame
    // shows only part of its clicks, which must not make the next steps longer than the region.
    maxOffset = 2400;
    for (const auto lag : {150ms, 250ms}) {
        SCOPED_TRACE(lag.count());
        story.clear();
        scroller.clicks = 0;
        start();
        std::deque<int> offsets;
        const auto lagTicks = std::size_t(lag / 10ms);
        for (int tick = 0; tick < 60000 && story.isEmpty(); ++tick) {
            offsets.push_back(offset());
            if (offsets.size() > lagTicks + 1)
                offsets.pop_front();
            if (scheduler.now().count() % 50 == 0)
                stream.deliver(page.frame(offsets.front()));
            scheduler.advance(10ms);
        }
        ASSERT_EQ(story, QStringList{"complete"});
        EXPECT_EQ(firstDifferingRow(result->image, page.stitched(0, maxOffset)), -1)
            << result->image.height() << " rows of " << 300 + maxOffset;
        expectIdle();
    }
}

// The page ends 20 px into a step of four clicks: that step tells of 5 px a click, and the steps
// that then find the bottom must not each send eight times the clicks a step needs (each click
// takes its time on the desktop).
TEST_F(Session, AStepThePagesEndCutShortKeepsTheStepsThatFindTheBottomShort)
{
    maxOffset = 700;
    int clicksAtBottom = -1;
    start();
    for (int i = 0; i < 300 && story.isEmpty(); ++i) {
        run(100ms);
        if (clicksAtBottom < 0 && offset() == maxOffset)
            clicksAtBottom = scroller.clicks;
    }
    ASSERT_EQ(story, QStringList{"complete"});
    EXPECT_EQ(firstDifferingRow(result->image, page.stitched(0, maxOffset)), -1);
    // The rest of the cut step, then at most three steps of 165 px at no less than half of the
    // 40 px a click was known to scroll.
    EXPECT_LE(scroller.clicks - clicksAtBottom, 3 + 3 * (165 / 20)) << "clicks after the page's end";
}

TEST_F(Session, AStreamThatStopsByItselfEndsTheCaptureWithWhatWasStitched)
{
    for (const bool autoMode : {true, false}) {
        story.clear();
        scroller.available = autoMode;
        userOffset = 0;
        scroller.clicks = 0;
        start();
        run(1500ms);
        if (!autoMode) {
            userOffset = 120;
            run(200ms);
        }
        ASSERT_TRUE(story.isEmpty());
        const int stitched = coordinator->hudState().pixelHeight();
        ASSERT_GT(stitched, 300);
        stream.failWith(Error(ErrorCode::regionStreamGrabFailed, QStringLiteral("the server refused the grab")));
        run(200ms);
        ASSERT_EQ(story, QStringList{"complete"}) << autoMode;
        EXPECT_EQ(result->image.height(), stitched);
        EXPECT_EQ(firstDifferingRow(result->image, page.stitched(0, stitched - 300)), -1);
        expectIdle();
        run(2000ms);
        EXPECT_EQ(story, QStringList{"complete"}) << "one report per start";
    }

    // Before a single frame came there is nothing to keep: the error stays.
    story.clear();
    start();
    scheduler.advance(0ms);
    stream.failWith(Error(ErrorCode::regionStreamGrabFailed, QStringLiteral("the server refused the grab")));
    scheduler.advance(100ms);
    ASSERT_EQ(story, QStringList{"error"});
    EXPECT_TRUE(error->is(ErrorCode::scrollingStreamFailed));
    expectIdle();
}

TEST_F(Session, OurWindowsOverTheRegionAreHiddenWhileItIsStreamedAndComeBackAtItsEnd)
{
    // Where the platform cannot say where our windows stand (Wayland), the compositor may have
    // put the last capture's card over the region.
    streamedCard = QRect(20, 120, 80, 60);
    for (const bool finished : {true, false}) {
        story.clear();
        scroller.clicks = 0;
        ownWindows.shown = {cardID, editorID};
        start(region, {cardID, editorID});
        EXPECT_TRUE(ownWindows.shown.empty());
        if (finished) {
            ASSERT_TRUE(runUntilReport(30s));
            ASSERT_EQ(story, QStringList{"complete"});
            EXPECT_EQ(firstDifferingRow(result->image, page.stitched(0, maxOffset)), -1) << "the card is stitched in";
        } else {
            run(1s);
            coordinator->cancel();
            EXPECT_EQ(story, QStringList{"cancel"});
        }
        EXPECT_EQ(ownWindows.shown, (std::set<std::uint32_t>{cardID, editorID})) << finished;
        expectIdle();
    }
}

TEST_F(Session, AStreamThatCannotStartIsAnError)
{
    stream.startError = Error(ErrorCode::regionStreamRegionOffScreen, QStringLiteral("off screen"));
    start();
    scheduler.advance(0ms);
    ASSERT_EQ(story, QStringList{"error"});
    EXPECT_TRUE(error->is(ErrorCode::scrollingStreamFailed));
    expectIdle();
}

TEST_F(Session, TheUsersOwnWheelSwitchesAutoToManualAndItsScrollingIsStitched)
{
    start();
    run(1500ms);
    ASSERT_GT(scroller.clicks, 0);
    // A wheel over another window scrolls that window only.
    const std::optional<QPoint> inRegion = scroller.pointer;
    scroller.pointer = QPoint(700, 700);
    input.userWheel(InputMonitor::Wheel::down);
    EXPECT_EQ(coordinator->hudState().mode(), Mode::autoScrolling);
    scroller.pointer = inRegion;
    input.userWheel(InputMonitor::Wheel::down);
    EXPECT_EQ(coordinator->hudState().mode(), Mode::manualScrolling);
    EXPECT_EQ(coordinator->hudState().statusText(),
              QStringLiteral("Scroll down manually with the mouse wheel or touchpad"));
    const int clicks = scroller.clicks;
    const int heightBefore = coordinator->hudState().pixelHeight();
    for (int i = 0; i < 10; ++i) {
        userOffset += 30;
        run(100ms);
    }
    EXPECT_EQ(scroller.clicks, clicks) << "auto-scrolling stopped";
    EXPECT_EQ(coordinator->hudState().pixelHeight(), heightBefore + 300);
    run(5000ms);
    EXPECT_TRUE(story.isEmpty()) << "manual mode never finishes by itself";
    keys.press(Qt::Key_Space);
    EXPECT_EQ(story, QStringList{"complete"});
    EXPECT_EQ(firstDifferingRow(result->image, page.stitched(0, offset())), -1);
}

TEST_F(Session, AWindowThatIgnoresTheWheelTurnsManualInsteadOfReachingTheBottom)
{
    wheelDeaf = true;
    start();
    for (int i = 0; i < 40 && coordinator->hudState().mode() == Mode::autoScrolling; ++i)
        run(100ms);
    ASSERT_EQ(coordinator->hudState().mode(), Mode::manualScrolling);
    EXPECT_EQ(coordinator->hudState().statusText(),
              QStringLiteral("This window ignores the wheel: scroll it yourself"));
    EXPECT_TRUE(story.isEmpty()) << "no false bottom";
    EXPECT_TRUE(panels.shown);
    const int clicks = scroller.clicks;
    EXPECT_GT(clicks, 0);

    // Auto again tries the wheel once more and comes back to manual the same way.
    panels.actions.onTogglePause();
    ASSERT_EQ(coordinator->hudState().mode(), Mode::autoScrolling);
    for (int i = 0; i < 40 && coordinator->hudState().mode() == Mode::autoScrolling; ++i)
        run(100ms);
    ASSERT_EQ(coordinator->hudState().mode(), Mode::manualScrolling);
    EXPECT_GT(scroller.clicks, clicks);
    EXPECT_TRUE(story.isEmpty());

    // The user pages on by keys, half a view at a time; nothing ends the capture but the user.
    for (int i = 0; i < 4; ++i) {
        userOffset += 150;
        run(300ms);
    }
    EXPECT_EQ(coordinator->hudState().pixelHeight(), 300 + 600);
    run(10s);
    EXPECT_TRUE(story.isEmpty());
    keys.press(Qt::Key_Space);
    ASSERT_EQ(story, QStringList{"complete"});
    EXPECT_EQ(firstDifferingRow(result->image, page.stitched(0, 600)), -1);
}

TEST_F(Session, APanelTheCompositorPlacedOverTheRegionIsKeptOutOfTheImage)
{
    // Where the panel lands (a compositor's choice) it covers rows of the region, or none.
    const struct Row {
        const char* what;
        std::optional<QRect> landed;
        int firstRow;
        int lastRow;
        // How long a loaded compositor takes to map the panel, and then its screen cast to show it.
        std::chrono::milliseconds mappedAfter = 0ms;
        std::chrono::milliseconds castAfter = 0ms;
        bool castWaitsForBuffer = false;
    } rows[] = {
        {"at the top-left", QRect(0, 0, 120, 50), 53, 300 + 900},
        {"at the bottom, across", QRect(0, 230, 200, 70), 0, 300 + 900 - 73},
        {"over the top half: shorter steps", QRect(0, 0, 200, 160), 163, 300 + 900},
        {"beside the region", std::nullopt, 0, 300 + 900},
        {"at the top-left, mapped 3 s late", QRect(0, 0, 120, 50), 53, 300 + 900, 3000ms},
        {"beside the region, mapped 3 s late", std::nullopt, 0, 300 + 900, 3000ms},
        {"at the top-left, in the screen cast 2 s after it was mapped", QRect(0, 0, 120, 50), 53, 300 + 900, 0ms,
         2000ms},
        {"at the top-left, cast only once drawn again after it was exposed", QRect(0, 0, 120, 50), 53, 300 + 900, 0ms,
         0ms, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        story.clear();
        result.reset();
        scroller.clicks = 0;
        panels.places = false;
        panels.exposed = row.mappedAfter == 0ms;
        panels.hudRepaints = 0;
        castWaitsForPanelBuffer = row.castWaitsForBuffer;
        landedPanel = row.castAfter == 0ms ? row.landed : std::nullopt;
        start();
        EXPECT_FALSE(panels.shown) << "shown once a frame without it came";
        run(100ms);
        EXPECT_TRUE(panels.shown);
        if (!panels.exposed) {
            run(row.mappedAfter);
            EXPECT_EQ(scroller.clicks, 0) << "scrolled before the panel was mapped";
            panels.exposed = true;
        }
        if (row.castAfter > 0ms) {
            run(row.castAfter);
            EXPECT_EQ(scroller.clicks, 0) << "scrolled before the panel showed in the frames";
            landedPanel = row.landed;
        }
        for (int i = 0; i < 300 && story.isEmpty(); ++i)
            run(100ms);
        ASSERT_EQ(story, QStringList{"complete"});
        const QImage page = this->page.stitched(0, maxOffset);
        EXPECT_EQ(firstDifferingRow(result->image, page.copy(0, row.firstRow, 200, row.lastRow - row.firstRow)), -1);
        expectIdle();
    }
}

TEST_F(Session, OnlyThePointerRestingOverThePanelPausesAutoScrolling)
{
    start();
    run(1500ms);
    ASSERT_GT(scroller.clicks, 0);
    // Taken elsewhere, the pointer is put back in the region for the next step.
    scroller.pointer = QPoint(700, 700);
    int clicks = scroller.clicks;
    run(1000ms);
    EXPECT_GT(scroller.clicks, clicks);
    EXPECT_TRUE(regionPixels.contains(*scroller.pointer));

    // Over the panel nothing is scrolled, and waiting there is no stall.
    const QPoint overPanel(int(panels.hudFrame.midX()), int(panels.hudFrame.midY()));
    scroller.pointer = overPanel;
    run(300ms);
    clicks = scroller.clicks;
    run(5000ms);
    EXPECT_EQ(scroller.clicks, clicks);
    EXPECT_EQ(scroller.pointer, overPanel) << "left where the user put it";
    EXPECT_TRUE(story.isEmpty());
    EXPECT_EQ(keys.grabbed().size(), 3u) << "Return and Space still finish from the panel";
    scroller.pointer = QPoint(700, 700);
    run(200ms);
    EXPECT_GT(scroller.clicks, clicks);
}

TEST_F(Session, TheWindowUnderTheRegionIsBroughtForwardAndItsClosingEndsTheCapture)
{
    windows.records = {{31, QStringLiteral("Other"), QStringLiteral("other"), QRect(600, 0, 400, 400)},
                       {42, QStringLiteral("Pager"), QStringLiteral("xterm"), QRect(50, 50, 400, 500)},
                       {53, QStringLiteral("Behind"), QStringLiteral("other"), QRect(0, 0, 1000, 800)}};
    start();
    run(1500ms);
    EXPECT_EQ(activated, QList<std::uint32_t>{42});
    ASSERT_TRUE(story.isEmpty());
    const int stitched = coordinator->hudState().pixelHeight();
    windows.records.erase(windows.records.begin() + 1);
    run(600ms);
    ASSERT_EQ(story, QStringList{"complete"});
    EXPECT_GE(result->image.height(), stitched);
    EXPECT_EQ(firstDifferingRow(result->image, page.stitched(0, result->image.height() - 300)), -1);
    expectIdle();
}

TEST_F(Session, PauseStopsClicksAndStitchesTheUsersScrollingAutoResumes)
{
    start();
    run(1500ms);
    panels.actions.onTogglePause();
    EXPECT_EQ(coordinator->hudState().mode(), Mode::paused);
    EXPECT_EQ(coordinator->hudState().statusText(), QStringLiteral("Paused — scroll manually or click Done"));
    const int clicks = scroller.clicks;
    const int height = coordinator->hudState().pixelHeight();
    userOffset += 50;
    run(3000ms);
    EXPECT_EQ(scroller.clicks, clicks);
    EXPECT_EQ(coordinator->hudState().pixelHeight(), height + 50);
    EXPECT_TRUE(story.isEmpty());
    input.userWheel(InputMonitor::Wheel::down);
    EXPECT_EQ(coordinator->hudState().mode(), Mode::paused) << "a user scroll only leaves auto mode";

    panels.actions.onTogglePause();
    EXPECT_EQ(coordinator->hudState().mode(), Mode::autoScrolling);
    ASSERT_TRUE(runUntilReport(30s));
    EXPECT_EQ(story, QStringList{"complete"});
    EXPECT_EQ(firstDifferingRow(result->image, page.stitched(0, maxOffset)), -1);
}

TEST_F(Session, KeysFinishOrCancelOnceWhetherGrabbedOrSeenAsRawInput)
{
    const struct Row {
        const char* what;
        std::function<void(Session&)> press;
        const char* outcome;
    } rows[] = {
        {"grabbed Return", [](Session& s) { s.keys.press(Qt::Key_Return); }, "complete"},
        {"grabbed Space, also seen raw",
         [](Session& s) {
             s.keys.press(Qt::Key_Space);
             s.input.userKey(Qt::Key_Space);
         },
         "complete"},
        {"keypad Enter seen raw", [](Session& s) { s.input.userKey(Qt::Key_Enter); }, "complete"},
        {"Done, then Return",
         [](Session& s) {
             s.panels.actions.onDone();
             s.keys.press(Qt::Key_Return);
         },
         "complete"},
        {"temporary Escape, also seen raw",
         [](Session& s) {
             s.escape.press();
             s.input.userKey(Qt::Key_Escape);
         },
         "cancel"},
        {"Cancel button", [](Session& s) { s.panels.actions.onCancel(); }, "cancel"},
        {"Space and Return typed elsewhere, then Escape",
         [](Session& s) {
             s.panels.actions.onTogglePause();
             s.scroller.pointer = QPoint(700, 700);
             s.run(100ms);
             EXPECT_FALSE(s.keys.press(Qt::Key_Space)) << "not grabbed";
             s.input.userKey(Qt::Key_Space);
             s.input.userKey(Qt::Key_Return);
             s.run(500ms);
             EXPECT_TRUE(s.story.isEmpty());
             s.input.userKey(Qt::Key_Escape);
         },
         "cancel"},
    };
    for (const Row& row : rows) {
        story.clear();
        start();
        run(1500ms);
        scroller.pointer = regionPixels.center();
        row.press(*this);
        run(1000ms);
        EXPECT_EQ(story, QStringList{row.outcome}) << row.what;
        expectIdle();
    }
}

TEST_F(Session, FinishedBeforeAnyFrameIsACropFailure)
{
    start();
    scheduler.advance(0ms);
    coordinator->finish();
    ASSERT_EQ(story, QStringList{"error"});
    EXPECT_TRUE(error->is(ErrorCode::captureCropFailed));
    expectIdle();
}

TEST_F(Session, NothingOfAnEndedSessionActsLater)
{
    // A set-up still due when the session is cancelled does nothing.
    start();
    coordinator->cancel();
    EXPECT_EQ(story, QStringList{"cancel"});
    run(2000ms);
    EXPECT_EQ(stream.starts, 0);
    EXPECT_EQ(scroller.clicks, 0);

    // A newer start replaces a running one silently; the old one's steps and frames do nothing.
    story.clear();
    start();
    run(1500ms);
    start(Rect(100, 200, 200, 200));
    stream.deliver(page.frame(offset()));
    scheduler.advance(0ms);
    EXPECT_EQ(stream.starts, 2);
    EXPECT_EQ(coordinator->hudState().pixelHeight(), 200) << "the stale frame was never stitched";
    EXPECT_TRUE(story.isEmpty());
    coordinator->cancel();
    EXPECT_EQ(story, QStringList{"cancel"});
    run(3000ms);
    EXPECT_EQ(story, QStringList{"cancel"});
    coordinator->cancel();
    EXPECT_EQ(story, QStringList{"cancel"}) << "an idle cancel reports nothing";
}

TEST_F(Session, ACancelOrStartWhileTheImageIsBuiltLeavesOneReport)
{
    holdBuilds = true;
    start();
    run(2000ms);
    coordinator->finish();
    ASSERT_EQ(heldBuilds.size(), 1u);
    EXPECT_FALSE(coordinator->isActive());
    coordinator->cancel();
    heldBuilds.front()();
    EXPECT_EQ(story, QStringList{"cancel"});

    story.clear();
    heldBuilds.clear();
    start();
    run(2000ms);
    coordinator->finish();
    start();
    heldBuilds.front()();
    EXPECT_TRUE(story.isEmpty()) << "a replaced capture reports nothing";
    coordinator->cancel();
    EXPECT_EQ(story, QStringList{"cancel"});
}

TEST_F(Session, WithoutSyntheticInputTheCaptureIsManualAndAutoStaysOff)
{
    scroller.available = false;
    start();
    EXPECT_EQ(coordinator->hudState().mode(), Mode::manualScrolling);
    EXPECT_FALSE(coordinator->hudState().hasAccessibility());
    panels.actions.onEnableAutoScroll();
    EXPECT_EQ(coordinator->hudState().mode(), Mode::manualScrolling);
    run(200ms);
    for (int i = 0; i < 5; ++i) {
        userOffset += 60;
        run(100ms);
    }
    EXPECT_EQ(scroller.clicks, 0);
    panels.actions.onDone();
    ASSERT_EQ(story, QStringList{"complete"});
    EXPECT_EQ(firstDifferingRow(result->image, page.stitched(0, 300)), -1);
}

// Wayland: no monitor of the user's input and no pointer position to read.
struct FramesOnlySession : Session {
    FramesOnlySession()
    {
        input.startError = Error(ErrorCode::scrollInputUnsupported, QStringLiteral("not on Wayland"));
        scroller.pointerReadable = false;
    }
};

TEST_F(FramesOnlySession, AutoCaptureStillScrollsToTheBottomAndGivesThePage)
{
    start();
    ASSERT_TRUE(runUntilReport(60s));
    ASSERT_EQ(story, QStringList{"complete"});
    EXPECT_EQ(firstDifferingRow(result->image, page.stitched(0, maxOffset)), -1);
    // Into the region before every click, beside it between steps, so that a pointer the
    // compositor draws into its pictures is never stitched; the heads-up panel takes the right
    // side, so the pointer rests on the left, where it pauses nothing.
    ASSERT_GT(scroller.moves.size(), 2 * 3);
    EXPECT_GE(scroller.moves.count(regionPixels.center()), scroller.clicks);
    EXPECT_EQ(scroller.moves.back(), QPoint(regionPixels.left() - 48, regionPixels.center().y()));
}

TEST_F(FramesOnlySession, TheUsersScrollingSeenInTheFramesSwitchesAutoToManual)
{
    start();
    run(1500ms);
    ASSERT_GT(scroller.clicks, 0);
    ASSERT_EQ(coordinator->hudState().mode(), Mode::autoScrolling);
    // The user scrolls the page on: a frame taken once our step has settled shows it.
    for (int i = 0; i < 10 && coordinator->hudState().mode() == Mode::autoScrolling; ++i) {
        userOffset += 30;
        run(100ms);
    }
    ASSERT_EQ(coordinator->hudState().mode(), Mode::manualScrolling);
    EXPECT_EQ(coordinator->hudState().statusText(),
              QStringLiteral("Scroll down manually with the mouse wheel or touchpad"));
    const int clicks = scroller.clicks;
    for (int i = 0; i < 5; ++i) {
        userOffset += 40;
        run(100ms);
    }
    run(3000ms);
    EXPECT_EQ(scroller.clicks, clicks) << "auto-scrolling stopped";
    EXPECT_TRUE(story.isEmpty()) << "manual mode never finishes by itself";
    panels.actions.onDone();
    run(100ms);
    ASSERT_EQ(story, QStringList{"complete"});
    EXPECT_EQ(firstDifferingRow(result->image, page.stitched(0, offset())), -1);
}

// Under load the rest of a step shows after our step settled, as the user's scrolling would: the
// page standing still at a second look keeps it ours.
TEST_F(FramesOnlySession, AStepDrawnInTwoFramesStaysAutomaticToTheBottom)
{
    lateRestOfStep = 520ms;
    start();
    ASSERT_TRUE(runUntilReport(60s));
    ASSERT_EQ(story, QStringList{"complete"}) << "never manual: " << coordinator->hudState().statusText().toStdString();
    EXPECT_EQ(firstDifferingRow(result->image, page.stitched(0, maxOffset)), -1);
}

TEST_F(FramesOnlySession, ThePanelsOwnHoverPausesAutoScrolling)
{
    start();
    run(1500ms);
    panels.hovered = true;
    run(300ms);
    const int clicks = scroller.clicks;
    run(5000ms);
    EXPECT_EQ(scroller.clicks, clicks);
    EXPECT_TRUE(story.isEmpty()) << "waiting over the panel is no stall";
    panels.hovered = false;
    run(300ms);
    EXPECT_GT(scroller.clicks, clicks);
}

TEST_F(FramesOnlySession, KeysActOnlyInAWindowOfOursAndNeverReachIt)
{
    // A window of ours with the focus: Return, Space, keypad Enter finish, Escape cancels; other
    // keys pass. Elsewhere nothing can see them, and nothing grabs them.
    struct KeyLog : QWidget {
        QList<int> keys;
        void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
    };
    const struct Row {
        Qt::Key key;
        const char* outcome;
    } rows[] = {{Qt::Key_Return, "complete"},
                {Qt::Key_Space, "complete"},
                {Qt::Key_Enter, "complete"},
                {Qt::Key_Escape, "cancel"}};
    for (const Row& row : rows) {
        KeyLog window;
        story.clear();
        start();
        run(1500ms);
        EXPECT_TRUE(keys.grabbed().empty()) << "the pointer's place is unknown: nothing is grabbed";
        QTest::keyClick(&window, Qt::Key_A);
        QTest::keyClick(&window, row.key);
        QTest::keyClick(&window, row.key);
        run(1000ms);
        EXPECT_EQ(story, QStringList{row.outcome}) << row.key;
        EXPECT_EQ(window.keys, (QList<int>{Qt::Key_A, row.key}))
            << "taken while the capture ran, then the window's again";
        expectIdle();
    }
}

TEST_F(Session, TheDesktopsConsentComesBeforeThePanelAndARefusalSaysWhatWasRefused)
{
    stream.holdPreparation = true;
    start();
    scheduler.advance(100ms);
    EXPECT_EQ(stream.preparations, 1);
    EXPECT_FALSE(panels.shown) << "nothing shows while the desktop asks";
    EXPECT_EQ(stream.starts, 0);
    EXPECT_TRUE(story.isEmpty());

    // Screen shared, pointer control not: the panel opens in manual mode and says why.
    scroller.available = false;
    scroller.why = SyntheticScroller::Absence::refused;
    std::exchange(stream.pendingPreparation, nullptr)({});
    EXPECT_TRUE(panels.shown);
    EXPECT_EQ(coordinator->hudState().mode(), Mode::manualScrolling);
    EXPECT_EQ(coordinator->hudState().statusText(), L10n::t(L10nKey::scrollHudRemoteControlRefused));
    panels.actions.onEnableAutoScroll();
    EXPECT_EQ(coordinator->hudState().statusText(), L10n::t(L10nKey::scrollHudRemoteControlRefused));
    coordinator->cancel();
    story.clear();

    // The screen refused: an error that names it, and nothing ever showed.
    const int shows = panels.shows;
    start();
    std::exchange(stream.pendingPreparation,
                  nullptr)(Error(ErrorCode::regionStreamRefused, QStringLiteral("the request was refused")));
    scheduler.advance(0ms);
    ASSERT_EQ(story, QStringList{"error"});
    EXPECT_TRUE(error->is(ErrorCode::scrollingScreenSharingRefused));
    EXPECT_EQ(error->message, L10n::t(L10nKey::scrollScreenSharingRefused));
    EXPECT_EQ(panels.shows, shows);
    expectIdle();

    // Any other failure of the portal is a stream that could not start.
    story.clear();
    start();
    std::exchange(stream.pendingPreparation,
                  nullptr)(Error(ErrorCode::regionStreamPortalFailed, QStringLiteral("no answer")));
    scheduler.advance(0ms);
    ASSERT_EQ(story, QStringList{"error"});
    EXPECT_TRUE(error->is(ErrorCode::scrollingStreamFailed));
}

TEST_F(Session, AConsentAnsweredAfterACancelOrANewerStartIsDropped)
{
    stream.holdPreparation = true;
    start();
    auto first = std::exchange(stream.pendingPreparation, nullptr);
    coordinator->cancel();
    first({});
    scheduler.advance(100ms);
    EXPECT_FALSE(panels.shown);
    EXPECT_TRUE(story.isEmpty());

    start();
    auto second = std::exchange(stream.pendingPreparation, nullptr);
    start();
    second(Error(ErrorCode::regionStreamRefused, QStringLiteral("refused")));
    scheduler.advance(0ms);
    EXPECT_TRUE(story.isEmpty()) << "the replaced start reports nothing";
    std::exchange(stream.pendingPreparation, nullptr)({});
    EXPECT_TRUE(panels.shown);
    EXPECT_EQ(panels.shows, 1);
}

TEST_F(Session, TheManualPanelSaysWhyAutoScrollingIsMissing)
{
    const struct Row {
        SyntheticScroller::Absence why;
        L10nKey status;
    } rows[] = {
        {SyntheticScroller::Absence::noSyntheticInput, L10nKey::scrollHudManualStatus},
        {SyntheticScroller::Absence::notOffered, L10nKey::scrollHudNoRemoteControl},
        {SyntheticScroller::Absence::refused, L10nKey::scrollHudRemoteControlRefused},
    };
    scroller.available = false;
    for (const Row& row : rows) {
        scroller.why = row.why;
        start();
        EXPECT_EQ(coordinator->hudState().statusText(), L10n::t(row.status)) << rawValue(row.status).toStdString();
        coordinator->cancel();
    }
}

// Scrolled by hand past all the last added frame shows (a pager's page on), the capture adds
// nothing: the panel says so at the next frame, and a frame overlapping again goes on with the
// page and the panel's own words.
TEST_F(Session, AManualCaptureThatLostItsPlaceSaysSoAtOnceAndGoesOnOnceAFrameOverlaps)
{
    scroller.available = false;
    start();
    run(200ms);
    const QString manual = coordinator->hudState().statusText();
    userOffset = 100;
    run(100ms);
    ASSERT_EQ(coordinator->hudState().pixelHeight(), 400);
    userOffset = 500;
    run(100ms);
    EXPECT_EQ(coordinator->hudState().statusText(), QStringLiteral("Lost the place: scroll back a little"));
    EXPECT_EQ(coordinator->hudState().pixelHeight(), 400);
    run(1s);
    EXPECT_EQ(coordinator->hudState().statusText(), QStringLiteral("Lost the place: scroll back a little"));
    userOffset = 250;
    run(100ms);
    EXPECT_EQ(coordinator->hudState().statusText(), manual);
    EXPECT_EQ(coordinator->hudState().pixelHeight(), 550);
    panels.actions.onDone();
    ASSERT_EQ(story, QStringList{"complete"});
    EXPECT_EQ(firstDifferingRow(result->image, page.stitched(0, 250)), -1);
}
