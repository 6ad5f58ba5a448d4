// The scrolling capture on a wlroots compositor (the suite's headless sway): a tall page shown by
// a Wayland client of the tests, streamed through screencopy, scrolled by the virtual pointer or
// by the page itself, and stitched back pixel for pixel.
#include "Scrolling/ScrollingCaptureCoordinator.h"

#include "HotKeys/TemporaryEscapeKey.h"
#include "Platform/DisplaySource.h"
#include "Platform/GlobalKeyGrabber.h"
#include "Platform/InputMonitor.h"
#include "Platform/Loader/BackendLoader.h"
#include "Platform/RegionFrameStream.h"
#include "Platform/SessionBackends.h"
#include "Platform/SyntheticScroller.h"
#include "Platform/Wayland/WaylandRegionFrameStream.h"
#include "Platform/Wayland/WaylandRegionGrabber.h"
#include "Scrolling/ScrollingCapturePanels.h"
#include "Scrolling/SessionScrollingCapture.h"
#include "Support/Scheduler.h"
#include "Support/SessionPlatformFixture.h"

#include "Core/Capture/SyntheticPage.h"
#include "Support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;

namespace {

constexpr int pageWidth = 400;
constexpr int pageHeight = 1600;
constexpr int viewHeight = 500;
constexpr int lastOffset = pageHeight - viewHeight;

// The page client: where its viewport is, how far it has scrolled; it scrolls itself on command.
class PageHelper {
public:
    PageHelper(int width = pageWidth, int height = pageHeight, int view = viewHeight) : page(width, view, 0, 0)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { read(); });
        m_process.start(
            QCoreApplication::applicationDirPath() + "/ScrollingPageHelper",
            {QString::number(width), QString::number(height), QString::number(view), QStringLiteral("tiled")});
    }
    ~PageHelper()
    {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    // Waits for the page to be tiled over the output and on screen, showing its top; the tiled
    // window's origin is the output's, so the viewport is in layout pixels.
    bool waitReady()
    {
        if (!QTest::qWaitFor([this] { return !viewport.isEmpty(); }, 15000) || window != QSize(1920, 1080))
            return false;
        Expected<std::unique_ptr<WaylandRegionGrabber>> grabber = WaylandRegionGrabber::open(viewport);
        if (!grabber)
            return false;
        const QImage top = page.frame(0);
        return QTest::qWaitFor(
            [&] {
                Expected<QImage> frame = (*grabber)->grab();
                return frame && firstDifferingRow(*frame, top) == -1;
            },
            10000);
    }
    void scrollBy(int pixels)
    {
        m_process.write(QByteArray("scroll ") + QByteArray::number(pixels) + "\n");
        m_process.waitForBytesWritten(1000);
    }

    SyntheticPage page;
    QRect viewport;
    QSize window;
    int offset = 0;

private:
    void read()
    {
        while (m_process.canReadLine()) {
            const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
            if (words.value(0) == "ready" && words.size() == 5)
                viewport = QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
            else if (words.value(0) == "window" && words.size() == 3)
                window = QSize(words[1].toInt(), words[2].toInt());
            else if (words.value(0) == "scrolled")
                offset = words.value(1).toInt();
        }
    }
    QProcess m_process;
};

// No synthetic input, as on a compositor without the virtual pointer: the capture is manual.
class NoSyntheticInput final : public SyntheticScroller {
public:
    bool isAvailable() const override { return false; }
    std::optional<QPoint> pointerPosition() const override { return std::nullopt; }
    void movePointer(QPoint) override {}
    void wheelDown() override {}
};

// The page over the whole output's width, as in a maximised window, with too little room above
// and below it for the heads-up panel.
constexpr int wideWidth = 1920 - 60;
constexpr int wideHeight = 1900;
constexpr int wideView = 900;

struct WaylandScrollCapture : ::testing::Test {
    explicit WaylandScrollCapture(int width = pageWidth, int height = pageHeight, int view = viewHeight)
        : helper(width, height, view)
    {
    }

    SessionPlatform& platform = test::sessionPlatform();
    DisplaySource& displays = *platform.displays;
    HotKeyEscapeKey escape{test::sessionHotKeys()};
    std::unique_ptr<RegionFrameStream>& stream = platform.regionStream;
    NoSyntheticInput noScroller;
    std::unique_ptr<InputMonitor>& input = platform.input;
    std::unique_ptr<GlobalKeyGrabber> keys = platform.keys->client();
    std::unique_ptr<ScrollingCapturePanels> panels = ScrollingCapturePanels::createForSession(platform);
    PageHelper helper;
    std::unique_ptr<SessionScrollingCapture> session;
    std::unique_ptr<ScrollingCaptureCoordinator> manualOnly;
    // Whichever of the two the test made.
    ScrollingCaptureCoordinator* coordinator = nullptr;
    QStringList story;
    std::optional<CapturedResult> result;

