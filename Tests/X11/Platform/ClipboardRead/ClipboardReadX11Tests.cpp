// Reading another program's clipboard on a real X server: an owner that never sends what it
// announces costs one short deadline, not a time-out per flavour, and the program keeps going.
#include "HotKeys/HotKeyManager.h"
#include "Platform/QtClipboard.h"
#include "Platform/X11/X11ClipboardReader.h"
#include "Preferences/AppSettings.h"
#include "Storage/ImageImportService.h"
#include "Support/SessionPlatformFixture.h"

#include "Support/Xdotool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace quillora;

namespace {

// The stalling clipboard owner, started and owning the clipboard.
bool startOwner(QProcess& owner, const QStringList& arguments = {})
{
    owner.start(QCoreApplication::applicationDirPath() + QStringLiteral("/X11StalledClipboardOwner"), arguments);
    return owner.waitForStarted(5000)
           && QTest::qWaitFor(
               [&] {
                   owner.waitForReadyRead(50);
                   return owner.canReadLine() && owner.readLine() == "ready\n";
               },
               5000);
}

void stopOwner(QProcess& owner)
{
    owner.closeWriteChannel();
    if (!owner.waitForFinished(3000))
        owner.kill();
}

TEST(ClipboardReadX11, AnOwnerAnnouncingIncrAndNeverSendingCostsOneDeadline)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QProcess owner;
    ASSERT_TRUE(startOwner(owner));

    QtClipboard clipboard;
    clipboard.setForeignReader([](const auto& wanted) { return X11ClipboardReader::read(wanted); },
                               [](const auto& wanted) { return X11ClipboardReader::readBlocking(wanted); });
    // The types come from its TARGETS, read ahead off the main thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ImageImportService::clipboardContainsImage(clipboard); },
                                X11ClipboardReader::deadline.count() + 1500));
    // The program goes on answering meanwhile: timers fire while the owner keeps us waiting.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(ImageImportService::readFromClipboard(clipboard));
    const qint64 took = elapsed.elapsed();
    EXPECT_LT(took, X11ClipboardReader::deadline.count() + 1500) << "one deadline for the whole import";
    EXPECT_GE(ticks, int(took / 100) / 2) << "the event loop kept turning";

    // A hot key works right after.
    QTemporaryDir folder;
    AppSettings settings(folder.filePath(QStringLiteral("Quillora.conf")));
    std::vector<GlobalHotKeyAction> triggered;
    test::sessionHotKeys().registerAll(settings, [&](GlobalHotKeyAction action) { triggered.push_back(action); });
    test::xdotool({QStringLiteral("key"), QStringLiteral("shift+super+6")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !triggered.empty(); }, 1000));
    test::sessionHotKeys().registerAll(settings, {});
    test::sessionHotKeys().unregisterAll();
    QCoreApplication::sendPostedEvents();

    stopOwner(owner);
}

// An owner that answers a few requests and then none: the import ends within the one deadline,
// whatever was answered, without a second round of reads through Qt (a time-out of its own for
// each), and the main thread never waits for it: timers keep time while asking whether the
// clipboard holds an image (as the tray menu does), and a hot key pressed meanwhile is handled
// while the read still runs.
TEST(ClipboardReadX11, AnOwnerThatStallsAfterAFewAnswersNeverHoldsTheProgram)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QTemporaryDir folder;
    AppSettings settings(folder.filePath(QStringLiteral("Quillora.conf")));
    std::vector<GlobalHotKeyAction> triggered;
    test::sessionHotKeys().registerAll(settings, [&](GlobalHotKeyAction action) { triggered.push_back(action); });

    for (const int answers : {0, 1, 3}) {
        SCOPED_TRACE(answers);
        QProcess owner;
        ASSERT_TRUE(startOwner(owner, {QString::number(answers)}));
        QtClipboard clipboard;
        clipboard.setForeignReader([](const auto& wanted) { return X11ClipboardReader::read(wanted); },
                                   [](const auto& wanted) { return X11ClipboardReader::readBlocking(wanted); });

        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            (void)ImageImportService::clipboardContainsImage(clipboard);
            longestGap = std::max(longestGap, sinceTick.restart());
        });
        QObject context;
        std::optional<std::optional<ImportedImage>> result;
        QElapsedTimer elapsed;
        elapsed.start();
        sinceTick.start();
        timer.start(20);
        ImageImportService::readFromClipboardInBackground(clipboard, &context,
                                                          [&](std::optional<ImportedImage> image) { result = image; });
        triggered.clear();
        test::xdotool({QStringLiteral("key"), QStringLiteral("shift+super+6")});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !triggered.empty(); }, 1000)) << "the hot key waits for nothing";
        EXPECT_FALSE(result) << "the hot key came while the owner still kept the read waiting";
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
        EXPECT_FALSE(*result);
        EXPECT_LT(elapsed.elapsed(), X11ClipboardReader::deadline.count() + 1000)
            << "one deadline for the whole import";
        EXPECT_LT(longestGap, 500) << "the timer kept time";
        stopOwner(owner);
    }
    test::sessionHotKeys().registerAll(settings, {});
    test::sessionHotKeys().unregisterAll();
    QCoreApplication::sendPostedEvents();
}

} // namespace
