// The capture road against a real X server (Xvfb + openbox): a harness process runs the
// coordinator on a temporary library, xdotool drags and presses keys, xclip and the library
// folder show the result, and a window of this test supplies known colours.
#include "Editor/Tray/TrayCardDelegate.h"
#include "Editor/Tray/TrayListModel.h"
#include "Editor/Tray/TrayThumbnailCache.h"
#include "Platform/X11/X11CompositorDetector.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11ScreenGrabber.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/GrabFixture.h"
#include "Support/TestEnvironment.h"
#include "Support/Xdotool.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace quillora;
using quillora::test::xdotool;

namespace {

// Runs a helper program to its end with the given standard input. It waits with qWaitFor, so this
// process keeps handling events, such as repaints of its own windows, meanwhile. The ASSERT macros
// return only from this function: the calling test goes on after a failure here.
void run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForStarted(5000)) << program.toStdString();
    if (!input.isEmpty()) {
        process.write(input);
    }
    // A program that reads until the end of its input, as xclip does with -i, would otherwise wait
    // for more until the timeout.
    process.closeWriteChannel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000));
}

// Takes root coordinates. The stop halfway gives the overlay a motion with the button held before
// the last one: a drag from (20, 20) to (100, 90) passes (60, 55).
void drag(QPoint from, QPoint to)
{
    xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", QString::number((from.x() + to.x()) / 2), QString::number((from.y() + to.y()) / 2)});
    xdotool({"mousemove", QString::number(to.x()), QString::number(to.y())});
    xdotool({"mouseup", "1"});
}

// Returns the raw bytes xclip prints for one target type, empty when the clipboard has nothing of
// that type. A new owner may need a moment to take over, so tests that expect a change poll this.
// An xclip still running after ten seconds is killed by QProcess's destructor.
QByteArray clipboard(const QString& type)
{
    QProcess process;
    process.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", type, "-o"});
    process.waitForStarted(5000);
    static_cast<void>(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000));
    return process.readAllStandardOutput();
}

void setClipboardText(const QByteArray& text)
{
    // xclip forks a child that serves the selection until someone else owns it.
    run(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"}, text);
}

// Reads what the server shows now, by default the whole 1920 x 1080 screen, and gives a null image
// when the grab fails. copy() hands the caller pixels of its own, which do not depend on the
// grabber that ends with this function.
QImage grabRoot(const QRect& rect = QRect(0, 0, 1920, 1080))
{
    X11ScreenGrabber grabber;
    std::optional<QImage> image = grabber.grab(rect, false);
    return image ? image->copy() : QImage();
}

// A normal window in two known colours, left and right.
class ColourWindow : public QWidget {
public:
    QColor left = QColor(255, 0, 0);
    // 200 is C8 in hexadecimal, so picking this half has to put #00C800 on the clipboard.
    QColor right = QColor(0, 200, 0);

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width() / 2, height()), left);
        // The right half takes what the left one leaves: a width of 401 gives 200 and 201, so no
        // column stays unpainted.
        p.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), right);
    }
};

// Owns one harness process and talks to it in lines: send() writes a command, waitFor() reads the
// answers. Commands return before they have taken effect, so a test waits for the line that
// reports a step before it relies on it. Captures are checked through the path in the answer and
// through the library folder.
class Harness {
public:
    // The library and the settings live under `root`. Runs given different roots therefore share
    // neither, while two runs on the same root would see each other's files. The extra environment
    // is a list of NAME=value pairs laid over this process's own environment.
    explicit Harness(const QString& root, const QStringList& extraEnvironment = {})
        : library(root + "/Library")
        , settingsFile(root + "/Quillora.conf")
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& pair : extraEnvironment) {
            // Only the first equals sign separates: A=b=c sets A to b=c.
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        }
        process.setProcessEnvironment(env);
        // The harness's error output goes straight to the test's own, so standard output carries
        // the lines waitFor() reads and failures still show the harness's messages.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationDirPath() + "/X11CaptureHarness", {library, settingsFile});
    }
    ~Harness()
    {
        // Asks for an orderly end first. Closing the channel takes effect only after the pending
        // bytes are written, so the command still goes out, and the wait runs the event loop that
        // writes them. A harness that hangs is killed after five seconds, so it cannot keep its
        // panels up into the next test.
        send("quit");
        process.closeWriteChannel();
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 5000)) {
            process.kill();
            process.waitForFinished(2000);
        }
    }
    void send(const QString& line) { process.write((line + "\n").toUtf8()); }
    // The next line starting with the prefix; lines before it are kept in `seen`.
    std::optional<QString> waitFor(const QString& prefix, int timeoutMs = 15000)
    {
        // Stays empty on a timeout or when the harness ends, so callers assert on the result.
        // Lines are used up as they are read: one skipped here is found only in `seen`, and a
        // later waitFor() for it would run out its time.
        std::optional<QString> found;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                // canReadLine() leaves a line that has arrived only in part for the next try.
                // Reading stops at the first match, so the lines after it remain for the next
                // call.
                while (process.canReadLine()) {
                    const QString line = QString::fromUtf8(process.readLine()).trimmed();
                    seen.append(line);
                    if (line.startsWith(prefix)) {
                        found = line;
                        return true;
                    }
                }
                // Once the harness has ended no further line can come: stop now instead of waiting
                // out the timeout. The lines already received were read above first.
                return process.state() == QProcess::NotRunning;
            },
            timeoutMs));
        return found;
    }
    // The second word of the answer is the file's path: "card /tmp/a.png 120x80 Title" loads
    // /tmp/a.png. Words are split at blanks, so the path itself must have none. A file that cannot
    // be read gives a null image.
    QImage captured(const QString& callbackLine) const { return QImage(callbackLine.section(' ', 1, 1)); }
    // The first pattern matches the thumbnails too, so they are taken off again: one capture with
    // its thumbnail counts 2 - 1 = 1.
    int pngCount() const { return QDir(library).entryList({"*.png"}, QDir::Files).size() - thumbnails(); }
    int thumbnails() const { return QDir(library).entryList({"*thumb*.png"}, QDir::Files).size(); }

    QString library;
    QString settingsFile;
    QProcess process;
    QStringList seen;
};

// Gives each test a temporary folder and a red and green window that the server is known to show.
// Tests aim the pointer relative to `origin`, the root position of the window's client area,
// because the window manager's frame decides where that really is.
class CaptureX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window.setWindowTitle("Colour target");
        window.setGeometry(300, 200, 400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Wait until the server shows our colours where the window says it is.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Read again at each try, since the window manager may still be moving the window
                // into its frame. The probe ten pixels inside then proves that the position and
                // the pixels on the screen belong together.
                origin = window.mapToGlobal(QPoint(0, 0));
                const QImage probe = grabRoot(QRect(origin + QPoint(10, 10), QSize(1, 1)));
                return !probe.isNull() && QColor(probe.pixel(0, 0)) == window.left;
            },
            10000));
        // Parks the pointer in the corner, away from the colour window, so that tests start from a
        // known place.
        xdotool({"mousemove", "5", "5"});
    }
    // Changes both halves and returns once the server shows the new left colour. Both are painted
    // in the same paint event, so one probe stands for the two. If the left colour is already on
    // the screen, the first probe ends the wait.
    void recolour(QColor left, QColor right)
    {
        window.left = left;
        window.right = right;
        window.update();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QImage probe = grabRoot(QRect(origin + QPoint(10, 10), QSize(1, 1)));
                return !probe.isNull() && QColor(probe.pixel(0, 0)) == left;
            },
            10000));
    }

    // Removed with everything in it when the test ends. GoogleTest builds the fixture anew for
    // each test, so no library is carried over.
    QTemporaryDir dir{test::sandboxRoot() + "/captureXXXXXX"};
    ColourWindow window;
    QPoint origin;
};

} // namespace

