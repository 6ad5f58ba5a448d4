// The real program's capture road as a user meets it after something went wrong (a capture
// error alert still open when the next hot key comes) and at its end (quitting after a copy).
#include "ProgramRun.h"

#include "Support/TestEnvironment.h"
#include "Support/Xdotool.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using namespace std::chrono_literals;

namespace quillora::test {
namespace {

// A window of the program as large as the screen: the selection panel of an area capture.

void saveScreen(const QString& name)
{
    QTest::qWait(300);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        saveForInspection(screen->grabWindow(0).toImage(), name);
}

// Settings of a user who has been through the first-run guide; extra lines follow.
void writeSettings(const ProgramRun& run, const QByteArray& lines)
{
    const QString folder = run.home() + QStringLiteral("/../config/Quillora");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/Quillora.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nquillora.hasCompletedOnboarding=true\n" + lines);
}

} // namespace

// Before, the alert was application-modal and the next overlay opened above it: Escape, the
// Cancel chip and drags reached nothing, and the alert was hidden under the overlay. Later the
// next hot key closed it unread; it stays open behind the overlay now.
TEST(CaptureRoadEndToEnd, AnOpenCaptureErrorAlertLeavesTheNextOverlayWorking)
{
    ProgramRun run;
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    // Repeating a stored area that lies on no screen fails with an alert.
    writeSettings(run, "quillora.lastAreaAppKitRect=\"[[50000,50000],[300,200]]\"\n");
    ASSERT_TRUE(run.startProgram({QStringLiteral("--autostart")}));
    ASSERT_FALSE(run.waitForTrayItem(20s).isEmpty());

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        auto repeat = run.launch({QStringLiteral("--action"), QStringLiteral("repeat")});
        ASSERT_TRUE(repeat->waitForFinished(10000));
        ASSERT_TRUE(waitFor([] { return !ProgramRun::windowNamed(QStringLiteral("Quillora")).isEmpty(); }, 10s))
            << "no capture error alert";
        if (round == 1)
            saveScreen(QStringLiteral("capture-error-alert"));

        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("shift+super+6")}));
        ASSERT_TRUE(waitFor(selectionPanelShown, 10s)) << "no selection overlay";
        EXPECT_FALSE(ProgramRun::windowNamed(QStringLiteral("Quillora")).isEmpty())
            << "the alert stays open under the overlay, its message unread yet";
        // The overlay takes the keyboard once it is up; Escape closes it.
        QTest::qWait(500);
        if (round == 1)
            saveScreen(QStringLiteral("capture-overlay-after-alert"));
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        EXPECT_TRUE(waitFor([] { return !selectionPanelShown(); }, 5s)) << "Escape did not close the overlay";
        EXPECT_FALSE(ProgramRun::windowNamed(QStringLiteral("Quillora")).isEmpty())
            << "the alert is still there to be read after the overlay";
        if (selectionPanelShown()) {
            // Leave no grab behind for the next round.
            ::kill(pid_t(run.program().processId()), SIGKILL);
            return;
        }
    }
    EXPECT_EQ(run.libraryCount(), 0);
    EXPECT_EQ(run.program().state(), QProcess::Running);
}

namespace {

// A patch of one colour at a known place, above every other window.
class Patch final : public QRasterWindow {
public:
    explicit Patch(const QRect& geometry)
    {
        setFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::red); }
};

} // namespace

