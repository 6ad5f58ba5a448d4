// Scrolling captures against a real X server: a helper shows a tall page of known content; our
// own wheel clicks (XTest) or xdotool's drive it, xdotool presses the finishing keys.
#include "Scrolling/ScrollingCaptureCoordinator.h"

#include "HotKeys/TemporaryEscapeKey.h"
#include "Localization/LocalizationManager.h"
#include "Platform/DisplaySource.h"
#include "Platform/GlobalKeyGrabber.h"
#include "Platform/InputMonitor.h"
#include "Platform/Loader/BackendLoader.h"
#include "Platform/RegionFrameStream.h"
#include "Platform/SyntheticScroller.h"
#include "Preferences/AppSettings.h"
#include "Scrolling/ScrollingCaptureHUDView.h"
#include "Scrolling/ScrollingCapturePanels.h"
#include "Scrolling/ScrollingHUDLayout.h"
#include "Support/Scheduler.h"
#include "Support/SessionPlatformFixture.h"

#include "Core/Capture/SyntheticPage.h"
#include "Support/TestEnvironment.h"
#include "Support/Xdotool.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;

namespace {

constexpr int pageWidth = 400;
constexpr int pageHeight = 1600;
constexpr int viewHeight = 500;

QImage grabScreen(const QRect& rect)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
}

// The page helper: its viewport on screen, its scroll offset and the keys that reached it.
class PageHelper {
public:
    PageHelper()
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { read(); });
    }
    // wheelDeaf: the page ignores the wheel and moves half a view per Page Down.
    void launch(bool wheelDeaf, int width = pageWidth, int height = pageHeight, int view = viewHeight)
    {
        if (m_process.state() != QProcess::NotRunning)
            return;
        page = SyntheticPage(width, view, 0, 0);
        QStringList arguments{QString::number(width), QString::number(height), QString::number(view)};
        if (wheelDeaf)
            arguments << QStringLiteral("wheel-deaf");
        m_process.start(QCoreApplication::applicationDirPath() + "/ScrollingPageHelper", arguments);
    }
    ~PageHelper()
    {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    // Waits for the page to be on screen, showing its top.
    bool waitReady()
    {
        const QImage top = page.frame(0);
        return QTest::qWaitFor([this] { return !viewport.isEmpty(); }, 10000)
               && QTest::qWaitFor(
                   [&] {
                       return firstDifferingRow(grabScreen(viewport).convertToFormat(QImage::Format_RGB32), top) == -1;
                   },
                   10000);
    }

    SyntheticPage page{pageWidth, viewHeight, 0, 0};
    QRect viewport;
    int offset = 0;
    QStringList keys;

private:
    void read()
    {
        while (m_process.canReadLine()) {
            const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
            if (words.value(0) == "ready" && words.size() == 5)
                viewport = QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
            else if (words.value(0) == "scrolled")
                offset = words.value(1).toInt();
            else if (words.value(0) == "key")
                keys << QString::fromLatin1(words.value(1));
        }
    }
    QProcess m_process;
};

// Synthetic input missing, as without XTest: nothing is sent, but the pointer is the real one.
class NoSyntheticInput final : public SyntheticScroller {
public:
    explicit NoSyntheticInput(const SyntheticScroller& real) : m_real(real) {}
    bool isAvailable() const override { return false; }
    std::optional<QPoint> pointerPosition() const override { return m_real.pointerPosition(); }
    void movePointer(QPoint) override {}
    void wheelDown() override {}

private:
    const SyntheticScroller& m_real;
};

struct ScrollCapture : ::testing::Test {
    SessionPlatform& platform = test::sessionPlatform();
    DisplaySource& displays = *platform.displays;
    std::unique_ptr<RegionFrameStream>& stream = platform.regionStream;
    std::unique_ptr<SyntheticScroller>& xtest = platform.scroller;
    NoSyntheticInput noScroller{*xtest};
    std::unique_ptr<InputMonitor>& input = platform.input;
    std::unique_ptr<GlobalKeyGrabber> keys = platform.keys->client();
    HotKeyEscapeKey escape{test::sessionHotKeys()};
    std::unique_ptr<ScrollingCapturePanels> panels = ScrollingCapturePanels::createForSession(platform);
    // The interface scale the heads-up panel is drawn at comes from settings, as in the program.
    QTemporaryDir settingsRoot;
    AppSettings settings{settingsRoot.filePath(QStringLiteral("Quillora.conf"))};
    std::unique_ptr<ScrollingCaptureCoordinator> coordinator;
    PageHelper helper;
    QStringList story;
    std::optional<CapturedResult> result;

