#include "Shell/SingleInstance.h"

#include "Support/SmallFileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace quillora {
namespace {

QByteArray frameOf(const QByteArray& body)
{
    QByteArray frame(4, '\0');
    const auto size = quint32(body.size());
    frame[0] = char(size >> 24);
    frame[1] = char(size >> 16);
    frame[2] = char(size >> 8);
    frame[3] = char(size);
    return frame + body;
}

TEST(InstanceRequest, RoundTripsAndRefusesWhatItMustNotAct)
{
    const InstanceRequest open{InstanceRequest::Kind::open, {QStringLiteral("/home/a b/%1.png")}};
    EXPECT_EQ(InstanceRequest::decode(open.encoded()), open);
    EXPECT_EQ(InstanceRequest::decode(InstanceRequest{}.encoded()), InstanceRequest{});

    struct Case {
        const char* name;
        QByteArray frame;
    } const refused[] = {
        {"relative path", frameOf(R"({"command":"open","paths":["a.png"]})")},
        {"empty path", frameOf(R"({"command":"open","paths":[""]})")},
        {"path not text", frameOf(R"({"command":"open","paths":[3]})")},
        {"unknown command", frameOf(R"({"command":"run","paths":["/bin/sh"]})")},
        {"extra member", frameOf(R"({"command":"reopen","x":1})")},
        {"not JSON", frameOf("reopen")},
        {"length beyond the data", frameOf(R"({"command":"reopen"})").left(10)},
        {"oversized", frameOf(QByteArray(InstanceRequest::maximumMessageSize + 1, ' '))},
        {"path holding a NUL", frameOf(R"({"command":"open","paths":["/tmp/a.png\u0000/etc/passwd"]})")},
        {"continued not a flag", frameOf(R"({"command":"open","paths":["/a.png"],"continued":1})")},
        {"continued reopen", frameOf(R"({"command":"reopen","continued":true})")},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(InstanceRequest::decode(c.frame)) << c.name;
}

TEST(InstanceRequest, AnActionTravelsByItsCommandLineNameAndNothingElseIsTaken)
{
    struct Case {
        GlobalHotKeyAction action;
        const char* frame;
    } const actions[] = {
        {GlobalHotKeyAction::captureArea, R"({"action":"area","command":"action"})"},
        {GlobalHotKeyAction::captureWindow, R"({"action":"window","command":"action"})"},
        {GlobalHotKeyAction::captureFullscreen, R"({"action":"fullscreen","command":"action"})"},
        {GlobalHotKeyAction::captureScrolling, R"({"action":"scrolling","command":"action"})"},
        {GlobalHotKeyAction::repeatLastArea, R"({"action":"repeat","command":"action"})"},
        {GlobalHotKeyAction::quickCommentArea, R"({"action":"quick-comment","command":"action"})"},
        {GlobalHotKeyAction::openEditor, R"({"action":"editor","command":"action"})"},
    };
    for (const Case& c : actions) {
        const InstanceRequest request{InstanceRequest::Kind::action, {}, false, c.action};
        EXPECT_EQ(request.encoded(), frameOf(c.frame)) << c.frame;
        EXPECT_EQ(InstanceRequest::decode(request.encoded()), request) << c.frame;
    }

    struct Refused {
        const char* name;
        QByteArray frame;
    } const refused[] = {
        {"unknown action", frameOf(R"({"command":"action","action":"shell"})")},
        {"storage name, not the command-line one", frameOf(R"({"command":"action","action":"captureArea"})")},
        {"the clipboard action has no name", frameOf(R"({"command":"action","action":""})")},
        {"action not text", frameOf(R"({"command":"action","action":4})")},
        {"action missing", frameOf(R"({"command":"action"})")},
        {"with paths", frameOf(R"({"command":"action","action":"area","paths":["/a.png"]})")},
        {"continued", frameOf(R"({"command":"action","action":"area","continued":true})")},
    };
    for (const Refused& c : refused)
        EXPECT_FALSE(InstanceRequest::decode(c.frame)) << c.name;
}

TEST(InstanceRequest, ManyPathsSplitOverFramesUnderTheCapInOrder)
{
    InstanceRequest open{InstanceRequest::Kind::open, {}};
    for (int i = 0; i < 20000; ++i)
        open.paths.append(QStringLiteral("/home/someone/Pictures/a rather long folder name/screenshot %1.png").arg(i));
    const auto frames = open.frames();
    ASSERT_TRUE(frames);
    ASSERT_GT(frames->size(), 1);
    QStringList received;
    for (qsizetype i = 0; i < frames->size(); ++i) {
        EXPECT_LE(frames->at(i).size(), 4 + InstanceRequest::maximumMessageSize);
        const auto frame = InstanceRequest::decode(frames->at(i));
        ASSERT_TRUE(frame) << i;
        EXPECT_EQ(frame->continued, i + 1 < frames->size());
        received += frame->paths;
    }
    EXPECT_EQ(received, open.paths);
    EXPECT_EQ(InstanceRequest{}.frames(), QList<QByteArray>{InstanceRequest{}.encoded()});
    EXPECT_FALSE(
        (InstanceRequest{InstanceRequest::Kind::open, {u'/' + QString(InstanceRequest::maximumMessageSize, u'a')}}
             .frames()))
        << "a path no frame can hold";
}

// The second launch runs on a thread of its own: its hand-over blocks while the first answers
// from this thread's event loop.
template <typename Future>
void processEventsUntilReady(Future& future)
{
    QElapsedTimer timer;
    timer.start();
    while (future.wait_for(0ms) != std::future_status::ready && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A second launch with these folders hands its request over, and the running one receives it.
void expectSecondLaunchHandsOver(SingleInstance& first, const QString& runtime, const QString& library)
{
    std::optional<InstanceRequest> received;
    const QMetaObject::Connection connection =
        QObject::connect(&first, &SingleInstance::requestReceived, [&](const InstanceRequest& r) { received = r; });
    const InstanceRequest request{InstanceRequest::Kind::open, {QStringLiteral("/tmp/one.png")}};
    auto second = std::async(std::launch::async, [&] {
        SingleInstance other(runtime, library);
        return other.claimOrHandOver(request, 5s);
    });
    processEventsUntilReady(second);
    EXPECT_EQ(second.get(), SingleInstance::Outcome::handedOver);
    for (int i = 0; i < 50 && !received; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(received, request);
    QObject::disconnect(connection);
}

TEST(SingleInstance, ASecondLaunchHandsItsFilesToTheFirstAndALeftoverSocketIsRecovered)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A socket file left by a program that was killed: nobody holds the lock any more.
    {
        QFile stale(folder.filePath(QStringLiteral("instance.socket")));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance first(folder.path(), folder.path());
    ASSERT_EQ(first.claimOrHandOver({}, 1s), SingleInstance::Outcome::primary);
    std::optional<InstanceRequest> received;
    QObject::connect(&first, &SingleInstance::requestReceived, [&](const InstanceRequest& r) { received = r; });

    const InstanceRequest request{InstanceRequest::Kind::open, {QStringLiteral("/tmp/shot one.png")}};
    auto second = std::async(std::launch::async, [&] {
        SingleInstance other(folder.path(), folder.path());
        return other.claimOrHandOver(request, 5s);
    });
    processEventsUntilReady(second);
    ASSERT_EQ(second.get(), SingleInstance::Outcome::handedOver);
    for (int i = 0; i < 50 && !received; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(received, request);
}

TEST(SingleInstance, AHandOverNobodyAnswersIsUnavailableNotSuccess)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path(), folder.path());
    ASSERT_EQ(first.claimOrHandOver({}, 1s), SingleInstance::Outcome::primary);
    // The first never runs its event loop here, so the second's request is never acknowledged.
    auto second = std::async(std::launch::async, [&] {
        SingleInstance other(folder.path(), folder.path());
        return other.claimOrHandOver({}, 300ms);
    });
    EXPECT_EQ(second.get(), SingleInstance::Outcome::unavailable);
}

// A launch that gave up before its request was acknowledged says it failed: the running program,
// reading the request later, must not carry it out behind its back. Nor one that heard the
// acknowledgement but left without confirming it.
TEST(SingleInstance, ARequestTheLaunchDidNotConfirmIsNotCarriedOut)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path(), folder.path());
    ASSERT_EQ(first.claimOrHandOver({}, 1s), SingleInstance::Outcome::primary);
    int received = 0;
    QObject::connect(&first, &SingleInstance::requestReceived, [&](const InstanceRequest&) { ++received; });
    const QByteArray request = InstanceRequest{InstanceRequest::Kind::open, {QStringLiteral("/tmp/a.png")}}.encoded();
    for (const bool readsTheAcknowledgement : {false, true}) {
        SCOPED_TRACE(readsTheAcknowledgement);
        QLocalSocket launch;
        launch.connectToServer(first.socketPath());
        ASSERT_TRUE(launch.waitForConnected(1000));
        launch.write(request);
        ASSERT_TRUE(launch.waitForBytesWritten(1000));
        if (readsTheAcknowledgement) {
            QByteArray answer;
            for (int i = 0; i < 100 && !answer.contains('\n'); ++i) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                launch.waitForReadyRead(10);
                answer += launch.readAll();
            }
            EXPECT_EQ(answer, "ok\n");
        }
        // Its time ran out: the launch leaves, telling its user that nothing was handed over.
        launch.abort();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(received, 0);
    }
}

// A holder killed a moment ago may still be tearing down: its socket takes connections that
// nobody answers. Once its lock is free, a waiting launch starts as the holder at once instead
// of saying "did not answer" when its time runs out.
TEST(SingleInstance, ALaunchTakesOverFromAHolderThatWentAwayWhileItWaited)
{
    QTemporaryDir folder;
    // The old holder: both locks held and a socket that listens but never answers.
    QFile libraryLock(folder.filePath(QStringLiteral(".writer.lock")));
    QFile socketLock(folder.filePath(QStringLiteral("instance.lock")));
    ASSERT_TRUE(libraryLock.open(QIODevice::ReadWrite) && socketLock.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(libraryLock.handle(), LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::flock(socketLock.handle(), LOCK_EX | LOCK_NB), 0);
    SingleInstance probe(folder.path(), folder.path());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(probe.socketPath());
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);

    // The holder goes away half a second into the launch's wait.
    auto holderLeaves = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(500ms);
        libraryLock.close();
        socketLock.close();
    });
    SingleInstance second(folder.path(), folder.path());
    QElapsedTimer timer;
    timer.start();
    const SingleInstance::Outcome outcome = second.claimOrHandOver({}, 20s);
    const qint64 elapsed = timer.elapsed();
    holderLeaves.wait();
    ::close(listener);
    EXPECT_EQ(outcome, SingleInstance::Outcome::primary);
    EXPECT_GE(elapsed, 400) << "it waits while the holder lives";
    EXPECT_LT(elapsed, 5000);
}

