// The real program on a library whose index was cut short, and on a library folder moved away
// while it runs: every capture stays on disk and listed, and nothing is written beside the lock;
// with retention on, the pinned captures survive the start that rebuilds the list and the next.
#include "ProgramRun.h"

#include "Storage/CaptureLibraryStore.h"
#include "Storage/LibraryFolder.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace quillora::test {
namespace {

// Upper case gives one spelling to ids that are compared between runs, matched with
// LibraryFolder::idText and turned into image file names. Being a set, the result ignores the
// order of the entries and counts a repeated id once.
QSet<QString> listedIds(const ProgramRun& run)
{
    QSet<QString> ids;
    for (const QJsonValue& entry : run.libraryEntries())
        ids.insert(entry.toObject().value(QStringLiteral("id")).toString().toUpper());
    return ids;
}

// A failed ASSERT here leaves only this helper, so the calling test still runs on to its next
// line. The tray item is the sign that the program is up.
void start(ProgramRun& run)
{
    ASSERT_TRUE(run.startProgram({QStringLiteral("--autostart")}));
    ASSERT_FALSE(run.waitForTrayItem(30s).isEmpty()) << "the program never came up";
}

// SIGTERM lets the program quit by itself, which the exit code 0 confirms. Waiting for the end
// matters: callers next cut the index or start the program again on the same folder.
void stop(ProgramRun& run)
{
    ::kill(pid_t(run.program().processId()), SIGTERM);
    ASSERT_TRUE(run.program().waitForFinished(10000));
    EXPECT_EQ(run.program().exitCode(), 0);
}

// Starts a second process with the files as arguments and expects it to end by itself with code 0.
// Its end does not show that the pictures are listed yet, so callers go on to wait for the library
// count.
void handOver(ProgramRun& run, const QStringList& files)
{
    auto launch = run.launch(files, {}, true);
    ASSERT_TRUE(launch->waitForFinished(15000));
    EXPECT_EQ(launch->exitCode(), 0) << launch->readAllStandardError().toStdString();
}

TEST(DamagedLibrary, AnIndexCutShortIsRebuiltAndEveryCaptureSurvivesACaptureAndARestart)
{
    ProgramRun run;
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    run.markOnboardingCompleted();
    start(run);
    const QString pictures = run.home() + QStringLiteral("/Pictures");
    QDir().mkpath(pictures);
    QStringList three;
    // The widths 30, 31 and 32 make three different pictures.
    for (int i = 0; i < 3; ++i)
        three.append(png(pictures + QStringLiteral("/shot%1.png").arg(i), QSize(30 + i, 20), Qt::darkCyan));
    handOver(run, three);
    ASSERT_TRUE(waitFor([&] { return run.libraryCount() == 3; }, 20s));
    const QSet<QString> earlier = listedIds(run);
    stop(run);

    const QString index = run.libraryFolder() + QStringLiteral("/index.json");
    QFile file(index);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Half the bytes are dropped, so the JSON loses its closing brackets. This has to come after
    // stop(), while no running program can write the index anew.
    ASSERT_TRUE(file.resize(file.size() / 2));
    file.close();

    // Rebuilt at the start, with the damaged index kept beside it and a toast that says so.
    start(run);
    // Compares the ids and not just the count: three entries under new ids would fail here.
    ASSERT_TRUE(waitFor([&] { return listedIds(run) == earlier; }, 20s)) << "the captures are listed again";
    EXPECT_EQ(QDir(run.libraryFolder()).entryList({QStringLiteral("index.json.unreadable-*")}).size(), 1);
    QTest::qWait(400);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        saveForInspection(screen->grabWindow(0).toImage(), QStringLiteral("program-library-rebuilt"));

    const QString item = run.waitForTrayItem(5s);
    run.menuRows(item, QStringLiteral("Full Screen"));
    ASSERT_TRUE(waitFor([&] { return run.libraryCount() == 4; }, 20s)) << "the capture after the rebuild";
    stop(run);

    start(run);
    // The count was already 4 before this start, so waiting for it could pass at once. The pause
    // gives the start time to drop or add entries before the list is read.
    QTest::qWait(500);
    const QSet<QString> listed = listedIds(run);
    EXPECT_EQ(listed.size(), 4);
    // With four ids listed and the three earlier ones among them, the remaining one is the
    // full-screen capture.
    EXPECT_TRUE(listed.contains(earlier));
    for (const QString& id : listed)
        EXPECT_TRUE(QFile::exists(run.libraryFolder() + QLatin1Char('/') + id + QStringLiteral(".png")))
            << id.toStdString();
    stop(run);
}

TEST(DamagedLibrary, ALibraryFolderMovedAwayWhileRunningIsLockedAgainBeforeTheNextCapture)
{
    ProgramRun run;
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    run.markOnboardingCompleted();
    start(run);
    const QString pictures = run.home() + QStringLiteral("/Pictures");
    QDir().mkpath(pictures);
    handOver(run, {png(pictures + QStringLiteral("/before.png"), QSize(12, 10), Qt::red)});
    ASSERT_TRUE(waitFor([&] { return run.libraryCount() == 1; }, 20s));

    const QString moved = run.libraryFolder() + QStringLiteral(".moved");
    // Files the program holds open move along with the renamed folder, so a lock held in there no
    // longer guards the original path.
    ASSERT_TRUE(QDir().rename(run.libraryFolder(), moved));
    QTest::qWait(400);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        saveForInspection(screen->grabWindow(0).toImage(), QStringLiteral("program-library-folder-moved"));

    handOver(run, {png(pictures + QStringLiteral("/after.png"), QSize(14, 10), Qt::blue)});
    // One entry, not two: the first capture left with the moved folder, and the list starts again
    // at the original path.
    ASSERT_TRUE(waitFor([&] { return run.libraryCount() == 1 && QFile::exists(run.libraryFolder()); }, 20s));
    // Taking the first element needs a set that is not empty, which the wait for one entry has
    // just made sure of.
    const QString added = *listedIds(run).cbegin();
    EXPECT_TRUE(QFile::exists(run.libraryFolder() + QLatin1Char('/') + added + QStringLiteral(".png")))
        << "no entry without its image";
    EXPECT_TRUE(QFile::exists(run.libraryFolder() + QStringLiteral("/.writer.lock")));

    // A later launch reaches the running program through the new folder's lock: one writer.
    handOver(run, {png(pictures + QStringLiteral("/third.png"), QSize(16, 10), Qt::green)});
    EXPECT_TRUE(waitFor([&] { return run.libraryCount() == 2; }, 20s));
    EXPECT_EQ(run.program().state(), QProcess::Running);
    stop(run);
}

TEST(DamagedLibrary, WithRetentionOnAnIndexCutAtNinetyPercentKeepsThePinnedCaptures)
{
    ProgramRun run;
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    // Captures 66 days old, two of five pinned, as an earlier run left them; retention 7 days.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-66);
    QSet<QString> pinned;
    {
        // The second argument is the store's clock, fixed 66 days back, so the captures are older
        // than the 7 days of retention. The enclosing block destroys the store before the program
        // opens the same folder.
        CaptureLibraryStore library(run.libraryFolder(), [old] { return old; });
        for (int i = 0; i < 5; ++i) {
            QImage image(24, 16, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 60, 200, 200));
            const Expected<CaptureItem> item =
                library.saveNewCapture(image, 1, QStringLiteral("kept %1").arg(i), AnnotationDocumentState());
            ASSERT_TRUE(item);
            if (i < 2) {
                ASSERT_TRUE(library.togglePin(item->id));
                pinned.insert(LibraryFolder::idText(item->id));
            }
        }
    }
    // Access and modification times get the same old date, so the files do not look newer than
    // their entries. The listing leaves out hidden files, so a name starting with a dot keeps its
    // times.
    const std::int64_t seconds = old.toSecsSinceEpoch();
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    for (const QString& name : QDir(run.libraryFolder()).entryList(QDir::Files))
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(run.libraryFolder() + QLatin1Char('/') + name).constData(),
                              times, 0),
                  0);
    const QString settings = run.home() + QStringLiteral("/../config/Quillora");
    QDir().mkpath(settings);
    QFile conf(settings + QStringLiteral("/Quillora.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    conf.write("[General]\nquillora.hasCompletedOnboarding=true\nquillora.retentionPolicy=7\n");
    conf.close();
    QFile index(run.libraryFolder() + QStringLiteral("/index.json"));
    ASSERT_TRUE(index.open(QIODevice::ReadWrite));
    // Multiplying before dividing keeps the cut close to nine tenths: 1005 bytes become 904, where
    // dividing first would give 900.
    ASSERT_TRUE(index.resize(index.size() * 9 / 10));
    index.close();

    // An entry without the isPinned key reads as false, so a capture that lost its pin in the
    // rebuild is missing from this set.
    const auto pinnedListed = [&] {
        QSet<QString> ids;
        for (const QJsonValue& entry : run.libraryEntries())
            if (entry.toObject().value(QStringLiteral("isPinned")).toBool())
                ids.insert(entry.toObject().value(QStringLiteral("id")).toString().toUpper());
        return ids;
    };
    // The start that rebuilds the list sweeps nothing; the next one sweeps the unpinned three.
    start(run);
    // Both conditions are needed: five entries show that nothing was swept, and the equal sets
    // show that exactly the first two captures are still pinned.
    ASSERT_TRUE(waitFor([&] { return run.libraryCount() == 5 && pinnedListed() == pinned; }, 20s))
        << run.libraryCount() << " listed";
    stop(run);
    start(run);
    // Five entries shrink to two here, and those two must be the pinned ones with their pins
    // intact.
    ASSERT_TRUE(waitFor([&] { return listedIds(run) == pinned && pinnedListed() == pinned; }, 20s))
        << run.libraryCount() << " listed";
    for (const QString& id : pinned)
        EXPECT_TRUE(QFile::exists(run.libraryFolder() + QLatin1Char('/') + id + QStringLiteral(".png")));
    stop(run);
}

} // namespace
} // namespace quillora::test