// The quick card grabs its small rectangle again and again, two leases at once, while the
// overlay holds the screen: the screen-sized segment must still be there for the next grab.
TEST(X11Grabber, SmallGrabsBetweenScreenGrabsLeaveTheScreensSegmentForReuse)
{
    X11ScreenGrabber grabber;
    // The count of segments checked at the end means something only when grabs go through shared
    // memory.
    ASSERT_TRUE(grabber.usesSharedMemory());
    const QRect screen(0, 0, 1920, 1080);
    const QRect card(40, 40, 320, 200);
    for (int round = 0; round < 50; ++round) {
        // Held through the inner loop, as the overlay holds its picture: the card's grabs must
        // neither take this segment nor push it out.
        std::optional<QImage> held = grabber.grab(screen, false);
        ASSERT_TRUE(held);
        for (int settle = 0; settle < 3; ++settle) {
            // Both pictures live until the end of the pass, so two segments of the card's size are
            // out at once, and both are free again for the next pass.
            const std::optional<QImage> first = grabber.grab(card, false);
            const std::optional<QImage> second = grabber.grab(card, false);
            ASSERT_TRUE(first && second);
        }
        // Gives the screen's segment back, so that the next round can take it again instead of
        // making another.
        held.reset();
    }
    // 50 rounds of one screen grab and six card grabs are 350 grabs on three segments. A higher
    // count means a segment was dropped and made again.
    EXPECT_EQ(grabber.segmentsCreated(), 3) << "one for the screen, two for the card's rectangles held at once";
}

// The card's settle holds its covered picture and its last look while it takes the next: three
// grabs of one size out at once, each time the overlay opens over the card.
TEST(X11Grabber, ACardsSettleHoldingThreeGrabsMakesItsSegmentsOnce)
{
    X11ScreenGrabber grabber;
    ASSERT_TRUE(grabber.usesSharedMemory());
    const QRect screen(0, 0, 1920, 1080);
    const QRect card(40, 40, 320, 200);
    for (int round = 0; round < 20; ++round) {
        std::optional<QImage> held = grabber.grab(screen, false);
        ASSERT_TRUE(held);
        // This one is kept for the whole round, next to `last` and the look being taken: three
        // pictures of the card's size at once.
        std::optional<QImage> covered = grabber.grab(card, false);
        std::optional<QImage> last = grabber.grab(card, false);
        for (int look = 0; look < 3; ++look) {
            std::optional<QImage> now = grabber.grab(card, false);
            ASSERT_TRUE(now);
            // Replacing the older look frees its segment, and the next pass takes that one.
            // Without this release each look would need another segment.
            last = std::move(now);
        }
        ASSERT_TRUE(covered && last);
    }
    // Each of the 20 rounds makes one screen grab and five card grabs, so 120 grabs share four
    // segments.
    EXPECT_EQ(grabber.segmentsCreated(), 4) << "one for the screen, three for the card's rectangles held at once";
}

// Cards of captures of several shapes, each grabbed while the screen's picture is held: every
// size keeps its segment, the screen's among them.
TEST(X11Grabber, CardsOfSeveralSizesKeepTheirSegmentsAndTheScreens)
{
    X11ScreenGrabber grabber;
    ASSERT_TRUE(grabber.usesSharedMemory());
    const QRect screen(0, 0, 1920, 1080);
    // The four differ in pixel count as well as in shape: 64000, 60630, 57600 and 72000.
    const QRect cards[] = {{40, 40, 320, 200}, {40, 40, 282, 215}, {40, 40, 320, 180}, {40, 40, 240, 300}};
    for (int round = 0; round < 10; ++round) {
        std::optional<QImage> held = grabber.grab(screen, false);
        ASSERT_TRUE(held);
        for (const QRect& card : cards) {
            // The picture is dropped at the end of the statement, so one segment for each size is
            // enough and the next round finds it free.
            ASSERT_TRUE(grabber.grab(card, false));
        }
    }
    EXPECT_EQ(grabber.segmentsCreated(), 5) << "one for the screen, one for each card's size";
}