// Two sessions of one user see different runtime folders (a desktop session and an ssh or cron
// start) but the same library: the second hands over through the socket the first named.
TEST(SingleInstance, TheLibraryHasOneWriterWhateverRuntimeFolderEachLaunchSees)
{
    QTemporaryDir root;
    const QString library = root.filePath(QStringLiteral("Library"));
    SingleInstance first(root.filePath(QStringLiteral("run-a")), library);
    ASSERT_EQ(first.claimOrHandOver({}, 1s), SingleInstance::Outcome::primary);
    expectSecondLaunchHandsOver(first, root.filePath(QStringLiteral("cache-b")), library);
}

TEST(SingleInstance, ALibraryFolderMadeAnewIsLockedAgainSoALaterLaunchHandsOverInsteadOfWriting)
{
    QTemporaryDir root;
    const QString library = root.filePath(QStringLiteral("Library"));
    SingleInstance first(root.filePath(QStringLiteral("run-a")), library);
    ASSERT_EQ(first.claimOrHandOver({}, 1s), SingleInstance::Outcome::primary);
    ASSERT_TRUE(QDir().rename(library, library + QStringLiteral(".moved")));
    ASSERT_TRUE(QDir().mkpath(library));
    ASSERT_TRUE(first.retakeLibraryLock());

    auto second = std::async(std::launch::async, [&] {
        SingleInstance other(root.filePath(QStringLiteral("run-b")), library);
        return other.claimOrHandOver({}, 5s);
    });
    processEventsUntilReady(second);
    EXPECT_EQ(second.get(), SingleInstance::Outcome::handedOver) << "a second writer of the new folder";

    // Another holder took the folder made anew first: it stays theirs.
    ASSERT_TRUE(QDir().rename(library, library + QStringLiteral(".second")));
    ASSERT_TRUE(QDir().mkpath(library));
    QFile lock(library + QStringLiteral("/.writer.lock"));
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(first.retakeLibraryLock());
}

