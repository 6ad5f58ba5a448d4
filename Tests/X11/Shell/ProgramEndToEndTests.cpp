// The real program under Xvfb and openbox, with its own session bus and a fake tray host, driven
// from outside the way a person would: the tray menu, global shortcuts, a second launch, quitting.
#include "ProgramRun.h"

#include "Capture/Selection/QuickOverlayController.h"

#include "Support/QtWarnings.h"
#include "Support/TestEnvironment.h"
#include "Support/Xdotool.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPixmap>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

using namespace std::chrono_literals;

namespace quillora::test {
namespace {

QImage png(const QString& path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return image;
}

// A window of the program as large as the screen: the selection panel of an area capture.

void saveScreen(const QString& name)
{
    // Past the program's 0.2 s animations (a toast coming in), so the picture shows where they end.
    QTest::qWait(400);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        saveForInspection(screen->grabWindow(0).toImage(), name);
}

TEST(ProgramEndToEnd, TrayMenuThroughAStatusNotifierHostAndAFullScreenCapture)
{
    ProgramRun run;
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    ASSERT_TRUE(run.startProgram({QStringLiteral("--autostart")}));
    const QString item = run.waitForTrayItem(20s);
    ASSERT_FALSE(item.isEmpty()) << "the icon never registered with the tray host";

    const QStringList rows = run.menuRows(item);
    ASSERT_GE(rows.size(), 20) << rows.join('\n').toStdString();
    // Each hint once, as the key sequence the host shows in its own shortcut column: never after a
    // tab in the label as well.
    EXPECT_EQ(rows.at(0), QStringLiteral("Quillora 1-2-3 with Comments [shortcut Super+Shift+2]"));
    EXPECT_EQ(rows.at(1), QStringLiteral("---"));
    EXPECT_TRUE(rows.at(2).startsWith(QStringLiteral("Capture Area [shortcut Super+Shift+")))
        << rows.at(2).toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Quillora Settings… [shortcut Control+,]")))
        << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Quit Quillora [shortcut Control+Q]"))) << rows.join('\n').toStdString();
    for (const QString& row : rows)
        EXPECT_FALSE(row.contains(u'\t') && row.contains(QStringLiteral("[shortcut"))) << row.toStdString();

    run.menuRows(item, QStringLiteral("Full Screen"));
    ASSERT_TRUE(waitFor([&] { return run.libraryCount() == 1; }, 20s)) << "no capture in the library";
    const QJsonObject entry = run.libraryEntries().at(0).toObject();
    EXPECT_EQ(entry.value(QStringLiteral("pixelWidth")).toInt(), 1920);
    EXPECT_EQ(entry.value(QStringLiteral("pixelHeight")).toInt(), 1080);
    QImage copied;
    ASSERT_TRUE(waitFor(
        [&] {
            copied = ProgramRun::clipboardPng();
            return !copied.isNull();
        },
        10s));
    EXPECT_EQ(copied.size(), QSize(1920, 1080));
    saveScreen(QStringLiteral("program-after-full-screen"));

    // Quitting from the menu ends the process at once, with success.
    run.menuRows(item, QStringLiteral("Quit Quillora"));
    EXPECT_TRUE(run.program().waitForFinished(3000));
    EXPECT_EQ(run.program().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.program().exitCode(), 0);
}

TEST(ProgramEndToEnd, DockedInAnXEmbedTrayWithoutASessionBus)
{
    ProgramRun run;
    QProcess trayer;
    trayer.start(QStringLiteral("trayer"),
                 {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"), QStringLiteral("left"),
                  QStringLiteral("--widthtype"), QStringLiteral("pixel"), QStringLiteral("--width"),
                  QStringLiteral("120"), QStringLiteral("--height"), QStringLiteral("24")});
    ASSERT_TRUE(trayer.waitForStarted(5000));
    QThread::msleep(500);
    auto program = run.launch({QStringLiteral("--autostart")}, {}, true);
    QByteArray errors;
    const bool shown = waitFor(
        [&] {
            errors += program->readAllStandardError();
            return errors.contains("tray icon shown");
        },
        20s);
    EXPECT_TRUE(shown) << errors.toStdString();
    // The icon sits at the left of the tray along the bottom edge: its menu, for a person to see.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("12"), QStringLiteral("1068"), QStringLiteral("click"),
             QStringLiteral("3")});
    QThread::msleep(800);
    saveScreen(QStringLiteral("program-tray-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ::kill(pid_t(program->processId()), SIGTERM);
    EXPECT_TRUE(program->waitForFinished(3000));
    EXPECT_EQ(program->exitCode(), 0) << "a termination signal quits cleanly";
    errors += program->readAllStandardError();
    EXPECT_EQ(unexpectedQtMessages(QString::fromUtf8(errors)), QStringList()) << "Qt warnings of the program";
    trayer.kill();
    trayer.waitForFinished(2000);
}

TEST(ProgramEndToEnd, TheAreaShortcutCapturesTheDraggedArea)
{
    ProgramRun run;
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    ASSERT_TRUE(run.startProgram({QStringLiteral("--autostart")}));
    ASSERT_FALSE(run.waitForTrayItem(20s).isEmpty());
    QThread::msleep(300);
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("shift+super+6")}));
    QThread::msleep(1200); // the selection panels come up and take the keyboard
    saveScreen(QStringLiteral("program-area-overlay"));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("150")});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 10; ++step)
        xdotool({QStringLiteral("mousemove"), QString::number(200 + step * 30), QString::number(150 + step * 20)});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(waitFor([&] { return run.libraryCount() == 1; }, 20s)) << "no capture of the area";
    const QJsonObject entry = run.libraryEntries().at(0).toObject();
    EXPECT_EQ(entry.value(QStringLiteral("pixelWidth")).toInt(), 300);
    EXPECT_EQ(entry.value(QStringLiteral("pixelHeight")).toInt(), 200);
}