// Drags across the border between the two colours and checks the saved file pixel by pixel, then
// the size of the clipboard's copy. The harness runs at two Qt scale factors, while the drag and
// the expected size stay in the X server's pixels: at scale 2 the result is still 120 x 80.
TEST_F(CaptureX11, AreaDragGivesExactPixelsInLibraryAndClipboard)
{
    const struct {
        const char* scale;
        QSize drag;
    } cases[] = {{"1", QSize(120, 80)}, {"2", QSize(120, 80)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        Harness harness(dir.path() + "/scale" + c.scale, {QStringLiteral("QT_SCREEN_SCALE_FACTORS=") + c.scale});
        ASSERT_TRUE(harness.waitFor("ready"));
        harness.send("start area");
        // The drag must not begin earlier: until the overlay is up, the button press would go to
        // the window below.
        ASSERT_TRUE(harness.waitFor("overlay")) << harness.seen.join('\n').toStdString();
        // From the red half across the middle into the green half.
        const QPoint from = origin + QPoint(200 - 60, 100);
        drag(from, from + QPoint(c.drag.width(), c.drag.height()));
        const auto card = harness.waitFor("card");
        ASSERT_TRUE(card) << harness.seen.join('\n').toStdString();
        // The third word of the answer is the size, here 120x80.
        EXPECT_EQ(card->section(' ', 2, 2), QStringLiteral("%1x%2").arg(c.drag.width()).arg(c.drag.height()));
        const QImage image = harness.captured(*card);
        ASSERT_EQ(image.size(), c.drag);
        EXPECT_EQ(QColor(image.pixel(5, 5)), window.left);
        // The colours meet at x = 200 of the window and the drag starts at 140, so columns 0 to 59
        // are red and green begins at 60. Testing both neighbours catches a shift of a single
        // pixel.
        EXPECT_EQ(QColor(image.pixel(59, 40)), window.left);
        EXPECT_EQ(QColor(image.pixel(60, 40)), window.right);
        EXPECT_EQ(QColor(image.pixel(c.drag.width() - 1, c.drag.height() - 1)), window.right);
        const QImage copied = QImage::fromData(clipboard("image/png"), "PNG");
        EXPECT_EQ(copied.size(), c.drag);
        // Compared as std::string, because == on two const char pointers would compare addresses
        // instead of text.
        if (std::string(c.scale) == "1") {
            // The card in the corner, for a person to look at.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !grabRoot().isNull(); }, 10000));
            test::saveForInspection(grabRoot(QRect(0, 1080 - 300, 400, 300)), "capture-card");
        }
    }
}

TEST_F(CaptureX11, WindowClickCapturesTheWholeFrameWithItsTitle)
{
    Harness harness(dir.path());
    ASSERT_TRUE(harness.waitFor("ready"));
    harness.send("start window");
    ASSERT_TRUE(harness.waitFor("overlay"));
    const QPoint inside = origin + QPoint(100, 100);
    xdotool({"mousemove", QString::number(inside.x()), QString::number(inside.y())});
    // The second move, one pixel on, makes a motion event even if the pointer already stood on the
    // first point, so the overlay learns what lies under it before the click.
    xdotool({"mousemove", QString::number(inside.x() + 1), QString::number(inside.y() + 1)});
    xdotool({"click", "1"});
    const auto card = harness.waitFor("card");
    ASSERT_TRUE(card) << harness.seen.join('\n').toStdString();
    const QImage image = harness.captured(*card);
    // The window manager's frame is part of the picture.
    EXPECT_EQ(image.size(), window.frameGeometry().size());
    // The title is everything from the fourth word on, since it contains blanks itself.
    EXPECT_EQ(card->section(' ', 3), QStringLiteral("X11CaptureTests \u2014 Colour target"));
    // The client area's offset inside the frame, that is the left border and the title bar. With a
    // frame 1 pixel wide and 20 high at the top, the first probe below reads (11, 30) of the
    // picture.
    const QPoint client = window.geometry().topLeft() - window.frameGeometry().topLeft();
    EXPECT_EQ(QColor(image.pixel(client + QPoint(10, 10))), window.left);
    EXPECT_EQ(QColor(image.pixel(client + QPoint(390, 290))), window.right);
}

TEST_F(CaptureX11, EscapeCancelsOnceAndColourPickCopiesHex)
{
    Harness harness(dir.path());
    ASSERT_TRUE(harness.waitFor("ready"));
    harness.send("start area");
    ASSERT_TRUE(harness.waitFor("overlay"));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(harness.waitFor("cancelled"));
    // A later reply proves nothing else came in between.
    harness.send("toast toast.selectAreaFirst");
    ASSERT_TRUE(harness.waitFor("toast shown"));
    // Waiting for the toast's line has moved everything before it into `seen`, so a second report
    // of the same cancel would be counted here.
    EXPECT_EQ(harness.seen.filter("cancelled").size(), 1);
    // A cancelled selection must leave no file in the library either.
    EXPECT_EQ(harness.pngCount(), 0);

    harness.send("start area");
    ASSERT_TRUE(harness.waitFor("overlay"));
    xdotool({"mousemove", QString::number(origin.x() + 50), QString::number(origin.y() + 50)});
    xdotool({"mousemove", QString::number(origin.x() + 51), QString::number(origin.y() + 51)});
    xdotool({"key", "c"});
    // Picking a colour ends the selection with the same word as Escape does. The earlier
    // "cancelled" was used up by its own wait, so this one belongs to the pick.
    ASSERT_TRUE(harness.waitFor("cancelled"));
    EXPECT_EQ(clipboard("UTF8_STRING"), "#FF0000");
}

// Picks a colour with the key that types a Cyrillic letter under the Russian layout. The point
// lies 300 pixels into the window, past the border at 200, so the green half's colour is expected.
TEST_F(CaptureX11, KeysWorkUnderARussianLayout)
{
    // The layout belongs to the whole X server, not to this process, and is set before the harness
    // starts.
    run("setxkbmap", {"ru"});
    Harness harness(dir.path());
    ASSERT_TRUE(harness.waitFor("ready"));
    harness.send("start area");
    ASSERT_TRUE(harness.waitFor("overlay"));
    xdotool({"mousemove", QString::number(origin.x() + 300), QString::number(origin.y() + 50)});
    xdotool({"mousemove", QString::number(origin.x() + 301), QString::number(origin.y() + 51)});
    // The key where C sits types "с" here.
    xdotool({"key", "Cyrillic_es"});
    // The result is only kept here and asserted after the layout is back: an ASSERT at this point
    // would leave the test and pass the Russian layout on to the tests after it.
    const auto done = harness.waitFor("cancelled");
    run("setxkbmap", {"us"});
    ASSERT_TRUE(done);
    EXPECT_EQ(clipboard("UTF8_STRING"), "#00C800");
}

// Changes the window from red to blue while the overlay is up, then selects a part of it. With
// freezing on the capture must show the red from the start of the selection, with freezing off the
// blue that is there at its end.
TEST_F(CaptureX11, FrozenSelectionKeepsThePictureOfItsStartLiveOneTakesTheNewOne)
{
    const struct {
        bool freeze;
        QColor expected;
    } cases[] = {{true, QColor(255, 0, 0)}, {false, QColor(0, 0, 255)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.freeze);
        // The case before left the window blue, so both start from red again, and the wait makes
        // sure the server shows it before the overlay opens.
        recolour(QColor(255, 0, 0), QColor(0, 200, 0));
        // A folder for each case keeps the settings of the frozen run away from the live one.
        Harness harness(dir.path() + (c.freeze ? "/frozen" : "/live"));
        ASSERT_TRUE(harness.waitFor("ready"));
        harness.send(c.freeze ? "set freeze 1" : "set freeze 0");
        harness.send("start area");
        ASSERT_TRUE(harness.waitFor("overlay"));
        // Under the overlay: the window paints at once, the screen shows it once the panels go.
        window.left = window.right = QColor(0, 0, 255);
        window.repaint();
        drag(origin + QPoint(20, 20), origin + QPoint(80, 80));
        const auto card = harness.waitFor("card");
        ASSERT_TRUE(card) << harness.seen.join('\n').toStdString();
        const QImage image = harness.captured(*card);
        ASSERT_EQ(image.size(), QSize(60, 60));
        // (30, 30) of the picture is (50, 50) of the window: the drag starts 20 pixels in.
        EXPECT_EQ(QColor(image.pixel(30, 30)), c.expected);
    }
}

TEST_F(CaptureX11, QuickCommentLeavesTheClipboardAlone)
{
    setClipboardText("earlier");
    // xclip hands the selection to a child in the background, so the text may take a moment to be
    // readable. Starting earlier could make the last check fail without any fault of the capture.
    ASSERT_TRUE(QTest::qWaitFor([] { return clipboard("UTF8_STRING") == "earlier"; }, 10000));
    Harness harness(dir.path());
    ASSERT_TRUE(harness.waitFor("ready"));
    harness.send("start quick");
    ASSERT_TRUE(harness.waitFor("overlay"));
    drag(origin + QPoint(20, 20), origin + QPoint(100, 90));
    const auto editor = harness.waitFor("editor");
    ASSERT_TRUE(editor) << harness.seen.join('\n').toStdString();
    EXPECT_TRUE(editor->endsWith(" 1"));
    // A capture that copied its picture would have taken the clipboard over and this text would be
    // gone.
    EXPECT_EQ(clipboard("UTF8_STRING"), "earlier");
}

// Compares later full screen captures with a first one taken before any panel was up. The first
// part has the card, the toast and the strip on the screen, the second a toast that is up while
// the overlay takes its frozen picture.
TEST_F(CaptureX11, OwnPanelsStayOutOfLaterCaptures)
{
    QImage baseline;
    {
        // The block ends this harness, and its panels go with it, before the second one starts.
        // Only `baseline` outlives it.
        Harness harness(dir.path());
        ASSERT_TRUE(harness.waitFor("ready"));
        harness.send("start fullscreen");
        const auto baselineLine = harness.waitFor("card");
        ASSERT_TRUE(baselineLine);
        // The baseline itself shows no card yet; every later picture must match it where panels sit.
        baseline = harness.captured(*baselineLine);
        ASSERT_EQ(baseline.size(), QSize(1920, 1080));
        // Panel places in root pixels, counted from the bottom edge: the card starts at (20, 845),
        // the toast at (740, 986) and the strip, further down, at (736, 994).
        const QRect cardArea(20, 1080 - 20 - 215, 282, 215);
        const QRect toastArea(1920 / 2 - 220, 1080 - 46 - 48, 440, 48);
        harness.send("toast toast.copiedScreenshot");
        ASSERT_TRUE(harness.waitFor("toast shown"));
        harness.send("strip");
        ASSERT_TRUE(harness.waitFor("strip shown"));

        // Taken with all three panels up, so each of the comparisons below has a panel that could
        // have got into the picture.
        harness.send("start fullscreen");
        const auto second = harness.waitFor("card");
        ASSERT_TRUE(second);
        const QImage image = harness.captured(*second);
        EXPECT_EQ(image.copy(cardArea), baseline.copy(cardArea)) << "the card is in the picture";
        EXPECT_EQ(image.copy(toastArea), baseline.copy(toastArea)) << "the toast is in the picture";
        const QRect stripArea(1920 / 2 - 224, 1080 - 34 - 52, 448, 52);
        EXPECT_EQ(image.copy(stripArea), baseline.copy(stripArea)) << "the strip is in the picture";
    }

    // The toast of a repeat without a stored area is up while the frozen snapshot is taken.
    Harness fresh(dir.path() + "/fresh");
    ASSERT_TRUE(fresh.waitFor("ready"));
    // This harness has settings of its own, without an area from the run before. The repeat
    // therefore opens the overlay for a new selection.
    fresh.send("start repeat");
    ASSERT_TRUE(fresh.waitFor("overlay"));
    const QImage overlay = grabRoot();
    test::saveForInspection(overlay, "capture-overlay");
    // The rectangle, 520 x 175 from (700, 900), encloses the toast's place, so any trace of the
    // toast would be inside the capture.
    drag(QPoint(700, 900), QPoint(1220, 1075));
    const auto area = fresh.waitFor("card");
    ASSERT_TRUE(area) << fresh.seen.join('\n').toStdString();
    const QImage frozen = fresh.captured(*area);
    // QImage's comparison takes the pixel format into account, so the baseline is brought to the
    // capture's format first.
    EXPECT_EQ(frozen, baseline.copy(QRect(700, 900, 520, 175)).convertToFormat(frozen.format()))
        << "the toast is burned into the frozen picture";
}

// Captures in quick succession, each taken with the card of the one before up over a window that
// has to paint again once the card leaves: none of them shows the card. Those sent at once meet
// the card before it has painted, where what lies under it is taken without waiting.
TEST_F(CaptureX11, ABurstOfCapturesWithTheCardUpLeavesTheCardOut)
{
    const QRect cardArea(20, 1080 - 20 - 215, 282, 215);
    // Puts the window under the card: it covers x 0 to 399 and y 700 to 1079, and the card's area
    // lies inside that.
    window.setGeometry(0, 700, 400, 380);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The window has moved since the fixture noted `origin`, so the place is asked for
            // again here and `origin` is not used in this test.
            const QPoint corner = window.mapToGlobal(QPoint(0, 0));
            const QImage probe = grabRoot(QRect(corner + QPoint(10, 10), QSize(1, 1)));
            return !probe.isNull() && QColor(probe.pixel(0, 0)) == window.left;
        },
        10000));
    Harness harness(dir.path());
    ASSERT_TRUE(harness.waitFor("ready"));
    harness.send("start fullscreen");
    const auto first = harness.waitFor("card");
    ASSERT_TRUE(first) << harness.seen.join('\n').toStdString();
    const QImage baseline = harness.captured(*first).copy(cardArea);
    // (100, 100) of the card's area is (120, 945) on the screen, in the window's left half. If the
    // window were elsewhere, the comparisons below would prove nothing about repainting.
    ASSERT_EQ(QColor(baseline.pixel(100, 100)), window.left) << "the window lies under the card";
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        // The first ten captures leave the card time to paint. The last five start as soon as the
        // line of the one before has come.
        if (i < 10) {
            QTest::qWait(250);
        }
        harness.send("start fullscreen");
        const auto line = harness.waitFor("card");
        ASSERT_TRUE(line) << harness.seen.join('\n').toStdString();
        const QImage image = harness.captured(*line);
        // Nothing but the window may be seen here, so the card's area has to equal the first
        // capture exactly.
        EXPECT_EQ(image.copy(cardArea), baseline) << "the card is in the picture";
        if (i == 14) {
            test::saveForInspection(image.copy(QRect(0, 600, 600, 480)), "capture-burst-last");
        }
    }
}

