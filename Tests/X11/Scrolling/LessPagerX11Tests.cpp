// Scrolling captures of a real program: `less` in an xterm over numbered lines, black on white,
// scrolled by our own wheel clicks to the bottom. The result is read line by line: every text
// line of the page is a run of rows with ink, and no line may appear twice.
#include "Scrolling/ScrollingCaptureCoordinator.h"

#include "HotKeys/TemporaryEscapeKey.h"
#include "Platform/DisplaySource.h"
#include "Platform/GlobalKeyGrabber.h"
#include "Platform/InputMonitor.h"
#include "Platform/Loader/BackendLoader.h"
#include "Platform/RegionFrameStream.h"
#include "Platform/SyntheticScroller.h"
#include "Platform/X11/X11WindowList.h"
#include "Scrolling/ScrollingCapturePanels.h"
#include "Support/Error.h"
#include "Support/Scheduler.h"
#include "Support/SessionPlatformFixture.h"
#include "Widgets/WindowActivation.h"

#include "Support/TestEnvironment.h"
#include "Support/Xdotool.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;

namespace {

constexpr int pageLines = 240;
// The last line of a terminal of xterm's own font and its border below.
constexpr int promptRows = 13 + 2;

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QImage grabScreen(const QRect& rect)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
}

// The text lines of a page image: runs of rows holding dark pixels, each kept as its pixels.
QList<QImage> textLines(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QList<QImage> lines;
    int from = -1;
    for (int y = 0; y <= grey.height(); ++y) {
        bool ink = false;
        // The columns at the edges may hold a window border.
        for (int x = 4; y < grey.height() && x < grey.width() - 8 && !ink; ++x)
            ink = grey.constScanLine(y)[x] < 128;
        if (ink && from < 0)
            from = y;
        if (!ink && from >= 0) {
            lines.append(grey.copy(0, from, grey.width(), y - from));
            from = -1;
        }
    }
    return lines;
}

// The first row with ink over half its width, as a pager's prompt in reverse video has;
// -1 for none.
int firstReverseVideoRow(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < grey.width(); ++x)
            dark += grey.constScanLine(y)[x] < 128 ? 1 : 0;
        if (dark * 2 > grey.width())
            return y;
    }
    return -1;
}

int repeatedLines(const QList<QImage>& lines)
{
    QSet<QByteArray> seen;
    int repeats = 0;
    for (const QImage& line : lines) {
        const QByteArray bytes(reinterpret_cast<const char*>(line.constBits()), int(line.sizeInBytes()));
        if (seen.contains(bytes))
            ++repeats;
        seen.insert(bytes);
    }
    return repeats;
}

// `less` in an xterm of its own over a file of numbered lines in capitals (no descenders, so a
// blank row separates every two lines), its prompt showing the file's name until the first move.
// Without the wheel, as `less` runs by default: the xterm's alternate screen ignores the wheel.
class LessPager {
public:
    enum class Wheel { scrolls, ignored };
    // The look of xterm with nothing set: its bitmap font, 13 px lines.
    enum class Look { dejaVu, xtermDefaults };
    // command: what the terminal runs instead of `less` over the numbered file.
    explicit LessPager(const QString& title, const QString& geometry, int lines, Wheel wheel = Wheel::scrolls,
                       Look look = Look::dejaVu, const QStringList& lessOptions = {}, const QStringList& command = {})
    {
        const QString path = m_dir.filePath(QStringLiteral("numbered.txt"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            for (int n = 1; n <= lines; ++n)
                file.write(QStringLiteral("LINE %1 OF THE NUMBERED PAGE\n").arg(n, 4, 10, QLatin1Char('0')).toLatin1());
        }
        file.close();
        QStringList arguments{"-geometry", geometry, "-title", title};
        if (look == Look::dejaVu)
            arguments << "-bg"
                      << "white"
                      << "-fg"
                      << "black"
                      << "+sb"
                      << "-fa"
                      << "DejaVu Sans Mono"
                      << "-fs"
                      << "10";
        arguments << "-e";
        if (!command.isEmpty()) {
            m_xterm.start(QStringLiteral("xterm"), arguments << command);
            m_title = title;
            return;
        }
        arguments << "less" << lessOptions;
        if (wheel == Wheel::scrolls)
            arguments << "--mouse"
                      << "--wheel-lines=5";
        m_xterm.start(QStringLiteral("xterm"), arguments << "-S" << path);
        m_title = title;
    }
    ~LessPager()
    {
        m_xterm.kill();
        m_xterm.waitForFinished(3000);
    }
    // Waits for the window, placed by the window manager, and its first page of text.
    bool waitReady()
    {
        return QTest::qWaitFor(
            [this] {
                windowId =
                    run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", m_title}).section('\n', 0, 0);
                if (windowId.isEmpty())
                    return false;
                QMap<QString, int> values;
                for (const QString& line : run(QStringLiteral("xwininfo"), {"-id", windowId}).split('\n'))
                    values[line.section(':', 0, 0).trimmed()] = line.section(':', 1).trimmed().toInt();
                client = QRect(values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"],
                               values["Height"]);
                const QImage shot = grabScreen(client);
                return client.y() > 0 && textLines(shot).size() > 5;
            },
            15000);
    }

    QString windowId;
    QRect client;

private:
    QTemporaryDir m_dir;
    QProcess m_xterm;
    QString m_title;
};

// The session's stream, made to end by itself as after a refused grab.
class StoppingStream final : public RegionFrameStream {
public:
    explicit StoppingStream(RegionFrameStream& stream) : m_stream(stream) {}