TEST(ProgramEndToEnd, TheFullScreenActionFromTheCommandLineCapturesAtFirstLaunchAndThroughTheRunningProgram)
{
    ProgramRun run;
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    run.markOnboardingCompleted();
    // A first launch with an action stays in the tray and runs it.
    ASSERT_TRUE(run.startProgram({QStringLiteral("--action"), QStringLiteral("fullscreen")}));
    ASSERT_FALSE(run.waitForTrayItem(20s).isEmpty());
    ASSERT_TRUE(waitFor([&] { return run.libraryCount() == 1; }, 20s)) << "no capture from the first launch";

    // The later launch hands the action over and leaves at once; the running program captures.
    auto second = run.launch({QStringLiteral("--action=fullscreen")});
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
    ASSERT_TRUE(waitFor([&] { return run.libraryCount() == 2; }, 20s)) << "no capture from the running program";
    const QJsonObject entry = run.libraryEntries().at(0).toObject();
    EXPECT_EQ(entry.value(QStringLiteral("pixelWidth")).toInt(), 1920);
    EXPECT_EQ(entry.value(QStringLiteral("pixelHeight")).toInt(), 1080);

    auto unknown = run.launch({QStringLiteral("--action"), QStringLiteral("everything")}, {}, true);
    ASSERT_TRUE(unknown->waitForFinished(10000));
    EXPECT_EQ(unknown->exitCode(), 2);
    const QString said = QString::fromUtf8(unknown->readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("unknown action \"everything\""))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("area, window, fullscreen, scrolling, repeat"))) << said.toStdString();
    QThread::msleep(500);
    EXPECT_EQ(run.libraryCount(), 2) << "a refused action starts nothing";
    EXPECT_EQ(run.program().state(), QProcess::Running);
}

TEST(ProgramEndToEnd, ASecondLaunchHandsOverItsImageAndAKilledProgramLeavesNoBlockingSocket)
{
    ProgramRun run;
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    run.markOnboardingCompleted();
    ASSERT_TRUE(run.startProgram({QStringLiteral("--autostart")}));
    ASSERT_FALSE(run.waitForTrayItem(20s).isEmpty());

    const QString pictures = run.home() + QStringLiteral("/Pictures");
    QDir().mkpath(pictures);
    png(pictures + QStringLiteral("/first.png"), QSize(64, 48), Qt::red);
    png(pictures + QStringLiteral("/second.png"), QSize(32, 24), Qt::blue);

    auto second = run.launch({pictures + QStringLiteral("/first.png")});
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
    ASSERT_TRUE(waitFor([&] { return run.libraryCount() == 1; }, 10s));

    auto relative = run.launch({QStringLiteral("second.png")}, pictures);
    ASSERT_TRUE(relative->waitForFinished(10000));
    EXPECT_EQ(relative->exitCode(), 0);
    ASSERT_TRUE(waitFor([&] { return run.libraryCount() == 2; }, 10s))
        << "a relative path is taken from where it was said";
    saveScreen(QStringLiteral("program-editor-after-import"));

    ::kill(pid_t(run.program().processId()), SIGKILL);
    run.program().waitForFinished(3000);
    ASSERT_TRUE(run.startProgram({QStringLiteral("--autostart")}));
    QThread::msleep(1500);
    EXPECT_EQ(run.program().state(), QProcess::Running) << "a new first instance after the crash";
    auto afterCrash = run.launch({});
    ASSERT_TRUE(afterCrash->waitForFinished(10000));
    EXPECT_EQ(afterCrash->exitCode(), 0) << "and it answers a later launch";
}

