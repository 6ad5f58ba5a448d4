// The capture road against a real X server (Xvfb + openbox): a harness process runs the
// coordinator on a temporary library, xdotool drags and presses keys, xclip and the library
// folder show the result, and a window of this test supplies known colours.
#include "Platform/CompositorDetector.h"
#include "Platform/X11ScreenGrabber.h"
#include "Support/TestEnvironment.h"
#include "Support/Xdotool.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quillora;
using quillora::test::xdotool;

namespace {

void run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForStarted(5000)) << program.toStdString();
    if (!input.isEmpty()) {
        process.write(input);
    }
    process.closeWriteChannel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000));
}

void drag(QPoint from, QPoint to)
{
    xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", QString::number((from.x() + to.x()) / 2), QString::number((from.y() + to.y()) / 2)});
    xdotool({"mousemove", QString::number(to.x()), QString::number(to.y())});
    xdotool({"mouseup", "1"});
}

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
    QColor right = QColor(0, 200, 0);

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width() / 2, height()), left);
        p.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), right);
    }
};

class Harness {
public:
    explicit Harness(const QString& root, const QStringList& extraEnvironment = {})
        : library(root + "/Library")
        , settingsFile(root + "/Quillora.conf")
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& pair : extraEnvironment) {
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        }
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationDirPath() + "/X11CaptureHarness", {library, settingsFile});
    }
    ~Harness()
    {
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
        std::optional<QString> found;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                while (process.canReadLine()) {
                    const QString line = QString::fromUtf8(process.readLine()).trimmed();
                    seen.append(line);
                    if (line.startsWith(prefix)) {
                        found = line;
                        return true;
                    }
                }
                return process.state() == QProcess::NotRunning;
            },
            timeoutMs));
        return found;
    }
    QImage captured(const QString& callbackLine) const { return QImage(callbackLine.section(' ', 1, 1)); }
    int pngCount() const { return QDir(library).entryList({"*.png"}, QDir::Files).size() - thumbnails(); }
    int thumbnails() const { return QDir(library).entryList({"*thumb*.png"}, QDir::Files).size(); }

    QString library;
    QString settingsFile;
    QProcess process;
    QStringList seen;
};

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
                origin = window.mapToGlobal(QPoint(0, 0));
                const QImage probe = grabRoot(QRect(origin + QPoint(10, 10), QSize(1, 1)));
                return !probe.isNull() && QColor(probe.pixel(0, 0)) == window.left;
            },
            10000));
        xdotool({"mousemove", "5", "5"});
    }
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

    QTemporaryDir dir{test::sandboxRoot() + "/captureXXXXXX"};
    ColourWindow window;
    QPoint origin;
};

} // namespace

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
        ASSERT_TRUE(harness.waitFor("overlay")) << harness.seen.join('\n').toStdString();
        // From the red half across the middle into the green half.
        const QPoint from = origin + QPoint(200 - 60, 100);
        drag(from, from + QPoint(c.drag.width(), c.drag.height()));
        const auto card = harness.waitFor("card");
        ASSERT_TRUE(card) << harness.seen.join('\n').toStdString();
        EXPECT_EQ(card->section(' ', 2, 2), QStringLiteral("%1x%2").arg(c.drag.width()).arg(c.drag.height()));
        const QImage image = harness.captured(*card);
        ASSERT_EQ(image.size(), c.drag);
        EXPECT_EQ(QColor(image.pixel(5, 5)), window.left);
        EXPECT_EQ(QColor(image.pixel(59, 40)), window.left);
        EXPECT_EQ(QColor(image.pixel(60, 40)), window.right);
        EXPECT_EQ(QColor(image.pixel(c.drag.width() - 1, c.drag.height() - 1)), window.right);
        const QImage copied = QImage::fromData(clipboard("image/png"), "PNG");
        EXPECT_EQ(copied.size(), c.drag);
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
    xdotool({"mousemove", QString::number(inside.x() + 1), QString::number(inside.y() + 1)});
    xdotool({"click", "1"});
    const auto card = harness.waitFor("card");
    ASSERT_TRUE(card) << harness.seen.join('\n').toStdString();
    const QImage image = harness.captured(*card);
    // The window manager's frame is part of the picture.
    EXPECT_EQ(image.size(), window.frameGeometry().size());
    EXPECT_EQ(card->section(' ', 3), QStringLiteral("X11CaptureTests \u2014 Colour target"));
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
    harness.send("toast probe");
    ASSERT_TRUE(harness.waitFor("toast shown"));
    EXPECT_EQ(harness.seen.filter("cancelled").size(), 1);
    EXPECT_EQ(harness.pngCount(), 0);

    harness.send("start area");
    ASSERT_TRUE(harness.waitFor("overlay"));
    xdotool({"mousemove", QString::number(origin.x() + 50), QString::number(origin.y() + 50)});
    xdotool({"mousemove", QString::number(origin.x() + 51), QString::number(origin.y() + 51)});
    xdotool({"key", "c"});
    ASSERT_TRUE(harness.waitFor("cancelled"));
    EXPECT_EQ(clipboard("UTF8_STRING"), "#FF0000");
}