    Expected<void> start(const QRect& rootPixels) override { return m_stream.start(rootPixels); }
    void stop() override { m_stream.stop(); }
    bool isRunning() const override { return !m_failed && m_stream.isRunning(); }
    std::optional<Error> failure() const override
    {
        if (m_failed)
            return Error(ErrorCode::regionStreamGrabFailed, QStringLiteral("the server refused the grab"));
        return m_stream.failure();
    }
    std::optional<QImage> takeFrame() override { return m_failed ? std::nullopt : m_stream.takeFrame(); }

    void failNow()
    {
        m_stream.stop();
        m_failed = true;
    }

private:
    RegionFrameStream& m_stream;
    bool m_failed = false;
};

struct LessCapture : ::testing::Test {
    SessionPlatform& platform = test::sessionPlatform();
    DisplaySource& displays = *platform.displays;
    std::unique_ptr<RegionFrameStream>& realStream = platform.regionStream;
    StoppingStream stoppable{*realStream};
    std::unique_ptr<SyntheticScroller>& xtest = platform.scroller;
    std::unique_ptr<InputMonitor>& input = platform.input;
    std::unique_ptr<GlobalKeyGrabber> keys = platform.keys->client();
    HotKeyEscapeKey escape{test::sessionHotKeys()};
    std::unique_ptr<ScrollingCapturePanels> panels = ScrollingCapturePanels::createForSession(platform);
    X11WindowList windows;
    std::unique_ptr<ScrollingCaptureCoordinator> coordinator;
    QStringList story;
    std::optional<CapturedResult> result;

    void make(RegionFrameStream& frames)
    {
        coordinator = std::make_unique<ScrollingCaptureCoordinator>(
            ScrollingCaptureCoordinator::Services{displays,
                                                  frames,
                                                  *xtest,
                                                  *input,
                                                  *keys,
                                                  escape,
                                                  *panels,
                                                  [] { return 1.0; },
                                                  {},
                                                  &windows,
                                                  [](std::uint32_t window) {
                                                      WindowActivation::requestActivation(
                                                          *test::sessionPlatform().desktop, window);
                                                  }},
            Scheduler::system());
    }
    void start(const QRect& region)
    {
        coordinator->start(
            Rect::fromQt(region), {},
            [this](CapturedResult r) {
                story << "complete";
                result = std::move(r);
            },
            [this] { story << "cancel"; }, [this](const Error& e) { story << "error " + e.message; });
        ASSERT_EQ(coordinator->regionPixels(), region);
    }
};

} // namespace