    // The session's own backends, as the program has them.
    void makeForSession()
    {
        session = std::make_unique<SessionScrollingCapture>(Scheduler::system(), platform, escape, [] { return 1.0; });
        coordinator = &session->coordinator();
    }
    // The session's stream, input monitor and keys, but no synthetic input: manual from the start.
    void makeWithoutSyntheticInput()
    {
        manualOnly = std::make_unique<ScrollingCaptureCoordinator>(
            ScrollingCaptureCoordinator::Services{
                displays, *stream, noScroller, *input, *keys, escape, *panels, [] { return 1.0; }, {}},
            Scheduler::system());
        coordinator = manualOnly.get();
    }
    void start()
    {
        ASSERT_TRUE(helper.waitReady()) << "the page never showed";
        coordinator->start(
            Rect::fromQt(helper.viewport), {},
            [this](CapturedResult r) {
                story << "complete";
                result = std::move(r);
            },
            [this] { story << "cancel"; }, [this](const Error& e) { story << "error " + e.message; });
        ASSERT_EQ(coordinator->regionPixels(), helper.viewport);
    }
    // Scrolls the page from the client's side, as the user's hand would, and waits until the
    // capture has stitched it.
    bool pageScrollsItself(int pixels)
    {
        const int target = std::min(helper.offset + pixels, lastOffset);
        helper.scrollBy(pixels);
        return QTest::qWaitFor([&] { return helper.offset == target; }, 5000)
               && QTest::qWaitFor([&] { return coordinator->hudState().pixelHeight() == viewHeight + target; }, 5000);
    }
};

struct WideWaylandScrollCapture : WaylandScrollCapture {
    WideWaylandScrollCapture() : WaylandScrollCapture(wideWidth, wideHeight, wideView) {}
};

} // namespace

TEST_F(WaylandScrollCapture, TheSessionChoosesScreencopyAndTheVirtualPointerWithoutAnInputMonitor)
{
    const SessionBackends chosen = SessionBackends::detect();
    EXPECT_EQ(chosen.regionStream, RegionStreamKind::screencopy);
    EXPECT_EQ(chosen.syntheticScroll, SyntheticScrollKind::virtualPointer);
    EXPECT_FALSE(chosen.inputMonitor);
    EXPECT_TRUE(platform.scroller->isAvailable());
    EXPECT_FALSE(platform.input->start()) << "no program may watch the input of others";
}

TEST_F(WaylandScrollCapture, TheStreamGivesThePagesPixelsOpaqueAndNoFasterThanTwentyFramesASecond)
{
    ASSERT_TRUE(helper.waitReady());
    WaylandRegionFrameStream stream{displays};
    ASSERT_TRUE(stream.start(helper.viewport));
    QElapsedTimer clock;
    clock.start();
    int frames = 0;
    std::optional<QImage> last;
    while (clock.elapsed() < 1000) {
        if (std::optional<QImage> frame = stream.takeFrame()) {
            ++frames;
            last = std::move(frame);
        }
        QTest::qWait(5);
    }
    stream.stop();
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 21) << "at most 20 a second";
    ASSERT_TRUE(last);
    ASSERT_EQ(last->format(), QImage::Format_RGB32);
    EXPECT_EQ(last->size(), QSize(pageWidth, viewHeight));
    EXPECT_EQ(firstDifferingRow(*last, helper.page.frame(0)), -1);
    EXPECT_EQ(qAlpha(last->pixel(0, 0)), 255) << "the padding byte of xrgb8888 is made opaque";
    EXPECT_FALSE(stream.isRunning());
    EXPECT_FALSE(stream.takeFrame()) << "nothing grabbed during the stop is handed out";

    WaylandRegionFrameStream offScreen{displays};
    EXPECT_FALSE(offScreen.start(QRect(5000, 5000, 100, 100)));
}