// Earlier versions stored the last area with y counted up from the bottom of the primary screen;
// repeating an area one of them stored captures the same place on the screen.
TEST(CaptureRoadEndToEnd, RepeatingAnAreaAnEarlierVersionStoredCapturesTheSamePlace)
{
    // (300, 200), 200 x 100 on the 1920 x 1080 screen: its bottom is 780 above the screen's.
    Patch patch(QRect(300, 200, 200, 100));
    patch.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&patch));
    ProgramRun run;
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    writeSettings(run, "quillora.lastAreaAppKitRect=\"[[300,780],[200,100]]\"\n");
    ASSERT_TRUE(run.startProgram({QStringLiteral("--autostart")}));
    ASSERT_FALSE(run.waitForTrayItem(20s).isEmpty());

    auto repeat = run.launch({QStringLiteral("--action"), QStringLiteral("repeat")});
    ASSERT_TRUE(repeat->waitForFinished(10000));
    ASSERT_TRUE(waitFor([&] { return run.libraryCount() == 1; }, 20s)) << "no capture of the stored area";
    const QString id = run.libraryEntries().at(0).toObject().value(QStringLiteral("id")).toString();
    const QImage shot(run.libraryFolder() + QLatin1Char('/') + id + QStringLiteral(".png"));
    saveForInspection(shot, QStringLiteral("capture-repeated-earlier-area"));
    ASSERT_EQ(shot.size(), QSize(200, 100));
    for (const QPoint p : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 99), QPoint(199, 99), QPoint(100, 50)})
        EXPECT_EQ(QColor(shot.pixel(p)), QColor(Qt::red)) << p.x() << "," << p.y();
}

// Before, Qt handed the clipboard to the desktop's clipboard manager only as it tore down, and
// waited 5 s there for a manager that never answers (and said so as a Qt warning). A manager that
// answers still gets every flavour, the screenshot's large TIFF included.
TEST(CaptureRoadEndToEnd, QuittingAfterACopyHandsTheImageToTheClipboardManagerWithoutWaitingLong)
{
    const struct {
        const char* name;
        bool answers;
    } managers[] = {{"a manager that saves", true}, {"a manager that never answers", false}};
    for (const auto& m : managers) {
        SCOPED_TRACE(m.name);
        ProgramRun run;
        ASSERT_TRUE(run.startSessionBus());
        ASSERT_TRUE(run.startWatcher());
        run.markOnboardingCompleted();
        QTemporaryDir kept;
        QProcess manager;
        QStringList arguments{kept.path()};
        if (!m.answers)
            arguments.prepend(QStringLiteral("--silent"));
        manager.start(QCoreApplication::applicationDirPath() + QStringLiteral("/FakeClipboardManager"), arguments);
        QByteArray said;
        ASSERT_TRUE(waitFor(
            [&] {
                said += manager.readAllStandardOutput();
                return said.contains("ready");
            },
            5s));
        ASSERT_TRUE(run.startProgram({QStringLiteral("--autostart")}));
        const QString item = run.waitForTrayItem(20s);
        ASSERT_FALSE(item.isEmpty());
        run.menuRows(item, QStringLiteral("Full Screen"));
        ASSERT_TRUE(waitFor([] { return !ProgramRun::clipboardPng().isNull(); }, 20s)) << "nothing copied";

        QElapsedTimer quitting;
        quitting.start();
        ::kill(pid_t(run.program().processId()), SIGTERM);
        // A generous bound; the figure itself is printed.
        EXPECT_TRUE(run.program().waitForFinished(3000)) << "quitting waits for the clipboard manager";
        std::printf("quit after a copy, %s: %lld ms\n", m.name, static_cast<long long>(quitting.elapsed()));
        EXPECT_EQ(run.program().exitCode(), 0);
        if (m.answers) {
            EXPECT_TRUE(waitFor(
                [&] {
                    said += manager.readAllStandardOutput();
                    return said.contains("saved 2");
                },
                5s))
                << said.toStdString();
            EXPECT_EQ(QImage(kept.filePath(QStringLiteral("image_png"))).size(), QSize(1920, 1080));
            EXPECT_EQ(QImage(kept.filePath(QStringLiteral("image_tiff"))).size(), QSize(1920, 1080));
        }
        manager.closeWriteChannel();
        EXPECT_TRUE(manager.waitForFinished(5000));
    }
}

} // namespace quillora::test