    void make(bool autoScroll)
    {
        coordinator = std::make_unique<ScrollingCaptureCoordinator>(
            ScrollingCaptureCoordinator::Services{displays,
                                                  *stream,
                                                  autoScroll ? *xtest : noScroller,
                                                  *input,
                                                  *keys,
                                                  escape,
                                                  *panels,
                                                  [this] { return settings.uiScale(); },
                                                  {}},
            Scheduler::system());
    }
    void start(bool wheelDeaf = false)
    {
        helper.launch(wheelDeaf);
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
};

} // namespace

TEST_F(ScrollCapture, AutoModeScrollsThePageToItsBottomAndGivesThePageAlone)
{
    make(true);
    start();
    // A look at the panels while the capture runs, once the border is drawn round the page.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            const QColor dash =
                grabScreen(QRect(helper.viewport.topLeft() + QPoint(-2, 4), QSize(1, 1))).pixelColor(0, 0);
            return dash.red() > 200 && dash.green() < 100 && dash.blue() > 80;
        },
        10000));
    EXPECT_EQ(coordinator->activeWindowIDs().size(), 2u);
    saveForInspection(grabScreen(helper.viewport.adjusted(-20, -20, 300, 20)), "scroll-capture-panel");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !story.isEmpty(); }, 60000));
    ASSERT_EQ(story, QStringList{"complete"});
    saveForInspection(result->image, "scroll-capture-auto");
    EXPECT_EQ(helper.offset, pageHeight - viewHeight) << "scrolled to the bottom";
    // The border and panel lay outside the region: the result is the page, pixel for pixel.
    EXPECT_EQ(firstDifferingRow(result->image, helper.page.stitched(0, pageHeight - viewHeight)), -1);
    EXPECT_TRUE(coordinator->activeWindowIDs().empty());
}

TEST_F(ScrollCapture, AFullWidthPageIsCapturedWithThePanelOverItsEdgeAndNoneOfItsPixels)
{
    // As wide as the screen leaves beside the window's place and frame, too tall for the panel above
    // or below.
    constexpr int width = 1920 - 70;
    constexpr int height = 1900;
    constexpr int view = 900;
    make(true);
    helper.launch(false, width, height, view);
    start();
    const QRect panel = coordinator->panelPixels();
    ASSERT_TRUE(panel.intersects(helper.viewport));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !story.isEmpty(); }, 60000));
    ASSERT_EQ(story, QStringList{"complete"});
    saveForInspection(result->image, "scroll-capture-full-width");
    EXPECT_EQ(helper.offset, height - view) << "scrolled to the bottom";
    // The rows the panel and its shadow leave free, above or below it.
    const QRect& v = helper.viewport;
    const int above = panel.top() - 4 - v.top();
    const int below = v.bottom() - panel.bottom() - 4;
    const int firstRow = above >= below ? 0 : v.height() - below;
    const int last = height - view;
    EXPECT_GT(result->image.height(), view);
    EXPECT_EQ(firstDifferingRow(result->image,
                                helper.page.stitched(0, last).copy(0, firstRow, width, std::max(above, below) + last)),
              -1);
}

TEST_F(ScrollCapture, APageThatIgnoresTheWheelTurnsManualAndIsStitchedAsTheUserPagesByKeys)
{
    make(true);
    start(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            return coordinator->hudState().mode() == ScrollingHUDState::Mode::manualScrolling || !story.isEmpty();
        },
        15000));
    ASSERT_TRUE(story.isEmpty()) << "a page the wheel never moved has no bottom";
    EXPECT_EQ(coordinator->hudState().statusText(),
              QStringLiteral("This window ignores the wheel: scroll it yourself"));
    EXPECT_EQ(helper.offset, 0);
    for (int i = 0; i < 3; ++i) {
        const int before = helper.offset;
        xdotool({"key", "Next"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return helper.offset > before; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return coordinator->hudState().pixelHeight() == viewHeight + helper.offset; },
                                    10000));
    }
    EXPECT_TRUE(story.isEmpty());
    // The panel, drawn again by now, says why it went manual.
    saveForInspection(grabScreen(helper.viewport.adjusted(-20, -20, 300, 20)), "scroll-capture-wheel-ignored");
    xdotool({"key", "space"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !story.isEmpty(); }, 10000));
    ASSERT_EQ(story, QStringList{"complete"});
    saveForInspection(result->image, "scroll-capture-keys");
    EXPECT_EQ(firstDifferingRow(result->image, helper.page.stitched(0, helper.offset)), -1);
}

