// Reading another program's clipboard on a real X server: an owner that never sends what it
// announces costs one short deadline, not a time-out per flavour, and the program keeps going.
#include "Platform/QtClipboard.h"
#include "Platform/X11/X11ClipboardReader.h"
#include "Storage/ImageImportService.h"
#include "System/AppSettings.h"
#include "System/HotKeyManager.h"

#include "Support/Xdotool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace quillora;

namespace {

TEST(ClipboardReadX11, AnOwnerAnnouncingIncrAndNeverSendingCostsOneDeadline)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QProcess owner;
    owner.start(QCoreApplication::applicationDirPath() + QStringLiteral("/X11StalledClipboardOwner"), {});
    ASSERT_TRUE(owner.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            owner.waitForReadyRead(50);
            return owner.canReadLine() && owner.readLine() == "ready\n";
        },
        5000));

    QtClipboard clipboard;
    clipboard.setForeignReader([](const auto& wanted) { return X11ClipboardReader::read(wanted); });
    // The program goes on answering meanwhile: timers fire while the owner keeps us waiting.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_TRUE(ImageImportService::clipboardContainsImage(clipboard)) << "the types come from its TARGETS";
    EXPECT_FALSE(ImageImportService::readFromClipboard(clipboard));
    const qint64 took = elapsed.elapsed();
    EXPECT_LT(took, X11ClipboardReader::deadline.count() + 1500) << "one deadline for the whole import";
    EXPECT_GE(ticks, int(took / 100) / 2) << "the event loop kept turning";

    // A hot key works right after.
    QTemporaryDir folder;
    AppSettings settings(folder.filePath(QStringLiteral("Quillora.conf")));
    std::vector<GlobalHotKeyAction> triggered;
    HotKeyManager::shared().registerAll(settings, [&](GlobalHotKeyAction action) { triggered.push_back(action); });
    test::xdotool({QStringLiteral("key"), QStringLiteral("shift+super+6")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !triggered.empty(); }, 1000));
    HotKeyManager::shared().registerAll(settings, {});
    HotKeyManager::shared().unregisterAll();
    QCoreApplication::sendPostedEvents();

    owner.closeWriteChannel();
    if (!owner.waitForFinished(3000))
        owner.kill();
}

} // namespace