namespace {

// The root's children from the bottom of the stack to the top, with whether each is mapped.
std::vector<std::pair<std::uint32_t, bool>> stackingOrder()
{
    xcb_connection_t* c = X11Connection::application();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::vector<std::pair<std::uint32_t, bool>> order;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    // Without a reply the order is empty, which the caller's search reads as a window that is not
    // there.
    if (tree == nullptr)
        return order;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        // A window can be destroyed between the two requests. Its reply is then null and it is
        // listed as not mapped, so the positions of the others still hold.
        order.emplace_back(children[i], attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE);
        // xcb replies belong to the caller and are released with free(), which accepts null as
        // well.
        std::free(attributes);
    }
    std::free(tree);
    return order;
}

} // namespace

// Asks the harness for its window ids and compares their places in the server's own stacking
// order, since what counts is what the server shows on top and not what the panels asked for.
TEST_F(CaptureX11, RepeatWithoutAStoredAreaShowsItsToastAboveTheOverlay)
{
    Harness harness(dir.path());
    ASSERT_TRUE(harness.waitFor("ready"));
    harness.send("start repeat");
    ASSERT_TRUE(harness.waitFor("overlay"));
    harness.send("windows?");
    const auto line = harness.waitFor("windows ");
    ASSERT_TRUE(line);
    // The word "windows" is dropped. The first id is the toast's and the others are the overlay's
    // panels, so at least two are needed for a comparison.
    const QStringList ids = line->split(u' ').mid(1);
    ASSERT_GE(ids.size(), 2) << line->toStdString();
    const std::uint32_t toast = ids.front().toUInt();
    ASSERT_NE(toast, 0u) << "the toast is up while the overlay is";
    // Turns an id into its height in the stack. A window that is missing or not mapped gives -1,
    // which fails the test below for the toast as for a panel.
    auto position = [](const std::vector<std::pair<std::uint32_t, bool>>& order, std::uint32_t id) {
        const auto it = std::find_if(order.begin(), order.end(), [id](const auto& w) { return w.first == id; });
        return it == order.end() || !it->second ? -1 : int(it - order.begin());
    };
    // Both mapped, the toast higher in the stack than every panel of the overlay.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // One snapshot serves all the comparisons of a try, because the stack may change
            // between two queries. With the toast at 7, panels at 5 and 6 pass, while one at 8 or
            // at -1 does not.
            const auto order = stackingOrder();
            const int toastAt = position(order, toast);
            bool above = toastAt >= 0;
            for (const QString& id : ids.mid(1)) {
                const int panelAt = position(order, id.toUInt());
                above = above && panelAt >= 0 && panelAt < toastAt;
            }
            return above;
        },
        5000));
    test::saveForInspection(grabRoot(), "capture-repeat-toast-over-overlay");
    xdotool({"key", "Escape"});
    ASSERT_TRUE(harness.waitFor("cancelled"));
}