TEST_F(ScrollCapture, WheelClicksDriveManualModeAndSpaceFinishesWithoutReachingThePage)
{
    make(false);
    start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !coordinator->hudState().previewImage().isNull(); }, 10000));
    xdotool(
        {"mousemove", QString::number(helper.viewport.center().x()), QString::number(helper.viewport.center().y())});
    for (int i = 0; i < 6; ++i) {
        const int before = helper.offset;
        xdotool({"click", "5"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return helper.offset > before; }, 10000));
        // Each click is stitched before the next, as a user scrolling at leisure.
        ASSERT_TRUE(QTest::qWaitFor([&] { return coordinator->hudState().pixelHeight() == viewHeight + helper.offset; },
                                    10000));
    }
    xdotool({"key", "space"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !story.isEmpty(); }, 10000));
    ASSERT_EQ(story, QStringList{"complete"});
    saveForInspection(result->image, "scroll-capture-manual");
    EXPECT_EQ(firstDifferingRow(result->image, helper.page.stitched(0, helper.offset)), -1);
    // The next key reaches the page, and nothing came before it.
    xdotool({"key", "x"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !helper.keys.isEmpty(); }, 10000));
    EXPECT_EQ(helper.keys, QStringList{QString::number(Qt::Key_X)});
}

TEST_F(ScrollCapture, EscapeCancelsWithoutReachingThePage)
{
    make(false);
    start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !coordinator->hudState().previewImage().isNull(); }, 10000));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !story.isEmpty(); }, 10000));
    EXPECT_EQ(story, QStringList{"cancel"});
    EXPECT_FALSE(coordinator->isActive());
    // Once the capture is over keys reach the page again, and the Escape never came before.
    xdotool({"key", "space"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !helper.keys.isEmpty(); }, 10000));
    EXPECT_EQ(helper.keys, QStringList{QString::number(Qt::Key_Space)});
}

// The heads-up panel on screen takes a new interface scale and language while the capture runs: it
// takes the size and the texts a panel opened in them has, and the capture goes on.
TEST_F(ScrollCapture, TheHeadsUpPanelTakesANewScaleAndLanguageWhileItIsUp)
{
    LocalizationManager& languages = LocalizationManager::shared();
    languages.setPreference(AppLanguagePreference::specific(AppLanguage::en));
    make(false);
    start();
    ScrollingCaptureHUDView* hud = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* view = dynamic_cast<ScrollingCaptureHUDView*>(window); view && view->isVisible())
                    hud = view;
            return hud != nullptr;
        },
        10000));
    const QString englishStatus = coordinator->hudState().statusText();
    const auto takes = [&](double scale, const QString& status) {
        const QSize expected = ScrollingHUDLayout::compute(scale, status).size.toSize();
        return QTest::qWaitFor([&] { return hud->size() == expected && hud->geometry().size() == expected; }, 5000);
    };
    ASSERT_TRUE(takes(1, englishStatus));

    // One change at a time: each must reach the panel by itself.
    settings.setUiScale(1.5);
    EXPECT_TRUE(takes(1.5, englishStatus)) << "panel " << hud->width() << "x" << hud->height() << " at scale 1.5";
    languages.setPreference(AppLanguagePreference::specific(AppLanguage::de));
    const QString status = coordinator->hudState().statusText();
    EXPECT_NE(status, englishStatus) << "the status kept its English words";
    EXPECT_TRUE(takes(1.5, status)) << "panel " << hud->width() << "x" << hud->height() << " in German";
    // Painted and handed to the server before the screen is read back.
    hud->repaint();
    saveForInspection(grabScreen(hud->geometry()), "scroll-hud-after-look-change");

    xdotool({"key", "Escape"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !story.isEmpty(); }, 10000));
    EXPECT_EQ(story, QStringList{"cancel"});
    languages.setPreference(AppLanguagePreference::system());
}
