// The real program started where its library cannot be locked or written, and handed a burst of
// launches at once.
#include "ProgramRun.h"

#include "Support/QtWarnings.h"
#include "Support/SmallFileSystem.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace quillora::test {
namespace {

// Reads a launch's standard error until the text shows up or the launch ends.
bool waitForError(QProcess& process, QByteArray& said, const QByteArray& text, std::chrono::milliseconds limit)
{
    return waitFor(
               [&] {
                   said += process.readAllStandardError();
                   return said.contains(text) || process.state() == QProcess::NotRunning;
               },
               limit)
           && said.contains(text);
}

// The program started at login for a user who finished the first-run guide, its icon in a tray.
::testing::AssertionResult startedInTheTray(ProgramRun& run)
{
    if (!run.startSessionBus() || !run.startWatcher())
        return ::testing::AssertionFailure() << "no session bus or tray host";
    run.markOnboardingCompleted();
    if (!run.startProgram({QStringLiteral("--autostart")}) || run.waitForTrayItem(30s).isEmpty())
        return ::testing::AssertionFailure() << "the program never came up";
    return ::testing::AssertionSuccess();
}

// A window of the program shows on the screen: in a login launch that is the floating toast.
bool programWindowShows()
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--class"), QStringLiteral("quillora")});
    search.waitForFinished(5000);
    return !search.readAllStandardOutput().trimmed().isEmpty();
}