// Opens the demo in the editor and types "zq7" at the end of its first comment, then waits 0.1 s:
// typing saves 0.3 s after the last key, so the save is still pending. Gives the tray item.
QString typeIntoTheFirstDemoComment(ProgramRun& run)
{
    EXPECT_TRUE(run.startSessionBus());
    EXPECT_TRUE(run.startWatcher());
    run.markOnboardingCompleted();
    EXPECT_TRUE(run.startProgram({QStringLiteral("--autostart")}));
    const QString item = run.waitForTrayItem(20s);
    if (item.isEmpty())
        return {};
    // The demo opens in the editor with its three commented pins listed in the sidebar.
    run.menuRows(item, QStringLiteral("Create Demo Screenshot"));
    EXPECT_TRUE(waitFor([&] { return run.libraryCount() == 1; }, 10s));
    QString editor;
    EXPECT_TRUE(waitFor(
        [&] { return !(editor = ProgramRun::windowNamed(QStringLiteral("Quillora — UI Demo Mockup"))).isEmpty(); },
        10s));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
    QThread::msleep(500);
    saveScreen(QStringLiteral("program-demo-in-editor"));
    // Into the first comment's text, at its end: the sidebar's first row (below the style bar's one
    // row of the pin tool), near the window's right edge.
    const QRect frame = ProgramRun::windowGeometry(editor);
    xdotool({QStringLiteral("mousemove"), QString::number(frame.right() - 140), QString::number(frame.top() + 160),
             QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    saveScreen(QStringLiteral("program-comment-focused"));
    EXPECT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("zq7")}));
    QThread::msleep(100);
    return item;
}

QByteArray firstDocument(const ProgramRun& run)
{
    const QString id = run.libraryEntries().at(0).toObject().value(QStringLiteral("id")).toString();
    QFile document(run.libraryFolder() + QLatin1Char('/') + id.toUpper() + QStringLiteral(".json"));
    if (!document.exists())
        document.setFileName(run.libraryFolder() + QLatin1Char('/') + id + QStringLiteral(".json"));
    return document.open(QIODevice::ReadOnly) ? document.readAll() : QByteArray();
}

TEST(ProgramEndToEnd, AnEditJustBeforeQuittingIsInTheDocumentFile)
{
    ProgramRun run;
    const QString item = typeIntoTheFirstDemoComment(run);
    ASSERT_FALSE(item.isEmpty());
    saveScreen(QStringLiteral("program-comment-typed"));
    run.menuRows(item, QStringLiteral("Quit Quillora"));
    ASSERT_TRUE(run.program().waitForFinished(3000));
    EXPECT_EQ(run.program().exitCode(), 0);
    EXPECT_TRUE(firstDocument(run).contains("zq7"));
}

// The terminal or ssh session the program was started from closes.
TEST(ProgramEndToEnd, AHangUpJustAfterTypingStillSavesTheComment)
{
    ProgramRun run;
    ASSERT_FALSE(typeIntoTheFirstDemoComment(run).isEmpty());
    ::kill(pid_t(run.program().processId()), SIGHUP);
    ASSERT_TRUE(run.program().waitForFinished(3000));
    EXPECT_EQ(run.program().exitStatus(), QProcess::NormalExit) << "not killed by the signal";
    EXPECT_TRUE(firstDocument(run).contains("zq7"));
}

// The display goes away under the program (the X server ends, or closes its connection): Qt ends
// the process from inside its event loop.
TEST(ProgramEndToEnd, ALostDisplayConnectionStillSavesTheComment)
{
    ProgramRun run;
    ASSERT_FALSE(typeIntoTheFirstDemoComment(run).isEmpty());
    const QString editor = ProgramRun::windowNamed(QStringLiteral("Quillora — UI Demo Mockup"));
    ASSERT_FALSE(editor.isEmpty());
    QProcess xkill;
    xkill.start(QStringLiteral("xkill"), {QStringLiteral("-id"), editor});
    ASSERT_TRUE(xkill.waitForFinished(3000));
    ASSERT_TRUE(run.program().waitForFinished(5000));
    EXPECT_TRUE(firstDocument(run).contains("zq7"));
}

