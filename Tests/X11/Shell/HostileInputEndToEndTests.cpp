// The real program attacked from outside: a second session on the same library, hostile and huge
// requests on its instance socket, idle peers beyond its descriptor limit.
#include "ProgramRun.h"

#include "Shell/InstanceRequest.h"
#include "Support/ImageBombs.h"
#include "Support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace quillora::test {
namespace {

// How long the running program takes to acknowledge a launch without files; -1 for no answer.
qint64 answerTime(const QString& socketPath)
{
    QElapsedTimer timer;
    timer.start();
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(3000))
        return -1;
    socket.write(InstanceRequest{}.encoded());
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(3000))
        answer += socket.readAll();
    return answer == "ok\n" ? timer.elapsed() : -1;
}

// The resident memory of a process in MiB, now or at its peak ("VmHWM:").
qint64 residentMiB(qint64 pid, QByteArrayView field = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}

void startDocked(ProgramRun& run, const QStringList& wrapper = {})
{
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    run.markOnboardingCompleted();
    ASSERT_TRUE(run.startProgram({QStringLiteral("--autostart")}, wrapper));
    ASSERT_FALSE(run.waitForTrayItem(30s).isEmpty()) << "the program never came up";
}

// The desktop's portal fires the full-screen shortcut 10,000 times a second for three seconds,
// answering each shot 50 ms later: the program captures one shot after another while the flood
// lasts, never more than the portal can answer, stops once it has read what was left of the flood,
// and answers a launch at once afterwards.
TEST(HostileInput, AFloodOfPortalShortcutActivationsEndsWithTheFlood)
{
    ProgramRun run;
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    run.markOnboardingCompleted();
    run.setEnvironment(QStringLiteral("QUILLORA_BACKENDS"), QStringLiteral("screen=portal,keys=portal"));
    const QString shots = run.home() + QStringLiteral("/portal-shots");
    ASSERT_TRUE(QDir().mkpath(shots));
    constexpr int seconds = 3;
    QProcess portal;
    portal.setProcessEnvironment(run.environment());
    portal.start(QCoreApplication::applicationDirPath() + QStringLiteral("/FakeDesktopPortal"),
                 {shots, QStringLiteral("capture-fullscreen"), QStringLiteral("10000"), QString::number(seconds)});
    QByteArray said;
    ASSERT_TRUE(waitFor(
        [&] {
            said += portal.readAllStandardOutput();
            return said.contains("ready\n");
        },
        10s));
    ASSERT_TRUE(run.startProgram({QStringLiteral("--autostart")}));
    ASSERT_FALSE(run.waitForTrayItem(30s).isEmpty()) << "the program never came up";
    const qint64 pid = run.program().processId();
    ASSERT_TRUE(waitFor(
        [&] {
            said += portal.readAllStandardOutput();
            return said.contains("flood done");
        },
        60s))
        << said.toStdString();
    const qsizetype during = said.count("shot\n");
    const qint64 answered = answerTime(run.socketPath());
    // The captures end with the flood: what follows it is what the program still had to read of
    // the flood, one capture at a time, and then nothing for good (2 s without a shot).
    qsizetype seen = during;
    QElapsedTimer quiet;
    quiet.start();
    const bool ended = waitFor(
        [&] {
            said += portal.readAllStandardOutput();
            if (said.count("shot\n") != seen) {
                seen = said.count("shot\n");
                quiet.restart();
            }
            return quiet.elapsed() >= 2000;
        },
        30s);
    const qsizetype after = said.count("shot\n") - during;
    std::fprintf(stderr,
                 "%s: %lld shots during the flood, %lld after it, %d captures; %lld MiB resident, %lld MiB "
                 "at the peak; a launch answered in %lld ms\n",
                 said.mid(said.indexOf("flood done")).split('\n').constFirst().constData(),
                 static_cast<long long>(during), static_cast<long long>(after), run.libraryCount(),
                 static_cast<long long>(residentMiB(pid)), static_cast<long long>(residentMiB(pid, "VmHWM:")),
                 static_cast<long long>(answered));
    EXPECT_GE(during, 1);
    EXPECT_LE(during, seconds * 1000 / 50 + 2) << "one shot at a time";
    EXPECT_TRUE(ended) << "the captures end with the flood: " << after << " shots after it so far";
    EXPECT_LE(after, seconds * 1000 / 50 / 2) << "no more than the flood left unread";
    EXPECT_GE(answered, 0) << "it answers a launch after the flood";
    // The program first: the session it closes on its way out would otherwise start the
    // desktop's real portal on this bus.
    run.program().terminate();
    run.program().waitForFinished(5000);
    portal.terminate();
    portal.waitForFinished(5000);
}