TEST_F(LessCapture, AutoModeBringsThePagerForwardPausesOnlyOverThePanelAndStitchesEveryLineOnce)
{
    LessPager pager(QStringLiteral("Numbered pager"), QStringLiteral("80x40+60+60"), pageLines);
    ASSERT_TRUE(pager.waitReady()) << "the pager never showed";
    // Another program has the focus when the capture starts.
    LessPager other(QStringLiteral("Other program"), QStringLiteral("40x10+1100+600"), 20);
    ASSERT_TRUE(other.waitReady());
    xdotool({"windowactivate", "--sync", other.windowId});
    ASSERT_EQ(run(QStringLiteral("xdotool"), {"getactivewindow"}), other.windowId);

    make(*realStream);
    start(pager.client);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run("xdotool", {"getactivewindow"}) == pager.windowId; }, 10000))
        << "the pager was not brought forward";

    // Scrolling under way, the pointer over the panel pauses it, the pointer elsewhere not.
    ASSERT_TRUE(QTest::qWaitFor([&] { return coordinator->hudState().pixelHeight() > pager.client.height(); }, 15000));
    const QPoint panel = coordinator->panelPixels().center();
    xdotool({"mousemove", QString::number(panel.x()), QString::number(panel.y())});
    QTest::qWait(800);
    const int paused = coordinator->hudState().pixelHeight();
    QTest::qWait(2000);
    EXPECT_EQ(coordinator->hudState().pixelHeight(), paused) << "scrolled while over the panel";
    EXPECT_TRUE(story.isEmpty());
    xdotool({"mousemove", "1500", "200"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return coordinator->hudState().pixelHeight() > paused; }, 10000))
        << "the pointer elsewhere paused scrolling";

    ASSERT_TRUE(QTest::qWaitFor([this] { return !story.isEmpty(); }, 120000));
    ASSERT_EQ(story, QStringList{"complete"});
    saveForInspection(result->image, "scroll-capture-less");
    const QList<QImage> lines = textLines(result->image);
    EXPECT_EQ(repeatedLines(lines), 0);
    // Every line of the file once, and less's prompt at the bottom.
    EXPECT_EQ(lines.size(), pageLines + 1);
}

TEST_F(LessCapture, AStreamEndingHalfwayKeepsWhatWasStitched)
{
    LessPager pager(QStringLiteral("Numbered pager"), QStringLiteral("80x40+60+60"), pageLines);
    ASSERT_TRUE(pager.waitReady()) << "the pager never showed";
    make(stoppable);
    start(pager.client);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return coordinator->hudState().pixelHeight() > 2 * pager.client.height() || !story.isEmpty(); }, 30000));
    ASSERT_TRUE(story.isEmpty());
    const int stitched = coordinator->hudState().pixelHeight();
    stoppable.failNow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !story.isEmpty(); }, 10000));
    ASSERT_EQ(story, QStringList{"complete"});
    saveForInspection(result->image, "scroll-capture-less-stopped");
    const QList<QImage> lines = textLines(result->image);
    EXPECT_EQ(repeatedLines(lines), 0);
    EXPECT_EQ(result->image.height(), stitched) << "what was stitched is kept";
    EXPECT_LT(lines.size(), pageLines);
}

TEST_F(LessCapture, APagerThatIgnoresTheWheelTurnsManualAndTheLinesPagedByKeysAreStitchedOnce)
{
    LessPager pager(QStringLiteral("Wheel-deaf pager"), QStringLiteral("80x40+60+60"), 120, LessPager::Wheel::ignored);
    ASSERT_TRUE(pager.waitReady()) << "the pager never showed";
    make(*realStream);
    start(pager.client);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return coordinator->hudState().mode() == ScrollingHUDState::Mode::manualScrolling || !story.isEmpty(); },
        15000));
    ASSERT_TRUE(story.isEmpty()) << "a pager the wheel never moved has no bottom";
    EXPECT_EQ(coordinator->hudState().statusText(),
              QStringLiteral("This window ignores the wheel: scroll it yourself"));
    EXPECT_EQ(coordinator->hudState().pixelHeight(), pager.client.height()) << "the wheel moved the pager";
    ASSERT_EQ(run(QStringLiteral("xdotool"), {"getactivewindow"}), pager.windowId);
    // Half a screen per D, until a press shows nothing new: the end of the file.
    for (int i = 0; i < 30; ++i) {
        const int before = coordinator->hudState().pixelHeight();
        xdotool({"key", "d"});
        if (!QTest::qWaitFor([&] { return coordinator->hudState().pixelHeight() > before; }, 3000))
            break;
    }
    EXPECT_TRUE(story.isEmpty());
    // With the pointer still over the region, Return finishes and never reaches the pager.
    xdotool({"key", "Return"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !story.isEmpty(); }, 10000));
    ASSERT_EQ(story, QStringList{"complete"});
    saveForInspection(result->image, "scroll-capture-less-keys");
    const QList<QImage> lines = textLines(result->image);
    EXPECT_EQ(repeatedLines(lines), 0);
    EXPECT_EQ(lines.size(), 120 + 1);
}