TEST(SingleInstance, AWriterThatCannotBeReachedKeepsTheLibraryToItself)
{
    QTemporaryDir root;
    const QString library = root.filePath(QStringLiteral("Library"));
    QDir().mkpath(library);
    // A holder on another machine of a shared home: its lock is there, its socket is not.
    QFile lock(library + QStringLiteral("/.writer.lock"));
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    lock.write("/nonexistent/instance.socket\n");
    lock.flush();
    ASSERT_EQ(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);

    SingleInstance second(root.filePath(QStringLiteral("run")), library);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(second.claimOrHandOver({}, 500ms), SingleInstance::Outcome::libraryOwned);
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_FALSE(QFile::exists(second.socketPath())) << "it listens nowhere";
}

// What takes the place of the library's lock: never opened through a link nor waited on, and the
// start says what is wrong instead of blaming another instance after ten seconds (or hanging).
TEST(SingleInstance, ALockThatIsNoRegularFileIsNamedAtOnce)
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
        {"a link to a file",
         [](const QString& lock, const QString& aside) {
             QFile file(aside);
             return file.open(QIODevice::WriteOnly) && QFile::link(aside, lock);
         }},
        {"a dangling link", [](const QString& lock, const QString& aside) { return QFile::link(aside, lock); }},
        {"a folder", [](const QString& lock, const QString&) { return QDir().mkdir(lock); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString library = root.filePath(QStringLiteral("Library"));
        ASSERT_TRUE(QDir().mkpath(library));
        SingleInstance instance(root.filePath(QStringLiteral("run")), library);
        ASSERT_TRUE(c.make(instance.libraryLockPath(), root.filePath(QStringLiteral("elsewhere"))));
        auto outcome = std::async(std::launch::async, [&] { return instance.claimOrHandOver({}, 10s); });
        // The old start waited out its ten seconds, or for good on a link to a FIFO.
        ASSERT_EQ(outcome.wait_for(3s), std::future_status::ready);
        EXPECT_EQ(outcome.get(), SingleInstance::Outcome::lockNotAFile);
        EXPECT_TRUE(instance.problem().contains(instance.libraryLockPath())) << instance.problem().toStdString();
        EXPECT_TRUE(instance.problem().contains(QStringLiteral("not a regular file")));
        EXPECT_FALSE(QFile::exists(instance.socketPath())) << "it listens nowhere";
    }
}