TEST_F(CaptureX11, TwoStepStripStaysWithItsCopyAndGoesWhenAnotherProgramCopies)
{
    Harness harness(dir.path());
    ASSERT_TRUE(harness.waitFor("ready"));
    harness.send("start fullscreen");
    ASSERT_TRUE(harness.waitFor("card"));
    harness.send("strip");
    ASSERT_TRUE(harness.waitFor("strip shown"));
    // Our own copy must not count as another owner: the strip survives several checks.
    QElapsedTimer shown;
    shown.start();
    // Asks over and over for a second and a half, because a wrong close need not come at once.
    // Waiting for each answer keeps the loop from flooding the harness.
    while (shown.elapsed() < 1500) {
        harness.send("strip?");
        // This prefix would match "strip shown" as well. That line was already used up by its own
        // wait, so what arrives here is the answer to the question.
        const auto state = harness.waitFor("strip ");
        ASSERT_TRUE(state);
        ASSERT_EQ(*state, "strip up");
    }
    // A copy of ours in another mode leaves the strip, whose button still writes its own text.
    harness.send("copy later copy of ours");
    ASSERT_TRUE(harness.waitFor("copied"));
    ASSERT_TRUE(QTest::qWaitFor([] { return clipboard("UTF8_STRING") == "later copy of ours"; }, 10000));
    shown.restart();
    while (shown.elapsed() < 1500) {
        harness.send("strip?");
        const auto state = harness.waitFor("strip ");
        ASSERT_TRUE(state);
        ASSERT_EQ(*state, "strip up") << "closed by our own copy";
    }
    harness.send("step2");
    ASSERT_EQ(harness.waitFor("step2 "), "step2 written");
    // The second step must write the strip's own text over the later copy, which was on the
    // clipboard until now.
    EXPECT_TRUE(QTest::qWaitFor([] { return clipboard("UTF8_STRING") == "1. first"; }, 10000));

    harness.send("strip");
    ASSERT_TRUE(harness.waitFor("strip shown"));
    // xclip is a separate process, so this time the selection really goes to a foreign owner.
    setClipboardText("someone else");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The question is sent again at each try: every answer describes one moment, and the
            // strip may notice the new owner only later.
            harness.send("strip?");
            const auto state = harness.waitFor("strip ");
            return state && *state == "strip gone";
        },
        10000));
}

// Counts the overlay's paints through the harness: one full frame when it opens, then only partial
// ones when the pointer moves. Extra full frames would not be visible in a capture, so the number
// itself is checked.
TEST_F(CaptureX11, OneHotKeyPaintsOneFullFrameAndAMoveRepaintsWhatMoved)
{
    Harness harness(dir.path());
    ASSERT_TRUE(harness.waitFor("ready"));
    // Turns an answer such as "paints full=1 partial=0" into a map of numbers. The test reads each
    // answer as what was painted since the question before, which is why it adds them up.
    const auto paints = [&harness] {
        harness.send("paints?");
        const std::optional<QString> line = harness.waitFor("paints");
        const QStringList words = line.value_or(QString()).split(u' ');
        std::map<QString, qint64> counts;
        for (const QString& w : words.mid(1)) {
            counts[w.section(u'=', 0, 0)] = w.section(u'=', 1).toLongLong();
        }
        return counts;
    };
    // Twice: with a new panel, then with the one kept from the first selection.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        xdotool({"mousemove", "700", "500"});
        // Asked only to drop what was counted before this round.
        static_cast<void>(paints());
        harness.send("start area");
        ASSERT_TRUE(harness.waitFor("overlay"));
        // The overlay stands on the screen: the colour window is dimmed under it.
        const QPoint probe = origin + QPoint(10, 150);
        // The red of 255 falls below 200 once the overlay dims it. Asking for the counts sooner
        // could miss the first frame.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QColor(grabRoot(QRect(probe, QSize(1, 1))).pixel(0, 0)).red() < 200; },
                                    10000));
        // The pointer's entry, the keyboard grab and the focus have all been handled by now.
        std::map<QString, qint64> counts = paints();
        EXPECT_EQ(counts["full"], 1);
        EXPECT_EQ(counts["partial"], 0);

        // The rounds move to 760 and 800, while each begins at 700, so the pointer really moves in
        // both.
        xdotool({"mousemove", QString::number(760 + 40 * round), "540"});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::map<QString, qint64> more = paints();
                // at() throws when the answer lacks a word, where [] would quietly count it as 0.
                // The sums carry on from the first answer, so a full frame painted late is still
                // noticed.
                counts["full"] += more.at("full");
                counts["partial"] += more.at("partial");
                // The largest area is no sum: the biggest single answer decides.
                counts["largest"] = std::max(counts["largest"], more.at("largest"));
                return counts["partial"] > 0;
            },
            10000));
        EXPECT_EQ(counts["full"], 1) << "a move repaints no whole frame";
        // The crosshair's lines and the loupe where they were and are: a small part of the screen.
        EXPECT_LT(counts["largest"], 1920 * 1080 / 10);
        xdotool({"key", "Escape"});
        ASSERT_TRUE(harness.waitFor("cancelled"));
    }
}

TEST_F(CaptureX11, PanelsDimTheScreenWithAndWithoutCompositor)
{
    for (const bool compositing : {false, true}) {
        SCOPED_TRACE(compositing);
        // Declared before the harness, so it is destroyed after it and the compositor outlives the
        // panels.
        QProcess picom;
        if (compositing) {
            // Without fading, windows appear at full strength at once and the probe does not meet
            // a half-drawn step.
            picom.start("picom", {"--backend", "xrender", "--no-fading-openclose"});
            ASSERT_TRUE(picom.waitForStarted(5000));
            ASSERT_TRUE(QTest::qWaitFor([] { return X11CompositorDetector().isCompositing(); }, 10000));
        }
        Harness harness(dir.path() + (compositing ? "/picom" : "/plain"));
        ASSERT_TRUE(harness.waitFor("ready"));
        harness.send("set freeze 0");
        harness.send("start area");
        ASSERT_TRUE(harness.waitFor("overlay"));
        const QPoint probe = origin + QPoint(10, 150);
        // Black at 32 % over the red: about 173 of red, whether seen through or painted beneath.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QColor c = QColor(grabRoot(QRect(probe, QSize(1, 1))).pixel(0, 0));
                // 255 x 0.68 is 173.4, and three steps either way leave room for rounding. Green
                // must stay exactly 0: the red under the probe has none and black adds none.
                return std::abs(c.red() - 173) <= 3 && c.green() == 0;
            },
            10000))
            << QColor(grabRoot(QRect(probe, QSize(1, 1))).pixel(0, 0)).name().toStdString();
        test::saveForInspection(grabRoot(), compositing ? "capture-overlay-compositor" : "capture-overlay-plain");
        xdotool({"key", "Escape"});
        ASSERT_TRUE(harness.waitFor("cancelled"));
        if (compositing) {
            // The compositor has to be gone when the test ends, or the tests after it would run
            // with compositing on.
            picom.terminate();
            picom.waitForFinished(5000);
        }
    }
}