// A desktop session and an ssh or cron start of the same user: one with a runtime folder, one
// without, both on the same home. The library has one writer; the other launch hands over.
TEST(HostileInput, TwoSessionsOfOneUserShareOneLibraryWriter)
{
    ProgramRun run;
    startDocked(run);
    const QString pictures = run.home() + QStringLiteral("/Pictures");
    QDir().mkpath(pictures);
    QStringList four;
    for (int i = 0; i < 4; ++i)
        four.append(png(pictures + QStringLiteral("/shot%1.png").arg(i), QSize(20 + i, 10), Qt::red));
    auto first = run.launch(four);
    ASSERT_TRUE(first->waitForFinished(10000));
    ASSERT_TRUE(waitFor([&] { return run.libraryCount() == 4; }, 20s));

    const QProcessEnvironment desktop = run.environment();
    QProcessEnvironment cron = desktop;
    cron.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    run.setEnvironment(cron);
    auto other = run.launch({png(pictures + QStringLiteral("/fifth.png"), QSize(9, 9), Qt::blue)}, {}, true);
    const bool ended = other->waitForFinished(15000);
    if (!ended)
        other->kill();
    ASSERT_TRUE(ended) << "a second writer of the library started";
    EXPECT_EQ(other->exitCode(), 0) << other->readAllStandardError().toStdString();
    EXPECT_TRUE(waitFor([&] { return run.libraryCount() == 5; }, 20s)) << "handed over to the one writer";

    // After both are gone and the program starts again, nothing is lost.
    run.setEnvironment(desktop);
    ::kill(pid_t(run.program().processId()), SIGTERM);
    ASSERT_TRUE(run.program().waitForFinished(5000));
    ASSERT_TRUE(run.startProgram({QStringLiteral("--autostart")}));
    ASSERT_FALSE(run.waitForTrayItem(30s).isEmpty());
    QTest::qWait(500);
    ASSERT_EQ(run.libraryCount(), 5);
    for (const QJsonValue& entry : run.libraryEntries()) {
        const QString id = entry.toObject().value(QStringLiteral("id")).toString().toUpper();
        EXPECT_TRUE(QFile::exists(run.libraryFolder() + QLatin1Char('/') + id + QStringLiteral(".png")))
            << id.toStdString();
    }
}