TEST(ProgramEndToEnd, OnboardingAtFirstLaunchWithSettingsBesideItAndNotAfterItWasClosed)
{
    ProgramRun run;
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    ASSERT_TRUE(run.startProgram());
    const QString item = run.waitForTrayItem(20s);
    ASSERT_FALSE(item.isEmpty());
    QString onboarding;
    ASSERT_TRUE(waitFor(
        [&] { return !(onboarding = ProgramRun::windowNamed(QStringLiteral("Welcome to Quillora"))).isEmpty(); }, 10s))
        << "no onboarding at the first launch";

    run.menuRows(item, QStringLiteral("Quillora Settings"));
    QString settings;
    ASSERT_TRUE(waitFor(
        [&] { return !(settings = ProgramRun::windowNamed(QStringLiteral("Quillora Settings"))).isEmpty(); }, 10s));
    QThread::msleep(500);
    saveScreen(QStringLiteral("program-settings-beside-onboarding"));
    const QRect besideFrame = ProgramRun::windowGeometry(settings);
    const QRect onboardingFrame = ProgramRun::windowGeometry(onboarding);
    EXPECT_GT(besideFrame.x(), onboardingFrame.x()) << "right of onboarding";
    EXPECT_GT(besideFrame.y(), onboardingFrame.y()) << "below its top";
    EXPECT_GE(besideFrame.y(), 0) << "inside the screen";

    // Closing onboarding through the window manager counts as finishing it.
    // Pressed through XTEST to the window in front, not sent to the window: xdotool sends the
    // releases to a window it no longer finds focused, which the window manager has just closed,
    // dies on the error and leaves Alt and F4 down, the window manager's Alt+F4 grab then holding
    // the keyboard for every later test on this display.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), onboarding});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    ASSERT_TRUE(
        waitFor([&] { return run.settingsFileText().contains(QStringLiteral("hasCompletedOnboarding=true")); }, 10s))
        << run.settingsFileText().toStdString();
    run.menuRows(item, QStringLiteral("Quit Quillora"));
    ASSERT_TRUE(run.program().waitForFinished(3000));

    ASSERT_TRUE(run.startProgram());
    ASSERT_TRUE(waitFor([&] { return !ProgramRun::windowNamed(QStringLiteral("Quillora — Editor")).isEmpty(); }, 10s))
        << "the editor opens at the next launch";
    EXPECT_TRUE(ProgramRun::windowNamed(QStringLiteral("Welcome to Quillora")).isEmpty());
}

TEST(ProgramEndToEnd, CopyAndCopyAndCloseWorkAfterEachOfThreeQuickCommentCapturesFromAnOpenEditor)
{
    ProgramRun run;
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    run.markOnboardingCompleted();
    ASSERT_TRUE(run.startProgram({QStringLiteral("--autostart")}));
    const QString item = run.waitForTrayItem(20s);
    ASSERT_FALSE(item.isEmpty());
    // "Quillora — " and the capture's title.
    const QString editorTitle = QStringLiteral("^Quillora .+ .+$");
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        run.menuRows(item, QStringLiteral("Open Editor & Capture Tray"));
        ASSERT_TRUE(waitFor([&] { return !ProgramRun::windowMatching(editorTitle).isEmpty(); }, 10s))
            << "the editor is open before the capture";
        QThread::msleep(300);
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("shift+super+2")}));
        // The editor steps aside, then the selection panel covers the screen and takes the keyboard.
        ASSERT_TRUE(waitFor([&] { return selectionPanelShown(); }, 10s)) << "no selection panel";
        QThread::msleep(300);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("150")});
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 10; ++step)
            xdotool({QStringLiteral("mousemove"), QString::number(200 + step * 30), QString::number(150 + step * 20)});
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        ASSERT_TRUE(waitFor([&] { return run.libraryCount() == round; }, 20s)) << "no capture of the area";
        QString editor;
        ASSERT_TRUE(waitFor([&] { return !(editor = ProgramRun::windowMatching(editorTitle)).isEmpty(); }, 10s));
        QThread::msleep(500);
        for (const QString& keys : {QStringLiteral("ctrl+c"), QStringLiteral("ctrl+Return")}) {
            SCOPED_TRACE(keys.toStdString());
            // Something else on the clipboard first, so that only the copy can put a picture there.
            QProcess xclip;
            xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                  QStringLiteral("-i"), QStringLiteral("/dev/null")});
            xclip.waitForFinished(3000);
            ASSERT_TRUE(xdotool({QStringLiteral("key"), keys}));
            EXPECT_TRUE(waitFor([&] { return ProgramRun::clipboardPng().width() >= 300; }, 10s)) << "nothing copied";
        }
        EXPECT_TRUE(waitFor([&] { return ProgramRun::windowMatching(editorTitle).isEmpty(); }, 5s))
            << "and the editor closed";
    }
}