namespace {

// Starts picom (xrender) and waits until it owns the compositing selection; stops it when it goes.
class Compositor {
public:
    explicit Compositor(bool on)
    {
        if (!on)
            return;
        // ASSERT macros cannot be used in a constructor, so success is kept in m_started and the
        // test asks for it through ready().
        m_picom.start("picom", {"--backend", "xrender", "--no-fading-openclose"});
        m_started = m_picom.waitForStarted(5000)
                    && QTest::qWaitFor([] { return X11CompositorDetector().isCompositing(); }, 10000);
    }
    ~Compositor()
    {
        // Covers both a compositor that was not wanted and one that failed to start or has already
        // ended.
        if (m_picom.state() == QProcess::NotRunning)
            return;
        m_picom.terminate();
        m_picom.waitForFinished(5000);
        // Waits until the compositing selection is free again, so that a following run without a
        // compositor does not still find one.
        static_cast<void>(QTest::qWaitFor([] { return !X11CompositorDetector().isCompositing(); }, 5000));
    }
    // Without a compositor wanted there is nothing to wait for and this is true. Otherwise it
    // tells whether picom started and took the selection in time.
    bool ready(bool wanted) const { return !wanted || m_started; }

private:
    QProcess m_picom;
    bool m_started = false;
};

// A window as a plain X client makes it: the server paints its white background pixel, so a grab
// of a 24-bit screen has the fourth byte 0 there (Qt's own windows happen to send 0xFF).
class PlainWhiteWindow {
public:
    explicit PlainWhiteWindow(const QRect& rect)
    {
        xcb_connection_t* c = X11Connection::application();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        m_id = xcb_generate_id(c);
        // X reads the values in the order of the mask's bits: first the background pixel, then
        // override redirect. The latter keeps the window manager away, so the window gets no frame
        // and sits exactly at the given place.
        const std::uint32_t values[] = {screen->white_pixel, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_id, screen->root, std::int16_t(rect.x()), std::int16_t(rect.y()),
                          std::uint16_t(rect.width()), std::uint16_t(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, m_id);
        // xcb only collects requests. Without the flush the window might not reach the server
        // while the test waits for it.
        xcb_flush(c);
    }
    ~PlainWhiteWindow()
    {
        xcb_connection_t* c = X11Connection::application();
        xcb_destroy_window(c, m_id);
        xcb_flush(c);
    }

private:
    std::uint32_t m_id = 0;
};

// Replaces the four characters of ".png": "a.png" becomes "a_thumb.png". The path must end that
// way.
QString thumbnailOf(const QString& imagePath)
{
    return imagePath.left(imagePath.size() - 4) + QStringLiteral("_thumb.png");
}

} // namespace

// Follows one capture of a white page through its file, the thumbnail, the card on the screen and
// the tray's painting. The page is a plain X window because its fourth byte can be 0 in a grab,
// which would show as transparency if it were taken for alpha.
TEST_F(CaptureX11, AreaCaptureOverWhiteHasAnOpaqueThumbnailThatShowsIt)
{
    // Lies exactly over the fixture's window, which is why the wait below expects white where red
    // was.
    const PlainWhiteWindow page(QRect(origin, QSize(400, 300)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QColor(grabRoot(QRect(origin + QPoint(10, 10), QSize(1, 1))).pixel(0, 0)) == Qt::white; }, 10000));
    for (const bool compositing : {false, true}) {
        SCOPED_TRACE(compositing ? "compositor" : "no compositor");
        const Compositor compositor(compositing);
        ASSERT_TRUE(compositor.ready(compositing));
        Harness harness(dir.path() + (compositing ? "/picom" : "/plain"));
        ASSERT_TRUE(harness.waitFor("ready"));
        harness.send("set freeze 0");
        harness.send("start area");
        ASSERT_TRUE(harness.waitFor("overlay"));
        drag(origin + QPoint(20, 20), origin + QPoint(380, 260));
        const auto card = harness.waitFor("card");
        ASSERT_TRUE(card) << harness.seen.join('\n').toStdString();
        const QImage image = harness.captured(*card);
        ASSERT_EQ(image.size(), QSize(360, 240));
        const QImage thumbnail =
            QImage(thumbnailOf(card->section(' ', 1, 1))).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // 360 x 240 brought to a width of 320 gives a height of 213.3, stored as 213.
        ASSERT_EQ(thumbnail.size(), QSize(320, 213));
        int transparent = 0;
        for (int y = 0; y < thumbnail.height(); ++y)
            for (int x = 0; x < thumbnail.width(); ++x)
                transparent += qAlpha(thumbnail.pixel(x, y)) != 255;
        // A comparison adds 1 for each pixel that is not fully opaque, so one see-through pixel
        // already fails.
        EXPECT_EQ(transparent, 0) << "the thumbnail of a white page is see-through";
        const QImage reference = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                     .scaled(thumbnail.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The reference is scaled here from the full capture, so a small difference from rounding
        // is allowed.
        EXPECT_LE(test::difference(thumbnail, reference).largest, 2);
        // The card in the corner with this capture, for a person to look at.
        // Between the card's picture and its buttons lies its fill, unlike the bare desktop.
        const QRect cardFill(20 + 140, 1080 - 20 - 215 + 150, 1, 1);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return grabRoot(cardFill).pixel(0, 0) != grabRoot(QRect(1500, 900, 1, 1)).pixel(0, 0); }, 10000));
        test::saveForInspection(grabRoot(QRect(0, 1080 - 320, 420, 320)),
                                compositing ? "capture-card-white-compositor" : "capture-card-white-plain");
        // The tray's card of the same capture, as the editor paints it.
        CaptureLibraryStore library(harness.library);
        ASSERT_FALSE(library.items().isEmpty());
        TrayListModel model;
        model.setItems(library.items());
        // The cache calls back into `library`, which is declared earlier and so is destroyed after
        // it.
        TrayThumbnailCache cache([&](const QUuid& id) { return library.loadThumbnail(id); });
        TrayCardDelegate delegate(model, cache);
        QStyleOptionViewItem option;
        option.palette = QApplication::palette();
        option.rect = QRect(QPoint(0, 0), delegate.sizeHint(option, model.index(0)));
        QImage painted(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(option.palette.color(QPalette::Window));
        {
            // The painter has to end before the image is saved and read, hence the block of its
            // own.
            QPainter painter(&painted);
            delegate.paint(&painter, option, model.index(0));
        }
        test::saveForInspection(painted, compositing ? "tray-card-white-compositor" : "tray-card-white-plain");
        // The middle of the tray's picture is the white of the page.
        EXPECT_EQ(QColor(painted.pixel(9 + 68, 4 + 37)), QColor(Qt::white));
    }
}