// A library that reads but cannot be written (a read-only mount stops root too) or sits on a full
// disk: the program is the one primary and says why it cannot keep new captures; where the folder
// cannot even be made, it says so. A second launch still reaches it.
TEST(SingleInstance, AFullOrReadOnlyLibraryStartsAndSaysWhy)
{
    using Access = SingleInstance::LibraryAccess;
    enum class Setup {
        fullWithEarlierLock,
        fullFresh,
        fullNoFolder,
        readOnlyWithEarlierLock,
        readOnlyEmpty,
        readOnlyNoFolder
    };
    const struct {
        const char* name;
        Setup setup;
        SingleInstance::Outcome outcome;
        Access access;
        const char* problem;
    } cases[] = {
        {"full, started before", Setup::fullWithEarlierLock, SingleInstance::Outcome::primary, Access::full, ""},
        {"full, never started", Setup::fullFresh, SingleInstance::Outcome::primary, Access::full, ""},
        {"full, no library folder", Setup::fullNoFolder, SingleInstance::Outcome::noSpace, Access::writable,
         "No space left on device"},
        {"read-only, started before", Setup::readOnlyWithEarlierLock, SingleInstance::Outcome::primary,
         Access::readOnly, ""},
        {"read-only, empty", Setup::readOnlyEmpty, SingleInstance::Outcome::primary, Access::readOnly, ""},
        {"read-only, no library folder", Setup::readOnlyNoFolder, SingleInstance::Outcome::libraryUnwritable,
         Access::writable, "Read-only file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString data = root.filePath(QStringLiteral("data"));
        const QString run = root.filePath(QStringLiteral("run"));
        const QString library = data + QStringLiteral("/Quillora/Library");
        const std::unique_ptr<test::SmallFileSystem> disk = test::SmallFileSystem::mount(data, 256 * 1024);
        if (!disk)
            GTEST_SKIP() << "a small file system could not be mounted (needs the right to mount)";
        if (c.setup != Setup::readOnlyNoFolder && c.setup != Setup::fullNoFolder) {
            ASSERT_TRUE(QDir().mkpath(library));
        }
        if (c.setup == Setup::fullWithEarlierLock || c.setup == Setup::readOnlyWithEarlierLock) {
            SingleInstance earlier(run, library);
            ASSERT_EQ(earlier.claimOrHandOver({}, 1s), SingleInstance::Outcome::primary);
        }
        if (c.setup == Setup::fullWithEarlierLock || c.setup == Setup::fullFresh || c.setup == Setup::fullNoFolder)
            ASSERT_TRUE(disk->fill());
        else
            ASSERT_TRUE(disk->makeReadOnly());

        // On this thread, whose event loop the listener needs; the old start waited out the ten
        // seconds and then failed.
        SingleInstance first(run, library);
        EXPECT_EQ(first.claimOrHandOver({}, 10s), c.outcome);
        EXPECT_EQ(first.libraryAccess(), c.access);
        EXPECT_TRUE(first.problem().contains(QLatin1String(c.problem))) << first.problem().toStdString();
        if (c.outcome != SingleInstance::Outcome::primary)
            continue;

        expectSecondLaunchHandsOver(first, run, library);
    }
}

// A library folder without write permission, the lock of an earlier start still in it or not:
// the program opens it for reading and stays the one a second launch reaches. Root passes every
// permission check, so as root the test runs itself again as an unprivileged user.
TEST(SingleInstance, AFolderWithoutWritePermissionOpensForReading)
{
    if (::geteuid() == 0) {
        QProcess self;
        self.setProcessChannelMode(QProcess::MergedChannels);
        self.start(QStringLiteral("setpriv"),
                   {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                    QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                    QStringLiteral("--gtest_filter=SingleInstance.AFolderWithoutWritePermissionOpensForReading")});
        if (!self.waitForStarted(5000))
            GTEST_SKIP() << "setpriv is missing: no unprivileged user to try this as";
        ASSERT_TRUE(self.waitForFinished(60000));
        const QByteArray output = self.readAll();
        EXPECT_EQ(self.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    for (const bool startedBefore : {true, false}) {
        SCOPED_TRACE(startedBefore ? "started before" : "never started");
        QTemporaryDir root;
        const QString run = root.filePath(QStringLiteral("run"));
        const QString library = root.filePath(QStringLiteral("Library"));
        ASSERT_TRUE(QDir().mkpath(library));
        if (startedBefore) {
            SingleInstance earlier(run, library);
            ASSERT_EQ(earlier.claimOrHandOver({}, 1s), SingleInstance::Outcome::primary);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(library).constData(), 0500), 0);

        SingleInstance first(run, library);
        EXPECT_EQ(first.claimOrHandOver({}, 10s), SingleInstance::Outcome::primary);
        EXPECT_EQ(first.libraryAccess(), SingleInstance::LibraryAccess::readOnly);
        expectSecondLaunchHandsOver(first, run, library);
        ::chmod(QFile::encodeName(library).constData(), 0700);
    }
}

// A burst of launches, each connected with its whole request sent before the running program
// gets to them: every one is taken and answered, none dropped unanswered as if still waiting.
TEST(SingleInstance, ABurstOfWholeRequestsIsEachTakenAndAnswered)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path(), folder.path());
    ASSERT_EQ(first.claimOrHandOver({}, 1s), SingleInstance::Outcome::primary);
    QSet<QString> received;
    QObject::connect(&first, &SingleInstance::requestReceived,
                     [&](const InstanceRequest& r) { received.insert(r.paths.value(0)); });

    constexpr int launches = 2 * SingleInstance::maximumWaitingPeers;
    std::vector<std::unique_ptr<QLocalSocket>> peers;
    for (int i = 0; i < launches; ++i) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(first.socketPath());
        ASSERT_TRUE(socket->waitForConnected(1000)) << i;
        socket->write(InstanceRequest{InstanceRequest::Kind::open, {QStringLiteral("/shots/%1.png").arg(i)}}.encoded());
        ASSERT_TRUE(socket->waitForBytesWritten(1000)) << i;
        peers.push_back(std::move(socket));
    }
    std::vector<QByteArray> answers(launches);
    const auto answered = [&] {
        for (int i = 0; i < launches; ++i)
            if (!answers[i].contains('\n') && peers[i]->state() != QLocalSocket::UnconnectedState)
                return false;
        return true;
    };
    QElapsedTimer timer;
    timer.start();
    while (!answered() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int i = 0; i < launches; ++i) {
            peers[i]->waitForReadyRead(0);
            const bool heard = answers[i].contains('\n');
            answers[i] += peers[i]->readAll();
            // The launch confirms what was acknowledged; only then is it carried out.
            if (!heard && answers[i] == "ok\n") {
                peers[i]->write("go\n");
                peers[i]->flush();
            }
        }
    }
    while (received.size() < launches && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < launches; ++i) {
        EXPECT_EQ(answers[i], "ok\n") << i;
        EXPECT_TRUE(received.contains(QStringLiteral("/shots/%1.png").arg(i))) << i;
    }
}