TEST(ProgramEndToEnd, AtDoubleDensityTheEditorOpensInsideTheScreenAndCentred)
{
    ProgramRun run;
    run.markOnboardingCompleted();
    // 1920 x 1080 pixels at a device pixel ratio of 2: 960 x 540 logical pixels.
    run.setEnvironment(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QStringLiteral("2"));
    ASSERT_TRUE(run.startProgram());
    QString editor;
    ASSERT_TRUE(waitFor(
        [&] { return !(editor = ProgramRun::windowNamed(QStringLiteral("Quillora — Editor"))).isEmpty(); }, 15s));
    QTest::qWait(500);
    const QRect frame = ProgramRun::windowGeometry(editor);
    const QRect screen(0, 0, 1920, 1080);
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
    EXPECT_LE(std::abs(frame.left() - (screen.right() - frame.right())), 40) << "centred across";
    EXPECT_LE(std::abs(frame.top() - (screen.bottom() - frame.bottom())), 80) << "centred down";
    saveScreen(QStringLiteral("program-editor-at-double-density"));
}

// Saved from the quick card into a save folder that cannot be made (a file stands where a folder
// must go), the picture went to the default folder and nothing said so.
TEST(ProgramEndToEnd, SaveFromTheQuickCardIntoAFolderThatCannotBeMadeSaysWhereItWent)
{
    // A white desktop, for the dark toast to show against; black again however the test ends.
    QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#ffffff")});
    const auto blackAgain = qScopeGuard([] {
        QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#000000")});
    });
    ProgramRun run;
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    run.markOnboardingCompleted();
    QDir().mkpath(run.home());
    QFile blocker(run.home() + QStringLiteral("/a-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    {
        // The settings file beside the home, where the run keeps the program's configuration.
        QFile settings(run.home() + QStringLiteral("/../config/Quillora/Quillora.conf"));
        ASSERT_TRUE(settings.open(QIODevice::Append));
        settings.write("quillora.saveDirectoryPath=" + (run.home() + QStringLiteral("/a-file/Saves")).toUtf8() + "\n");
    }
    ASSERT_TRUE(run.startProgram({QStringLiteral("--autostart")}));
    ASSERT_FALSE(run.waitForTrayItem(20s).isEmpty());
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("shift+super+6")}));
    ASSERT_TRUE(waitFor(selectionPanelShown, 10s));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("600"), QStringLiteral("200")});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 10; ++step)
        xdotool({QStringLiteral("mousemove"), QString::number(600 + step * 30), QString::number(200 + step * 20)});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(waitFor([&] { return run.libraryCount() == 1; }, 20s)) << "no capture of the area";

    // The card sits 20 points in from the lower-left corner of the screen.
    const QuickOverlayLayout card = QuickOverlayLayout::make();
    const QPointF save = QPointF(20, 1080 - 20 - card.size.height()) + card.save.center();
    const auto dark = [] {
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, 560, 900, 800, 180).toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += QColor(shot.pixel(x, y)).lightness() < 80 ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(waitFor(
        [&] {
            return QColor(QGuiApplication::primaryScreen()
                              ->grabWindow(0, int(save.x()) - 60, int(save.y()), 1, 1)
                              .toImage()
                              .pixel(0, 0))
                   != QColor(Qt::white);
        },
        10s))
        << "no quick card";
    EXPECT_LT(dark(), 50) << "nothing shown where the toast comes up";
    xdotool({QStringLiteral("mousemove"), QString::number(int(save.x())), QString::number(int(save.y())),
             QStringLiteral("click"), QStringLiteral("1")});
    QStringList saved;
    ASSERT_TRUE(waitFor(
        [&] {
            saved.clear();
            QDirIterator files(run.home(), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext())
                saved << files.next();
            return !saved.isEmpty();
        },
        10s))
        << "nothing saved";
    EXPECT_FALSE(saved.front().contains(QStringLiteral("a-file"))) << saved.front().toStdString();
    EXPECT_TRUE(waitFor([&] { return dark() > 2000; }, 5s)) << "no toast names the folder";
    saveScreen(QStringLiteral("program-card-saved-elsewhere"));
}

} // namespace
} // namespace quillora::test