TEST_F(CaptureX11, WindowsPartlyOffTheScreenAreCapturedWithAndWithoutCompositor)
{
    const QRect screen(0, 0, 1920, 1080);
    const struct {
        const char* name;
        QPoint at; // where the window's client area goes
    } positions[] = {
        {"inside", QPoint(300, 200)},
        {"half off the left", QPoint(-200, 300)},
        {"half off the right", QPoint(1720, 300)},
        {"half off the top", QPoint(600, -150)},
        {"half off the bottom", QPoint(600, 930)},
        {"off a corner", QPoint(1720, 930)},
    };
    for (const bool compositing : {false, true}) {
        const Compositor compositor(compositing);
        ASSERT_TRUE(compositor.ready(compositing));
        Harness harness(dir.path() + (compositing ? "/picom" : "/plain"));
        ASSERT_TRUE(harness.waitFor("ready"));
        for (const auto& p : positions) {
            SCOPED_TRACE(std::string(p.name) + (compositing ? ", compositor" : ", no compositor"));
            // move() places the frame, while the table gives the client area, so the frame's
            // margin is taken off. With a margin of (1, 20), a client at (-200, 300) needs a move
            // to (-201, 280).
            window.move(p.at - (window.geometry().topLeft() - window.frameGeometry().topLeft()));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    QApplication::processEvents();
                    return window.geometry().topLeft() == p.at;
                },
                5000))
                << "the window manager kept the window at " << window.geometry().x() << "," << window.geometry().y();
            const QRect frame = window.frameGeometry();
            const QRect visible = frame.intersected(screen);
            // Checks the table itself: "inside" must be the only position where nothing is cut
            // off.
            EXPECT_EQ(std::string(p.name) == "inside", visible == frame);
            // The window manager reports the move before it has moved the frame: wait for the
            // screen to show the window where it now is.
            const QRect client = window.geometry().intersected(screen);
            const QPoint probe = client.center();
            // Which colour shows depends on the part left on the screen. Half off the left, the
            // visible centre is at x = 99, which is 299 into the window and green. Half off the
            // right it is 99 into the window and red.
            const QColor expected = probe.x() - window.geometry().x() < window.width() / 2 ? window.left : window.right;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return QColor(grabRoot(QRect(probe, QSize(1, 1))).pixel(0, 0)) == expected; }, 10000));
            harness.send("start window");
            ASSERT_TRUE(harness.waitFor("overlay"));
            // The centre of the visible part, since the pointer cannot go where the rest of the
            // window lies.
            const QPoint inside = visible.center();
            xdotool({"mousemove", QString::number(inside.x()), QString::number(inside.y())});
            xdotool({"mousemove", QString::number(inside.x() + 1), QString::number(inside.y() + 1)});
            xdotool({"click", "1"});
            const auto card = harness.waitFor("card");
            ASSERT_TRUE(card) << harness.seen.join('\n').toStdString();
            // Without a compositor the part on the screen; with one the whole window.
            EXPECT_EQ(harness.captured(*card).size(), compositing ? frame.size() : visible.size());
        }
    }
    window.move(300, 200);
}

namespace {

// Two monitors side by side on the one Xvfb screen, as RandR 1.5 describes them; Qt sees two
// screens. The screen's own monitor comes back when they go.
class TwoMonitors {
public:
    TwoMonitors()
    {
        // The geometry gives pixels and millimetres for each side, then the offset: 960 pixels
        // wide, 254 mm, beginning at x = 960. The second monitor fills the other half from x = 0.
        run("xrandr", {"--setmonitor", "right", "960/254x1080/286+960+0", "none"});
        run("xrandr", {"--setmonitor", "left", "960/254x1080/286+0+0", "screen"});
    }
    ~TwoMonitors()
    {
        run("xrandr", {"--delmonitor", "left"});
        run("xrandr", {"--delmonitor", "right"});
    }
};

// Goes to the point and one pixel further, so there is a motion even if the pointer was there
// already. It ends at p + (1, 1). Drags made of several such moves keep their size, because both
// ends are shifted alike.
void moveTo(QPoint p)
{
    xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
    xdotool({"mousemove", QString::number(p.x() + 1), QString::number(p.y() + 1)});
}

} // namespace

TEST_F(CaptureX11, OnTwoScreensTheKeysActWhereThePointerIs)
{
    // Comes before the harness, which thus starts with both monitors in place and has ended by the
    // time they are removed.
    const TwoMonitors monitors;
    // The fixture's red and green window on the left screen, a blue and yellow one on the right.
    ColourWindow right;
    right.left = QColor(0, 0, 255);
    right.right = QColor(255, 255, 0);
    right.setWindowTitle("Right colour target");
    right.setGeometry(1200, 300, 600, 400);
    right.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&right));
    QPoint rightOrigin;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            rightOrigin = right.mapToGlobal(QPoint(0, 0));
            return QColor(grabRoot(QRect(rightOrigin + QPoint(10, 10), QSize(1, 1))).pixel(0, 0)) == right.left;
        },
        10000));
    Harness harness(dir.path());
    ASSERT_TRUE(harness.waitFor("ready"));
    harness.send("screens?");
    // If Qt saw a single screen, the cases below would pass without testing anything about two.
    ASSERT_EQ(harness.waitFor("screens "), "screens 2") << "Qt does not see the two monitors";
    harness.send("set freeze 0");

    // Each case opens the overlay with the pointer on one screen and picks on the other. Three in
    // a row go back and forth, and each expects a colour different from the one before, so a stale
    // clipboard cannot pass.
    const struct {
        const char* name;
        QPoint start;
        QPoint pick;
        QByteArray hex;
    } picks[] = {
        {"right to left", rightOrigin + QPoint(50, 50), origin + QPoint(50, 50), "#FF0000"},
        {"left to right", origin + QPoint(50, 50), rightOrigin + QPoint(100, 100), "#0000FF"},
        {"right to left again", rightOrigin + QPoint(450, 50), origin + QPoint(300, 60), "#00C800"},
    };
    for (const auto& c : picks) {
        SCOPED_TRACE(c.name);
        moveTo(c.start);
        harness.send("start area");
        ASSERT_TRUE(harness.waitFor("overlay"));
        moveTo(c.pick);
        xdotool({"key", "c"});
        ASSERT_TRUE(harness.waitFor("cancelled"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return clipboard("UTF8_STRING") == c.hex; }, 5000))
            << clipboard("UTF8_STRING").toStdString();
    }

    // Space moves the rectangle being drawn on the screen the pointer came to: from the first
    // colour of each window into its second.
    const struct {
        const char* name;
        QPoint start;
        QPoint from;
        int shift;
        QColor moved;
    } moves[] = {
        {"on the right screen", origin + QPoint(50, 50), rightOrigin + QPoint(40, 40), 300, right.right},
        {"on the left screen", rightOrigin + QPoint(50, 50), origin + QPoint(20, 40), 200, window.right},
    };
    for (const auto& c : moves) {
        SCOPED_TRACE(c.name);
        moveTo(c.start);
        harness.send("start area");
        ASSERT_TRUE(harness.waitFor("overlay"));
        moveTo(c.from);
        xdotool({"mousedown", "1"});
        moveTo(c.from + QPoint(60, 40));
        moveTo(c.from + QPoint(100, 60));
        // From here on the moves carry the rectangle along instead of resizing it, so it keeps the
        // 100 x 60 drawn so far.
        xdotool({"keydown", "space"});
        moveTo(c.from + QPoint(100 + c.shift / 2, 60));
        moveTo(c.from + QPoint(100 + c.shift, 60));
        xdotool({"keyup", "space"});
        xdotool({"mouseup", "1"});
        const auto card = harness.waitFor("card");
        ASSERT_TRUE(card) << harness.seen.join('\n').toStdString();
        const QImage image = harness.captured(*card);
        // A rectangle that grew with the pointer would be wider than 100 by the shift, so the size
        // tells a resize from a move.
        ASSERT_EQ(image.size(), QSize(100, 60));
        EXPECT_EQ(QColor(image.pixel(50, 30)), c.moved) << "Space did not move the rectangle";
    }
}