TEST(SingleInstance, ARequestOverTheFileCapIsRefusedAndOneAtTheCapArrivesWhole)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path(), folder.path());
    ASSERT_EQ(first.claimOrHandOver({}, 1s), SingleInstance::Outcome::primary);
    std::optional<InstanceRequest> received;
    QObject::connect(&first, &SingleInstance::requestReceived, [&](const InstanceRequest& r) { received = r; });

    for (const qsizetype count : {InstanceRequest::maximumPaths + 1, InstanceRequest::maximumPaths}) {
        SCOPED_TRACE(count);
        received.reset();
        InstanceRequest request{InstanceRequest::Kind::open, {}};
        for (qsizetype i = 0; i < count; ++i)
            request.paths.append(QStringLiteral("/home/someone/Pictures/holiday/picture number %1.jpeg").arg(i));
        auto second = std::async(std::launch::async, [&] {
            SingleInstance other(folder.path(), folder.path());
            return other.claimOrHandOver(request, 10s);
        });
        processEventsUntilReady(second);
        const bool overCap = count > InstanceRequest::maximumPaths;
        EXPECT_EQ(second.get(), overCap ? SingleInstance::Outcome::refused : SingleInstance::Outcome::handedOver);
        for (int i = 0; i < 50 && !received && !overCap; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(received.has_value(), !overCap);
        if (received) {
            EXPECT_EQ(received->paths, request.paths);
        }
    }
}

} // namespace
} // namespace quillora