// A lock that is no regular file ends the start at once with its name, instead of "another
// instance is running but did not answer" ten seconds later, or never for a link to a FIFO.
TEST(StartUp, ALockThatIsNoRegularFileIsNamed)
{
    const struct {
        const char* name;
        std::function<bool(const QString& lock, const QString& aside)> make;
    } cases[] = {
        {"a FIFO", [](const QString& lock, const QString&) { return ::mkfifo(QFile::encodeName(lock), 0600) == 0; }},
        {"a link to a FIFO",
         [](const QString& lock, const QString& aside) {
             return ::mkfifo(QFile::encodeName(aside), 0600) == 0 && QFile::link(aside, lock);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run;
        ASSERT_TRUE(QDir().mkpath(run.libraryFolder()));
        const QString lock = run.libraryFolder() + QStringLiteral("/.writer.lock");
        ASSERT_TRUE(c.make(lock, run.home() + QStringLiteral("/pipe")));
        auto launch = run.launch({QStringLiteral("--autostart")}, {}, true);
        const bool ended = launch->waitForFinished(5000);
        if (!ended)
            launch->kill();
        ASSERT_TRUE(ended) << "the start hangs on the lock";
        EXPECT_EQ(launch->exitCode(), 1);
        const QByteArray said = launch->readAllStandardError();
        EXPECT_TRUE(said.contains(QFile::encodeName(lock) + ": not a regular file")) << said.toStdString();
        EXPECT_FALSE(said.contains("did not answer")) << said.toStdString();
    }
}

// A library that reads but cannot take new captures (a full disk; a read-only mount, which stops
// root too) opens with the cause on standard error and in a toast, instead of not starting.
TEST(StartUp, AFullOrReadOnlyLibraryStartsWithANotice)
{
    const struct {
        const char* name;
        bool full;
        const char* said;
    } cases[] = {
        {"full disk", true, "no space left for the library"},
        {"read-only", false, "cannot write the library"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run;
        const std::unique_ptr<SmallFileSystem> disk = SmallFileSystem::mount(run.libraryFolder(), 8 << 20);
        if (!disk)
            GTEST_SKIP() << "a small file system could not be mounted (needs the right to mount)";
        ASSERT_TRUE(run.startSessionBus());
        ASSERT_TRUE(run.startWatcher());
        run.markOnboardingCompleted();
        ASSERT_TRUE(run.startProgram({QStringLiteral("--autostart")}));
        ASSERT_FALSE(run.waitForTrayItem(30s).isEmpty()) << "the program never came up";
        auto importing = run.launch({png(run.home() + QStringLiteral("/shot.png"), QSize(40, 30), Qt::red)});
        ASSERT_TRUE(importing->waitForFinished(10000));
        ASSERT_TRUE(waitFor([&] { return run.libraryCount() == 1; }, 20s));
        ::kill(pid_t(run.program().processId()), SIGTERM);
        ASSERT_TRUE(run.program().waitForFinished(5000));

        ASSERT_TRUE(c.full ? disk->fill() : disk->makeReadOnly());
        auto again = run.launch({QStringLiteral("--autostart")}, {}, true);
        QByteArray said;
        const bool told = waitForError(*again, said, c.said, 10s);
        const bool up = told && waitForError(*again, said, "tray icon shown", 30s);
        const bool noticed = up && waitFor(programWindowShows, 10s);
        if (noticed) {
            QTest::qWait(400); // past the toast's fade-in
            if (QScreen* screen = QGuiApplication::primaryScreen())
                saveForInspection(screen->grabWindow(0).toImage(),
                                  QStringLiteral("start-notice-%1").arg(c.full ? "full" : "read-only"));
        }
        const bool running = again->state() == QProcess::Running;
        again->terminate();
        again->waitForFinished(5000);
        said += again->readAllStandardError();
        EXPECT_TRUE(told) << said.toStdString();
        EXPECT_TRUE(up && running) << "it runs, in the tray";
        EXPECT_TRUE(noticed) << "and shows the cause";
        EXPECT_FALSE(said.contains("did not answer")) << said.toStdString();
        EXPECT_EQ(unexpectedQtMessages(QString::fromUtf8(said)), QStringList());
        EXPECT_EQ(run.libraryCount(), 1) << "the earlier capture is still listed";
    }
}

// Many launches at once, each handing one image to the running program: each is taken, or the
// launch says so and exits non-zero; none is dropped unseen.
TEST(StartUp, SixtyFourLaunchesAtOnceEachHandTheirImageOver)
{
    ProgramRun run;
    ASSERT_TRUE(startedInTheTray(run));
    const QString folder = run.home() + QStringLiteral("/burst");
    ASSERT_TRUE(QDir().mkpath(folder));

    constexpr int launches = 64;
    std::vector<std::unique_ptr<QProcess>> senders;
    for (int i = 0; i < launches; ++i)
        senders.push_back(run.launch(
            {png(folder + QStringLiteral("/shot%1.png").arg(i), QSize(10 + i, 10), QColor::fromHsv(i * 5, 200, 200))},
            {}, true));
    int handedOver = 0;
    for (int i = 0; i < launches; ++i) {
        SCOPED_TRACE(i);
        const bool ended = senders[i]->waitForFinished(60000);
        if (!ended)
            senders[i]->kill();
        ASSERT_TRUE(ended);
        const QByteArray said = senders[i]->readAllStandardError();
        if (senders[i]->exitCode() == 0)
            ++handedOver;
        else
            EXPECT_TRUE(said.contains("quillora: ")) << "a failed launch says why";
        EXPECT_EQ(senders[i]->exitCode(), 0) << said.toStdString();
    }
    EXPECT_TRUE(waitFor([&] { return run.libraryCount() == handedOver; }, 60s)) << run.libraryCount();
    EXPECT_EQ(handedOver, launches);
}

// A hundred launches at once, each handing one image over to a program that stalls for a while
// (longer than a launch used to wait): the exit codes and the library agree, file by file. A launch that exits 0 had
// its image imported, and one that says it failed did not, however long the program took to answer it.
TEST(StartUp, AHundredLaunchesAtOnceSayExactlyWhatWasImported)
{
    ProgramRun run;
    ASSERT_TRUE(startedInTheTray(run));
    const QString folder = run.home() + QStringLiteral("/burst");
    ASSERT_TRUE(QDir().mkpath(folder));

    constexpr int launches = 100;
    std::vector<std::unique_ptr<QProcess>> senders;
    // Noise, so that each import keeps the running program busy for a while (its saving).
    QImage noise(QSize(320, 240), QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xff000000u);
    const auto path = [&folder](int i) { return folder + QStringLiteral("/burst%1.png").arg(i); };
    for (int i = 0; i < launches; ++i) {
        noise.setPixel(0, 0, qRgb(i, 0, 0));
        ASSERT_TRUE(noise.save(path(i), "PNG", 89));
    }
    // The running program stalls meanwhile, as its main thread would on a long piece of work:
    // the launches knock, wait and may give up before it reads their requests.
    const auto programId = pid_t(run.program().processId());
    ASSERT_EQ(::kill(programId, SIGSTOP), 0);
    for (int i = 0; i < launches; ++i)
        senders.push_back(run.launch({path(i)}, {}, true));
    waitFor(
        [&] {
            return std::any_of(senders.begin(), senders.end(),
                               [](const auto& sender) { return sender->state() == QProcess::NotRunning; });
        },
        12s);
    ASSERT_EQ(::kill(programId, SIGCONT), 0);
    QSet<QString> handedOver;
    for (int i = 0; i < launches; ++i) {
        SCOPED_TRACE(i);
        const bool ended = senders[i]->waitForFinished(90000);
        if (!ended)
            senders[i]->kill();
        ASSERT_TRUE(ended);
        const QByteArray said = senders[i]->readAllStandardError();
        if (senders[i]->exitCode() == 0)
            handedOver.insert(QStringLiteral("burst%1").arg(i));
        else
            EXPECT_TRUE(said.contains("quillora: ")) << "a failed launch says why";
    }
    const auto imported = [&run] {
        QSet<QString> titles;
        for (const QJsonValue& entry : run.libraryEntries())
            titles.insert(entry.toObject().value(QStringLiteral("title")).toString());
        return titles;
    };
    // Every image handed over arrives; then nothing more comes.
    EXPECT_TRUE(waitFor([&] { return imported().size() >= handedOver.size(); }, 120s)) << imported().size();
    QTest::qWait(2000);
    EXPECT_EQ(imported(), handedOver) << handedOver.size() << " launches exited 0, " << imported().size()
                                      << " images were imported";
    std::fprintf(stderr, "%lld of %d launches exited 0; %lld images imported\n",
                 static_cast<long long>(handedOver.size()), launches, static_cast<long long>(imported().size()));
}

// A start right after the running program was killed takes its place at once: what the killed one
// left (its locks, its socket, which may take connections while the process is torn down) never
// makes the start say "another instance is running but did not answer".
TEST(StartUp, AStartRightAfterAKillTakesOverAtOnce)
{
    ProgramRun run;
    ASSERT_TRUE(startedInTheTray(run));
    std::unique_ptr<QProcess> running;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QProcess& killed = running ? *running : run.program();
        ::kill(pid_t(killed.processId()), SIGKILL);
        // At once, without waiting for the killed process to be gone.
        auto next = run.launch({QStringLiteral("--autostart")}, {}, true);
        QByteArray said;
        EXPECT_TRUE(waitForError(*next, said, "tray icon shown", 30s)) << said.toStdString();
        EXPECT_EQ(next->state(), QProcess::Running) << said.toStdString();
        EXPECT_FALSE(said.contains("did not answer")) << said.toStdString();
        killed.waitForFinished(5000);
        running = std::move(next);
    }
    auto handing = run.launch({png(run.home() + QStringLiteral("/after.png"), QSize(30, 20), Qt::green)});
    ASSERT_TRUE(handing->waitForFinished(30000));
    EXPECT_EQ(handing->exitCode(), 0) << "the last start answers a later launch";
    EXPECT_TRUE(waitFor([&] { return run.libraryCount() == 1; }, 20s));
    running->terminate();
    running->waitForFinished(5000);
}

// A file whose name is not UTF-8 (bytes 0xFF 0xFE) cannot be named to Qt: the launch says which
// file it could not open and exits non-zero instead of handing over a name of a file that is not
// there, which nothing reported.
TEST(StartUp, AFileNameThatIsNotUtf8IsNamedAsNotOpened)
{
    ProgramRun run;
    ASSERT_TRUE(startedInTheTray(run));
    // Made and removed through the system: Qt's own file names are text.
    struct OddFile {
        QByteArray name;
        ~OddFile() { ::unlink(name.constData()); }
    } const odd{QFile::encodeName(run.home()) + "/odd\xff\xfe.png"};
    {
        QFile file;
        ASSERT_TRUE(
            file.open(std::fopen(odd.name.constData(), "wb"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        QImage image(QSize(20, 10), QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(&file, "PNG"));
    }
    // QProcess passes its arguments as text: the shell puts the raw bytes in.
    const QString script = QStringLiteral("exec \"$0\" \"$@\" \"$(printf '%1/odd\\377\\376.png')\"").arg(run.home());
    const QString plain = png(run.home() + QStringLiteral("/plain.png"), QSize(30, 20), Qt::blue);
    auto launch = run.launch({plain}, {}, true, {QStringLiteral("sh"), QStringLiteral("-c"), script});
    ASSERT_TRUE(launch->waitForFinished(30000));
    const QByteArray said = launch->readAllStandardError();
    EXPECT_EQ(launch->exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains("quillora: cannot open \"" + QFile::encodeName(run.home()) + "/odd\\xFF\\xFE.png\""))
        << said.toStdString();
    EXPECT_TRUE(waitFor([&] { return run.libraryCount() == 1; }, 20s)) << "the other file is opened";
}

// The environment override replaces the session's backends service by service, as the log says;
// the program starts on what is left.
TEST(StartUp, TheBackendOverrideReplacesTheSessionsChoice)
{
    ProgramRun run;
    run.setEnvironment(QStringLiteral("QUILLORA_BACKENDS"), QStringLiteral("screen=none,windows=none,keys=none"));
    auto launch = run.launch({}, {}, true);
    QByteArray said;
    EXPECT_TRUE(waitForError(*launch, said, "quillora: capture: none; windows: none; clipboard: qt;", 10s))
        << said.toStdString();
    EXPECT_EQ(launch->state(), QProcess::Running) << said.toStdString();
    launch->terminate();
    if (!launch->waitForFinished(5000))
        launch->kill();
    EXPECT_EQ(launch->exitCode(), 0) << said.toStdString();
}

} // namespace
} // namespace quillora::test