TEST_F(WaylandScrollCapture, AutoModeScrollsThePageByTheVirtualPointerAndGivesThePagePixelForPixel)
{
    makeForSession();
    start();
    // A look at the screen while the capture runs: the compositor places the panels.
    QTest::qWait(1500);
    if (Expected<std::unique_ptr<WaylandRegionGrabber>> screen = WaylandRegionGrabber::open(QRect(0, 0, 1920, 1080))) {
        if (Expected<QImage> shot = (*screen)->grab())
            saveForInspection(*shot, "wayland-scroll-capture-panels");
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return !story.isEmpty(); }, 90000));
    ASSERT_EQ(story, QStringList{"complete"});
    saveForInspection(result->image, "wayland-scroll-capture-auto");
    EXPECT_EQ(helper.offset, lastOffset) << "scrolled to the bottom";
    EXPECT_EQ(result->image.size(), QSize(pageWidth, pageHeight));
    EXPECT_EQ(firstDifferingRow(result->image, helper.page.stitched(0, lastOffset)), -1);
    EXPECT_FALSE(coordinator->isActive());
}

TEST_F(WaylandScrollCapture, ManualModeStitchesThePageScrollingByItselfSeenInTheFramesAlone)
{
    makeWithoutSyntheticInput();
    start();
    EXPECT_EQ(coordinator->hudState().mode(), ScrollingHUDState::Mode::manualScrolling);
    // The first frame stitched, at the page's top.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !coordinator->hudState().previewImage().isNull(); }, 10000));
    for (const int pixels : {60, 120, 37, 200, 150})
        ASSERT_TRUE(pageScrollsItself(pixels)) << "after " << pixels << " the page is at " << helper.offset;
    QTest::qWait(500);
    EXPECT_TRUE(story.isEmpty()) << "manual mode never finishes by itself";
    coordinator->finish();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !story.isEmpty(); }, 10000));
    ASSERT_EQ(story, QStringList{"complete"});
    saveForInspection(result->image, "wayland-scroll-capture-manual");
    EXPECT_EQ(firstDifferingRow(result->image, helper.page.stitched(0, helper.offset)), -1);
}

TEST_F(WaylandScrollCapture, ThePageScrollingByItselfDuringAutoModeSwitchesToManual)
{
    makeForSession();
    start();
    // Once our own steps have moved the page, it goes on by itself.
    ASSERT_TRUE(QTest::qWaitFor([this] { return helper.offset > 0; }, 20000));
    for (int i = 0;
         i < 200 && coordinator->hudState().mode() == ScrollingHUDState::Mode::autoScrolling && story.isEmpty(); ++i) {
        if (helper.offset < lastOffset - 100)
            helper.scrollBy(20);
        QTest::qWait(100);
    }
    ASSERT_EQ(coordinator->hudState().mode(), ScrollingHUDState::Mode::manualScrolling);
    ASSERT_TRUE(story.isEmpty()) << "the capture ran on to its end: " << story.join(' ').toStdString();
    const int offset = helper.offset;
    QTest::qWait(1500);
    EXPECT_EQ(helper.offset, offset) << "auto-scrolling stopped";
    ASSERT_TRUE(QTest::qWaitFor([&] { return coordinator->hudState().pixelHeight() == viewHeight + offset; }, 5000));
    coordinator->finish();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !story.isEmpty(); }, 10000));
    ASSERT_EQ(story, QStringList{"complete"});
    EXPECT_EQ(firstDifferingRow(result->image, helper.page.stitched(0, offset)), -1);
}

TEST_F(WideWaylandScrollCapture, AFullWidthRegionIsCapturedWithThePanelOverItsEdgeAndNoneOfItsPixels)
{
    makeForSession();
    start();
    // A look at the screen while the capture runs: the panel over the region's bottom edge.
    QTest::qWait(1500);
    if (Expected<std::unique_ptr<WaylandRegionGrabber>> screen = WaylandRegionGrabber::open(QRect(0, 0, 1920, 1080))) {
        if (Expected<QImage> shot = (*screen)->grab())
            saveForInspection(*shot, "wayland-scroll-capture-full-width-panel");
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return !story.isEmpty(); }, 90000));
    ASSERT_EQ(story, QStringList{"complete"});
    saveForInspection(result->image, "wayland-scroll-capture-full-width");
    const QRect panel = coordinator->panelPixels();
    ASSERT_TRUE(panel.intersects(helper.viewport));
    EXPECT_EQ(panel.bottom(), 1080 - 14 - 1) << "against the output's bottom";
    // The rows above the panel, less the few its shadow may reach, scrolled to the bottom.
    const int keptRows = panel.top() - 4 - helper.viewport.top();
    EXPECT_EQ(helper.offset, wideHeight - wideView) << "scrolled to the bottom";
    EXPECT_GT(result->image.height(), wideView) << "more than one screen";
    EXPECT_EQ(
        firstDifferingRow(result->image, SyntheticPage(wideWidth, keptRows, 0, 0).stitched(0, wideHeight - wideView)),
        -1)
        << "every line once and no pixel of the panel";
}