// xterm as it comes (100 x 30) over a freshly opened `less`: its prompt shows the file's name
// until the first key and ":" after it, or with -M a line counter that changes at every step.
// Eight half pages by D, each added at once; every line comes once and the prompt only at the end.
TEST_F(LessCapture, HalfPagesOfAPagerWhosePromptChangesAreStitchedOnceEach)
{
    const QStringList variants[] = {{}, {"-M"}};
    for (const QStringList& options : variants) {
        SCOPED_TRACE(options.join(' ').toStdString());
        LessPager pager(QStringLiteral("Default pager"), QStringLiteral("100x30+60+60"), 400, LessPager::Wheel::ignored,
                        LessPager::Look::xtermDefaults, options);
        ASSERT_TRUE(pager.waitReady()) << "the pager never showed";
        story.clear();
        make(*realStream);
        start(pager.client);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return coordinator->hudState().mode() == ScrollingHUDState::Mode::manualScrolling || !story.isEmpty();
            },
            15000));
        ASSERT_TRUE(story.isEmpty());
        ASSERT_EQ(run(QStringLiteral("xdotool"), {"getactivewindow"}), pager.windowId);
        for (int i = 0; i < 8; ++i) {
            const int before = coordinator->hudState().pixelHeight();
            xdotool({"key", "d"});
            EXPECT_TRUE(QTest::qWaitFor([&] { return coordinator->hudState().pixelHeight() > before; }, 3000))
                << "half page " << i + 1 << " was not added";
        }
        const int stitched = coordinator->hudState().pixelHeight();
        xdotool({"key", "Return"});
        ASSERT_TRUE(QTest::qWaitFor([this] { return !story.isEmpty(); }, 10000));
        ASSERT_EQ(story, QStringList{"complete"});
        EXPECT_EQ(result->image.height(), stitched);
        saveForInspection(result->image, options.isEmpty() ? "scroll-capture-less-fresh" : "scroll-capture-less-M");
        const QList<QImage> lines = textLines(result->image);
        EXPECT_EQ(repeatedLines(lines), 0);
        // The counter's prompt in reverse video on the last line alone; ":" is plain.
        if (options.isEmpty())
            EXPECT_EQ(firstReverseVideoRow(result->image), -1) << "the file's name inside the page";
        else
            EXPECT_GE(firstReverseVideoRow(result->image), result->image.height() - promptRows)
                << "a prompt inside the page";
        // 29 lines a screen and 15 a half page (half of 30 rows), the prompt once.
        EXPECT_EQ(lines.size(), 29 + 8 * 15 + 1) << result->image.width() << " x " << result->image.height() << " px";
        coordinator.reset();
    }
}

// `man bash` in the same xterm: `less` under a reverse-video "Manual page bash(1) line N" that
// changes at every step. Eight half pages are each added in full, the prompt only at the end.
TEST_F(LessCapture, HalfPagesOfAManualPageKeepItsPromptOutOfThePage)
{
    LessPager pager(QStringLiteral("Manual pager"), QStringLiteral("100x30+60+60"), 0, LessPager::Wheel::ignored,
                    LessPager::Look::xtermDefaults, {}, {"env", "MANPAGER=less", "PAGER=less", "man", "bash"});
    ASSERT_TRUE(pager.waitReady()) << "the manual page never showed";
    make(*realStream);
    start(pager.client);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return coordinator->hudState().mode() == ScrollingHUDState::Mode::manualScrolling || !story.isEmpty(); },
        15000));
    ASSERT_TRUE(story.isEmpty());
    const int first = coordinator->hudState().pixelHeight();
    for (int i = 0; i < 8; ++i) {
        const int before = coordinator->hudState().pixelHeight();
        xdotool({"key", "d"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return coordinator->hudState().pixelHeight() > before; }, 3000))
            << "half page " << i + 1 << " was not added";
    }
    xdotool({"key", "Return"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !story.isEmpty(); }, 10000));
    ASSERT_EQ(story, QStringList{"complete"});
    saveForInspection(result->image, "scroll-capture-man-bash");
    EXPECT_EQ(result->image.height(), first + 8 * 15 * 13)
        << result->image.width() << " x " << result->image.height() << " px";
    EXPECT_GE(firstReverseVideoRow(result->image), result->image.height() - promptRows) << "a prompt inside the page";
}