TEST_F(CaptureX11, PanelsCastShadowsOnlyWhereACompositorRuns)
{
    for (const bool compositing : {false, true}) {
        SCOPED_TRACE(compositing ? "compositor" : "no compositor");
        const Compositor compositor(compositing);
        ASSERT_TRUE(compositor.ready(compositing));
        Harness harness(dir.path() + (compositing ? "/picom" : "/plain"));
        ASSERT_TRUE(harness.waitFor("ready"));
        // Keeps the pointer away from the strip and the points probed beside it.
        xdotool({"mousemove", "960", "500"});
        harness.send("strip");
        ASSERT_TRUE(harness.waitFor("strip shown"));
        // The strip's face ends 34 above the bottom, in the middle; the desktop far to its side.
        const QPoint strip(960, 1080 - 34 - 26);
        const QPoint below(960, 1080 - 34 + 3);
        const QPoint desktop(1700, 1080 - 34 + 3);
        auto at = [](QPoint p) { return QColor(grabRoot(QRect(p, QSize(1, 1))).pixel(0, 0)); };
        ASSERT_TRUE(QTest::qWaitFor([&] { return at(strip) != at(desktop); }, 10000)) << "the strip is not up";
        test::saveForInspection(grabRoot(QRect(960 - 300, 1080 - 140, 600, 140)),
                                compositing ? "capture-strip-compositor" : "capture-strip-plain-screen");
        if (compositing) {
            // The shadow must darken the desktop by at least 8 steps of lightness. It is polled,
            // because the compositor may draw it after the strip itself.
            EXPECT_TRUE(QTest::qWaitFor([&] { return at(below).lightness() + 8 <= at(desktop).lightness(); }, 5000))
                << "no shadow under the strip: " << at(below).name().toStdString() << " beside "
                << at(desktop).name().toStdString();
        } else {
            EXPECT_EQ(at(below), at(desktop)) << "a shadow without a compositor";
        }
    }
}

// The card and the strip used to stay on the desktop they came up on, and the countdown and the
// card showed black squares outside their rounded border without a compositor.
TEST_F(CaptureX11, PanelsAreOnEveryDesktopAndCutToTheirShapeWithoutACompositor)
{
    // On a white desktop a black corner around a rounded panel stands out. On a black one it could
    // not be told from the background.
    run(QStringLiteral("xsetroot"), {"-solid", "#ffffff"});
    Harness harness(dir.path() + "/plain");
    ASSERT_TRUE(harness.waitFor("ready"));
    harness.send("set freeze 0");
    harness.send("start area");
    ASSERT_TRUE(harness.waitFor("overlay"));
    drag(origin + QPoint(20, 20), origin + QPoint(380, 260));
    ASSERT_TRUE(harness.waitFor("card"));
    xdotool({"mousemove", "960", "500"});
    harness.send("strip");
    ASSERT_TRUE(harness.waitFor("strip shown"));
    harness.send("toast toast.selectAreaFirst");
    ASSERT_TRUE(harness.waitFor("toast shown"));
    // The long delay keeps the countdown panel up while everything below is checked.
    harness.send("start delayedFullscreen 30");
    std::map<QString, QString> ids;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            harness.send("panels?");
            const std::optional<QString> line = harness.waitFor("panels", 2000);
            ids.clear();
            for (const QString& pair : line.value_or(QString()).split(' ').mid(1))
                ids[pair.section('=', 0, 0)] = pair.section('=', 1);
            // Four panels are expected at once, and an id of 0 means that one has no window yet.
            return ids.size() == 4 && std::all_of(ids.begin(), ids.end(), [](auto& p) { return p.second != "0"; });
        },
        15000))
        << harness.seen.join('\n').toStdString();
    auto output = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(10000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    };
    auto info = [&](const QString& id) {
        QMap<QString, QString> values;
        // Cuts lines such as "Width: 282" at the first colon into name and value, so the window's
        // data can be looked up by xwininfo's own labels.
        for (const QString& line : output("xwininfo", {"-id", id}).split('\n'))
            values[line.section(':', 0, 0).trimmed()] = line.section(':', 1).trimmed();
        return values;
    };
    test::saveForInspection(grabRoot(), "capture-panels-plain");
    // All the frames are collected before any corner is looked at, because each corner is checked
    // against the other panels as well.
    std::map<QString, QRect> frames;
    for (const auto& [name, id] : ids) {
        const QMap<QString, QString> window = info(id);
        frames[name] = QRect(window["Absolute upper-left X"].toInt(), window["Absolute upper-left Y"].toInt(),
                             window["Width"].toInt(), window["Height"].toInt());
    }
    for (const auto& [name, id] : ids) {
        SCOPED_TRACE(name.toStdString());
        const QMap<QString, QString> window = info(id);
        const QRect frame = frames[name];
        ASSERT_FALSE(frame.isEmpty());
        // Beyond the window manager a panel is on every desktop anyway; the others ask for it.
        if (window["Override Redirect State"] != "yes") {
            // 4294967295 is 0xFFFFFFFF, the value by which _NET_WM_DESKTOP means all desktops.
            EXPECT_TRUE(output("xprop", {"-id", id, "_NET_WM_DESKTOP"}).contains("= 4294967295"))
                << output("xprop", {"-id", id, "_NET_WM_DESKTOP"}).toStdString();
        }
        // Just inside each corner of the window lies the desktop, outside the rounded face.
        for (const QPoint corner : {frame.topLeft() + QPoint(1, 1), frame.topRight() + QPoint(-1, 1),
                                    frame.bottomLeft() + QPoint(1, -1), frame.bottomRight() + QPoint(-1, -1)}) {
            // The toast comes up over the strip: there the strip's face lies beneath.
            if (std::any_of(frames.begin(), frames.end(),
                            [&](const auto& other) { return other.first != name && other.second.contains(corner); }))
                continue;
            const QColor seen(grabRoot(QRect(corner, QSize(1, 1))).pixel(0, 0));
            // The white desktop has a lightness of 255 and a black corner has 0, so the limit of
            // 200 separates them clearly.
            EXPECT_GT(seen.lightness(), 200)
                << "at " << corner.x() << "," << corner.y() << ": " << seen.name().toStdString();
        }
    }
    // On another desktop the managed panels are still shown.
    xdotool({"set_desktop", "1"});
    // The window manager changes the desktop on its own time. Checked too early, the panels would
    // still be seen on the first one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return output("xdotool", {"get_desktop"}).trimmed() == "1"; }, 5000));
    for (const QString name : {"card", "strip"})
        EXPECT_EQ(info(ids[name])["Map State"], "IsViewable") << name.toStdString();
    // The current desktop and the root's colour belong to the server and would outlast this test,
    // so both are set again before it ends.
    xdotool({"set_desktop", "0"});
    // Ends the harness while the countdown is still running, without waiting for its delayed
    // capture.
    harness.send("quit");
    run(QStringLiteral("xsetroot"), {"-solid", "#000000"});
}