// What the instance socket is handed: files that read without end or block, files of a few
// bytes declaring 20000 x 20000 pixels, a selection of 10,000 files, a command line of 20,000
// and one over the cap.
TEST(HostileInput, TheInstanceSocketStaysBoundedAndAnswering)
{
    ProgramRun run;
    startDocked(run);
    const QString folder = run.home() + QStringLiteral("/hostile");
    QDir().mkpath(folder);
    const QString fifo = folder + QStringLiteral("/pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString procLink = folder + QStringLiteral("/shot.png");
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), procLink));
    const QString device = folder + QStringLiteral("/zero.png");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));

    QStringList bombs;
    for (const auto& [name, bytes] :
         {std::pair{"bomb.png", pngClaiming(20000, 20000)},
          std::pair{"bomb.ppm", QByteArray("P6\n20000 20000\n255\n") + QByteArray(64, char(90))}}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        bombs.append(file.fileName());
    }

    const qint64 pid = run.program().processId();
    const qint64 peakBefore = residentMiB(pid, "VmHWM:");
    auto hostile = run.launch(QStringList{QStringLiteral("/proc/self/pagemap"), procLink, fifo, device} + bombs);
    ASSERT_TRUE(hostile->waitForFinished(10000));
    EXPECT_EQ(hostile->exitCode(), 0);
    QTest::qWait(1500);
    EXPECT_EQ(run.program().state(), QProcess::Running);
    const qint64 answered = answerTime(run.socketPath());
    EXPECT_GE(answered, 0);
    // Held by a read without end it would never answer; a loaded machine may take a few seconds.
    EXPECT_LT(answered, 5000);
    EXPECT_LT(residentMiB(pid), 1024) << "nothing read without end";
    EXPECT_LT(residentMiB(pid, "VmHWM:") - peakBefore, 256) << "no room made for declared pixels";
    EXPECT_EQ(run.libraryCount(), 0);

    // A file manager handing over a large selection: the program answers the next launch at
    // once while it imports, and shows how far it got.
    const QString small = png(folder + QStringLiteral("/small.png"), QSize(16, 12), Qt::darkGreen);
    auto selection = run.launch(QStringList(10000, small));
    ASSERT_TRUE(selection->waitForFinished(20000));
    EXPECT_EQ(selection->exitCode(), 0);
    ASSERT_TRUE(waitFor([&] { return run.libraryCount() > 0; }, 30s)) << "the import never started";
    for (int probe = 0; probe < 3; ++probe) {
        const qint64 time = answerTime(run.socketPath());
        EXPECT_GE(time, 0) << probe;
        // An event loop held by the import would answer only after it, far later than this.
        EXPECT_LT(time, 5000) << probe;
        QTest::qWait(300);
    }
    EXPECT_LT(run.libraryCount(), 10000) << "still importing while it answered";
    QTest::qWait(300); // past the fade of the toast's latest count
    if (QScreen* screen = QGuiApplication::primaryScreen())
        saveForInspection(screen->grabWindow(0).toImage(), QStringLiteral("program-import-progress"));

    // 20,000 paths from the command line go over in several frames; one more is refused plainly.
    QStringList many;
    for (int i = 0; i < InstanceRequest::maximumPaths; ++i)
        many.append(QStringLiteral("%1/missing/a long folder name to fill the frames/%2.png").arg(folder).arg(i));
    auto manyLaunch = run.launch(many, {}, true);
    ASSERT_TRUE(manyLaunch->waitForFinished(20000));
    EXPECT_EQ(manyLaunch->exitCode(), 0) << manyLaunch->readAllStandardError().toStdString();
    many.append(folder + QStringLiteral("/one too many.png"));
    auto overCap = run.launch(many, {}, true);
    ASSERT_TRUE(overCap->waitForFinished(20000));
    EXPECT_EQ(overCap->exitCode(), 1);
    const QByteArray said = overCap->readAllStandardError();
    EXPECT_TRUE(said.contains("at most 20000")) << said.toStdString();
    EXPECT_FALSE(said.contains("did not answer"));

    // Quitting in the middle of the import is prompt.
    ::kill(pid_t(pid), SIGTERM);
    EXPECT_TRUE(run.program().waitForFinished(10000));
}

// Idle local connections beyond the descriptor limit: the oldest waiting peers are dropped and
// the socket stays up for a real launch.
TEST(HostileInput, IdlePeersBeyondTheDescriptorLimitThenARealHandOver)
{
    ProgramRun run;
    startDocked(run, {QStringLiteral("prlimit"), QStringLiteral("--nofile=256:256")});
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 400; ++i) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(run.socketPath());
        socket->waitForConnected(200);
        idle.push_back(std::move(socket));
    }
    QTest::qWait(1000);
    const QString image = png(run.home() + QStringLiteral("/real.png"), QSize(30, 20), Qt::magenta);
    auto launch = run.launch({image}, {}, true);
    ASSERT_TRUE(launch->waitForFinished(15000));
    EXPECT_EQ(launch->exitCode(), 0) << launch->readAllStandardError().toStdString();
    EXPECT_TRUE(waitFor([&] { return run.libraryCount() == 1; }, 20s));
    idle.clear();
    EXPECT_GE(answerTime(run.socketPath()), 0) << "and it answers later launches";
}

} // namespace
} // namespace quillora::test