TEST_F(CaptureX11, KeysWorkUnderARussianLayout)
{
    run("setxkbmap", {"ru"});
    Harness harness(dir.path());
    ASSERT_TRUE(harness.waitFor("ready"));
    harness.send("start area");
    ASSERT_TRUE(harness.waitFor("overlay"));
    xdotool({"mousemove", QString::number(origin.x() + 300), QString::number(origin.y() + 50)});
    xdotool({"mousemove", QString::number(origin.x() + 301), QString::number(origin.y() + 51)});
    // The key where C sits types "с" here.
    xdotool({"key", "Cyrillic_es"});
    const auto done = harness.waitFor("cancelled");
    run("setxkbmap", {"us"});
    ASSERT_TRUE(done);
    EXPECT_EQ(clipboard("UTF8_STRING"), "#00C800");
}

TEST_F(CaptureX11, FrozenSelectionKeepsThePictureOfItsStartLiveOneTakesTheNewOne)
{
    const struct {
        bool freeze;
        QColor expected;
    } cases[] = {{true, QColor(255, 0, 0)}, {false, QColor(0, 0, 255)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.freeze);
        recolour(QColor(255, 0, 0), QColor(0, 200, 0));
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
        EXPECT_EQ(QColor(image.pixel(30, 30)), c.expected);
    }
}

TEST_F(CaptureX11, QuickCommentLeavesTheClipboardAlone)
{
    setClipboardText("earlier");
    ASSERT_TRUE(QTest::qWaitFor([] { return clipboard("UTF8_STRING") == "earlier"; }, 10000));
    Harness harness(dir.path());
    ASSERT_TRUE(harness.waitFor("ready"));
    harness.send("start quick");
    ASSERT_TRUE(harness.waitFor("overlay"));
    drag(origin + QPoint(20, 20), origin + QPoint(100, 90));
    const auto editor = harness.waitFor("editor");
    ASSERT_TRUE(editor) << harness.seen.join('\n').toStdString();
    EXPECT_TRUE(editor->endsWith(" 1"));
    EXPECT_EQ(clipboard("UTF8_STRING"), "earlier");
}

TEST_F(CaptureX11, OwnPanelsStayOutOfLaterCaptures)
{
    QImage baseline;
    {
        Harness harness(dir.path());
        ASSERT_TRUE(harness.waitFor("ready"));
        harness.send("start fullscreen");
        const auto baselineLine = harness.waitFor("card");
        ASSERT_TRUE(baselineLine);
        // The baseline itself shows no card yet; every later picture must match it where panels sit.
        baseline = harness.captured(*baselineLine);
        ASSERT_EQ(baseline.size(), QSize(1920, 1080));
        const QRect cardArea(20, 1080 - 20 - 215, 282, 215);
        const QRect toastArea(1920 / 2 - 220, 1080 - 46 - 48, 440, 48);
        harness.send("toast Burned in?");
        ASSERT_TRUE(harness.waitFor("toast shown"));
        harness.send("strip");
        ASSERT_TRUE(harness.waitFor("strip shown"));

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
    fresh.send("start repeat");
    ASSERT_TRUE(fresh.waitFor("overlay"));
    const QImage overlay = grabRoot();
    test::saveForInspection(overlay, "capture-overlay");
    drag(QPoint(700, 900), QPoint(1220, 1075));
    const auto area = fresh.waitFor("card");
    ASSERT_TRUE(area) << fresh.seen.join('\n').toStdString();
    const QImage frozen = fresh.captured(*area);
    EXPECT_EQ(frozen, baseline.copy(QRect(700, 900, 520, 175)).convertToFormat(frozen.format()))
        << "the toast is burned into the frozen picture";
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
    while (shown.elapsed() < 1500) {
        harness.send("strip?");
        const auto state = harness.waitFor("strip ");
        ASSERT_TRUE(state);
        ASSERT_EQ(*state, "strip up");
    }
    setClipboardText("someone else");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            harness.send("strip?");
            const auto state = harness.waitFor("strip ");
            return state && *state == "strip gone";
        },
        10000));
}

TEST_F(CaptureX11, PanelsDimTheScreenWithAndWithoutCompositor)
{
    for (const bool compositing : {false, true}) {
        SCOPED_TRACE(compositing);
        QProcess picom;
        if (compositing) {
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
                return std::abs(c.red() - 173) <= 3 && c.green() == 0;
            },
            10000))
            << QColor(grabRoot(QRect(probe, QSize(1, 1))).pixel(0, 0)).name().toStdString();
        test::saveForInspection(grabRoot(), compositing ? "capture-overlay-compositor" : "capture-overlay-plain");
        xdotool({"key", "Escape"});
        ASSERT_TRUE(harness.waitFor("cancelled"));
        if (compositing) {
            picom.terminate();
            picom.waitForFinished(5000);
        }
    }
}
