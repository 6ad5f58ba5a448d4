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
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>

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
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    run.markOnboardingCompleted();
    ASSERT_TRUE(run.startProgram({QStringLiteral("--autostart")}));
    ASSERT_FALSE(run.waitForTrayItem(30s).isEmpty()) << "the program never came up";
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
