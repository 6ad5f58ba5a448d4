#include "Shell/SingleInstance.h"

#include "Storage/AtomicFile.h"
#include "Storage/LibraryFolder.h"
#include "Support/Scheduler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillora {

namespace {

// The running program will carry the request out once the launch confirms it; the launch's
// confirmation is what makes it carried out, so a launch that gave up before hearing this never
// has its request done behind its back.
constexpr auto acknowledgement = "ok\n";
constexpr auto confirmation = "go\n";
constexpr auto tooManyFiles = "too-many\n";
// Too many peers wait: the launch is told to try again.
constexpr auto turnedAway = "busy\n";
// A peer that sends nothing useful is dropped after this long.
constexpr std::chrono::milliseconds peerTimeLimit(5000);
// What one connection may send in all: the most paths, each as long as a path can be, in frames.
constexpr qsizetype maximumRequestBytes = InstanceRequest::maximumPaths * 4096 + InstanceRequest::maximumMessageSize;
// With every descriptor in use and no waiting peer to let go, accepting pauses this long.
constexpr int acceptPauseMilliseconds = 200;
// How long a launch waits for an answer before it looks again whether the holder still lives.
constexpr int answerSliceMilliseconds = 100;
// The pause between a launch's attempts grows from the first to the last, with some spread, so
// that a burst of launches does not knock at once again and again.
constexpr int firstRetryMilliseconds = 10;
constexpr int longestRetryMilliseconds = 250;

bool peerIsOurs(int descriptor)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
           && credentials.uid == ::geteuid();
}

bool meansNoSpace(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

bool meansUnwritable(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

QString reason(const QString& path, int error)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error)));
}

struct LockAttempt {
    enum class State { taken, held, notRegular, failed };
    State state = State::failed;
    int descriptor = -1;
    int error = 0;
    bool readOnly = false; // taken on a descriptor opened for reading only
};

// Opens the lock without blocking and never through a link, checks on the descriptor that it is
// a regular file, and takes it. Where the folder cannot be written, an existing lock is still
// taken on a read-only descriptor when mayReadOnly.
LockAttempt takeLock(const QString& path, bool mayReadOnly)
{
    const QByteArray native = QFile::encodeName(path);
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    LockAttempt attempt;
    attempt.descriptor = ::open(native.constData(), O_RDWR | O_CREAT | flags, 0600);
    if (attempt.descriptor < 0 && mayReadOnly && meansUnwritable(errno)) {
        const int error = errno;
        attempt.descriptor = ::open(native.constData(), O_RDONLY | flags);
        attempt.readOnly = attempt.descriptor >= 0;
        if (!attempt.readOnly)
            errno = error;
    }
    if (attempt.descriptor < 0) {
        attempt.error = errno;
        // O_NOFOLLOW refuses a link with ELOOP; a folder cannot be opened for writing, a socket
        // file not at all.
        attempt.state = errno == ELOOP || errno == EISDIR || errno == ENXIO ? LockAttempt::State::notRegular
                                                                            : LockAttempt::State::failed;
        return attempt;
    }
    struct stat status {};
    if (::fstat(attempt.descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(attempt.descriptor);
        attempt.descriptor = -1;
        attempt.state = LockAttempt::State::notRegular;
        return attempt;
    }
    if (::flock(attempt.descriptor, LOCK_EX | LOCK_NB) != 0) {
        attempt.error = errno;
        ::close(attempt.descriptor);
        attempt.descriptor = -1;
        attempt.state = attempt.error == EWOULDBLOCK ? LockAttempt::State::held : LockAttempt::State::failed;
        return attempt;
    }
    attempt.state = LockAttempt::State::taken;
    return attempt;
}

// Why the folder (or one on its way) cannot be made: the error of the first step that fails.
int folderCreationError(const QString& folder)
{
    const QByteArray native = QFile::encodeName(QFileInfo(folder).absoluteFilePath()) + '/';
    for (qsizetype slash = native.indexOf('/', 1); slash != -1; slash = native.indexOf('/', slash + 1)) {
        const QByteArray step = native.left(slash);
        struct stat status {};
        if (::stat(step.constData(), &status) == 0) {
            if (!S_ISDIR(status.st_mode))
                return ENOTDIR;
            continue;
        }
        if (errno != ENOENT)
            return errno;
        if (::mkdir(step.constData(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return EACCES;
}

bool hasRoomForCaptures(const QString& folder)
{
    struct statvfs status {};
    if (::statvfs(QFile::encodeName(folder).constData(), &status) != 0)
        return true;
    return qint64(status.f_bavail) * qint64(status.f_frsize) >= SingleInstance::minimumFreeBytes;
}

} // namespace

SingleInstance::SingleInstance(QString socketFolder, QString libraryFolder, QObject* parent)
    : QObject(parent)
    , m_socketFolder(std::move(socketFolder))
    , m_libraryFolder(std::move(libraryFolder))
{
}

SingleInstance::~SingleInstance()
{
    closeListener();
    for (int descriptor : {m_socketLock, m_libraryLock})
        if (descriptor >= 0)
            ::close(descriptor);
}

QString SingleInstance::socketPath() const
{
    return QDir(m_socketFolder).filePath(QStringLiteral("instance.socket"));
}

QString SingleInstance::libraryLockPath() const
{
    return QDir(m_libraryFolder).filePath(QStringLiteral(".writer.lock"));
}

bool SingleInstance::listen()
{
    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    // Whoever made a socket file here before no longer holds the lock: it is stale.
    ::unlink(path.constData());
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return false;
    // Our own accept loop rather than QLocalServer's, which closes itself for good the first time
    // accept fails for want of descriptors.
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(path.constData(), 0600) != 0 || ::listen(descriptor, 64) != 0) {
        ::close(descriptor);
        return false;
    }
    m_listener = descriptor;
    m_acceptNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &SingleInstance::acceptPending);
    return true;
}

void SingleInstance::closeListener()
{
    if (m_listener < 0)
        return;
    delete m_acceptNotifier;
    m_acceptNotifier = nullptr;
    ::close(m_listener);
    m_listener = -1;
    ::unlink(QFile::encodeName(socketPath()).constData());
}

void SingleInstance::acceptPending()
{
    for (;;) {
        const int descriptor = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0) {
            adopt(descriptor);
            continue;
        }
        switch (errno) {
        case EINTR:
        case ECONNABORTED: continue;
        case EAGAIN: return;
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM:
            // Out of descriptors: the oldest idle peer makes room; without one, try again shortly
            // instead of spinning on a connection that stays pending.
            if (!m_waiting.isEmpty()) {
                turnAway(m_waiting.first());
                continue;
            }
            m_acceptNotifier->setEnabled(false);
            QTimer::singleShot(acceptPauseMilliseconds, this, [this] {
                if (m_acceptNotifier)
                    m_acceptNotifier->setEnabled(true);
            });
            return;
        default:
            // The listening socket itself failed: listen afresh so later launches still reach us.
            closeListener();
            if (!listen())
                QTimer::singleShot(acceptPauseMilliseconds * 5, this, [this] {
                    if (m_listener < 0)
                        (void)listen();
                });
            return;
        }
    }
}

void SingleInstance::adopt(int descriptor)
{
    if (!peerIsOurs(descriptor)) {
        ::close(descriptor);
        return;
    }
    // What the peer sent already is taken now, so that a launch whose request is whole is
    // answered at once instead of being counted among the peers still waiting.
    Peer peer;
    char chunk[16384];
    while (peer.buffer.size() <= InstanceRequest::maximumMessageSize) {
        const ssize_t got = ::recv(descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got <= 0)
            break;
        peer.buffer.append(chunk, got);
    }
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    m_waiting.append(socket);
    m_peers.insert(socket, std::move(peer));
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        // A confirmation sent just before the launch left is still read.
        readFrom(socket);
        m_waiting.removeOne(socket);
        m_peers.remove(socket);
        socket->deleteLater();
    });
    Scheduler::system().schedule(peerTimeLimit, socket, [this, socket] {
        const auto peer = m_peers.find(socket);
        if (peer == m_peers.end())
            return;
        if (!peer->offered)
            return drop(socket);
        // From here on the launch's confirmation fails to send, so what it sent before is all
        // there is: it is taken or the launch hears that it was not.
        ::shutdown(int(socket->socketDescriptor()), SHUT_RD);
        peer->buffer += socket->readAll();
        char chunk[64];
        for (ssize_t got; (got = ::recv(int(socket->socketDescriptor()), chunk, sizeof chunk, MSG_DONTWAIT)) > 0;)
            peer->buffer.append(chunk, got);
        if (!settle(socket))
            drop(socket);
    });
    readFrom(socket);
    while (m_waiting.size() > maximumWaitingPeers)
        turnAway(m_waiting.first());
}

void SingleInstance::drop(QLocalSocket* socket)
{
    m_waiting.removeOne(socket);
    m_peers.remove(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::turnAway(QLocalSocket* socket)
{
    m_waiting.removeOne(socket);
    m_peers.remove(socket);
    socket->disconnect(this);
    socket->write(turnedAway);
    socket->flush();
    socket->abort();
    socket->deleteLater();
}

bool SingleInstance::settle(QLocalSocket* socket)
{
    const auto peer = m_peers.find(socket);
    if (peer == m_peers.end() || !peer->offered || peer->buffer.size() < qsizetype(std::strlen(confirmation)))
        return false;
    const bool confirmed = peer->buffer == confirmation;
    const InstanceRequest request = *peer->offered;
    m_peers.erase(peer);
    if (!confirmed) {
        drop(socket);
        return true;
    }
    socket->disconnectFromServer();
    emit requestReceived(request);
    return true;
}

void SingleInstance::readFrom(QLocalSocket* socket)
{
    const auto peer = m_peers.find(socket);
    if (peer == m_peers.end())
        return;
    if (socket->bytesAvailable() > 0)
        peer->buffer += socket->readAll();
    if (peer->offered) {
        (void)settle(socket);
        return;
    }
    for (;;) {
        const auto length = InstanceRequest::announcedLength(peer->buffer);
        if (length && *length > InstanceRequest::maximumMessageSize)
            return drop(socket);
        if (!length || peer->buffer.size() < 4 + *length)
            return;
        const auto frame = InstanceRequest::decode(peer->buffer.left(4 + *length));
        peer->buffer.remove(0, 4 + *length);
        // A request is whole in its frames: a reopen or an action never follows part of an open.
        if (!frame || (frame->kind != InstanceRequest::Kind::open && !peer->paths.isEmpty()))
            return drop(socket);
        // Past the cap the rest is read to its end, so the sender is there to hear the refusal.
        peer->count += frame->paths.size();
        if (peer->count <= InstanceRequest::maximumPaths)
            peer->paths += frame->paths;
        peer->bytes += 4 + *length;
        if (frame->continued) {
            if (peer->bytes > maximumRequestBytes)
                return drop(socket);
            continue;
        }
        // No longer idle: the request is whole and only the launch's word is awaited.
        m_waiting.removeOne(socket);
        if (peer->count > InstanceRequest::maximumPaths) {
            m_peers.erase(peer);
            socket->write(tooManyFiles);
            socket->flush();
            socket->disconnectFromServer();
            return;
        }
        peer->offered = InstanceRequest{frame->kind, peer->paths, false, frame->action};
        peer->paths.clear();
        socket->write(acknowledgement);
        socket->flush();
        // The confirmation may be there already.
        (void)settle(socket);
        return;
    }
}

QStringList SingleInstance::holderSocketPaths() const
{
    // Read without blocking and never through a link. A holder that could not write its socket
    // path there (a read-only library, a full disk) listens where this launch would.
    QStringList paths;
    if (const std::optional<QByteArray> named = AtomicFile::read(libraryLockPath(), 4096)) {
        const QString path = QFile::decodeName(named->trimmed());
        if (!path.isEmpty())
            paths.append(path);
    }
    if (!paths.contains(socketPath()))
        paths.append(socketPath());
    return paths;
}

std::optional<SingleInstance::Outcome> SingleInstance::handOver(const InstanceRequest& request,
                                                                const QDeadlineTimer& deadline, bool toLibraryHolder)
{
    const std::optional<QList<QByteArray>> frames = request.frames();
    if (!frames)
        return Outcome::unavailable;
    // The lock that shows whether the holder still lives: the kernel lets go of it as soon as
    // the holder is gone, killed or not, while its socket may still take connections nobody
    // will answer.
    const QString holderLock =
        toLibraryHolder ? libraryLockPath() : QDir(m_socketFolder).filePath(QStringLiteral("instance.lock"));
    const auto holderGone = [&holderLock] {
        const LockAttempt lock = takeLock(holderLock, false);
        if (lock.state != LockAttempt::State::taken)
            return false;
        ::close(lock.descriptor);
        return true;
    };
    const auto slice = [&deadline] {
        return int(std::clamp<qint64>(deadline.remainingTime(), 1, answerSliceMilliseconds));
    };
    bool reached = false;
    bool wasTurnedAway = false;
    int pause = firstRetryMilliseconds;
    // The holder may still be starting and not listen yet, or be busy with a burst of launches:
    // try again until the deadline. It carries a request out only once this launch confirmed
    // its acknowledgement, so a request that was not confirmed was not taken and may be sent
    // again, and one that was is never reported as failed.
    while (!deadline.hasExpired()) {
        for (const QString& path : toLibraryHolder ? holderSocketPaths() : QStringList{socketPath()}) {
            QLocalSocket socket;
            socket.connectToServer(path);
            if (!socket.waitForConnected(slice()))
                continue;
            reached = true;
            for (const QByteArray& frame : *frames)
                socket.write(frame);
            while (socket.bytesToWrite() > 0 && !deadline.hasExpired()
                   && socket.state() == QLocalSocket::ConnectedState)
                if (!socket.waitForBytesWritten(slice()) && holderGone())
                    return std::nullopt;
            QByteArray answer;
            while (!answer.contains('\n') && !deadline.hasExpired() && socket.state() == QLocalSocket::ConnectedState) {
                if (socket.waitForReadyRead(slice()))
                    answer += socket.readAll();
                else if (holderGone())
                    return std::nullopt;
            }
            answer += socket.readAll();
            if (answer == acknowledgement) {
                // Sent straight on the descriptor, so that a holder that stopped reading shows
                // here as a failed send instead of bytes kept in our buffer.
                const auto length = std::strlen(confirmation);
                if (::send(int(socket.socketDescriptor()), confirmation, length, MSG_NOSIGNAL) == ssize_t(length))
                    return Outcome::handedOver;
            }
            if (answer == tooManyFiles)
                return Outcome::refused;
            wasTurnedAway = wasTurnedAway || answer == turnedAway;
            break;
        }
        if (holderGone())
            return std::nullopt;
        QThread::msleep(pause / 2 + QRandomGenerator::global()->bounded(pause));
        pause = std::min(2 * pause, longestRetryMilliseconds);
    }
    if (wasTurnedAway)
        return Outcome::busy;
    return toLibraryHolder && !reached ? Outcome::libraryOwned : Outcome::unavailable;
}

bool SingleInstance::publishSocketPath()
{
    const QByteArray path = QFile::encodeName(socketPath()) + '\n';
    // The lock already names this socket after an earlier start: nothing to write, which a full
    // disk could refuse.
    QByteArray current(path.size() + 1, '\0');
    if (::pread(m_libraryLock, current.data(), std::size_t(current.size()), 0) == ssize_t(path.size())
        && current.left(path.size()) == path)
        return true;
    if (::ftruncate(m_libraryLock, 0) == 0
        && ::pwrite(m_libraryLock, path.constData(), std::size_t(path.size()), 0) == ssize_t(path.size()))
        return true;
    if (meansNoSpace(errno)) {
        // The lock is still held; later launches find the socket where they would listen.
        m_access = LibraryAccess::full;
        return true;
    }
    m_problem = reason(libraryLockPath(), errno);
    return false;
}

SingleInstance::Outcome SingleInstance::claimLibraryLock()
{
    if (!LibraryFolder(m_libraryFolder).create()) {
        const int error = folderCreationError(m_libraryFolder);
        m_problem = reason(m_libraryFolder, error);
        return meansNoSpace(error) ? Outcome::noSpace : Outcome::libraryUnwritable;
    }
    const LockAttempt lock = takeLock(libraryLockPath(), true);
    switch (lock.state) {
    case LockAttempt::State::taken:
        m_libraryLock = lock.descriptor;
        if (lock.readOnly)
            m_access = LibraryAccess::readOnly;
        break;
    case LockAttempt::State::held: return Outcome::libraryOwned;
    case LockAttempt::State::notRegular:
        m_problem = QStringLiteral("%1: not a regular file").arg(QDir::toNativeSeparators(libraryLockPath()));
        return Outcome::lockNotAFile;
    case LockAttempt::State::failed:
        // No lock can be made, but the library may still be read: only this session's socket
        // lock then keeps a second program away.
        if (meansNoSpace(lock.error)) {
            m_access = LibraryAccess::full;
        } else if (meansUnwritable(lock.error)
                   && ::access(QFile::encodeName(m_libraryFolder).constData(), R_OK | X_OK) == 0) {
            m_access = LibraryAccess::readOnly;
        } else {
            m_problem = reason(libraryLockPath(), lock.error);
            return meansUnwritable(lock.error) ? Outcome::libraryUnwritable : Outcome::unavailable;
        }
        break;
    }
    // The lock of an earlier start may open for writing in a folder that no longer can be written.
    if (m_access == LibraryAccess::writable && ::access(QFile::encodeName(m_libraryFolder).constData(), W_OK) != 0
        && meansUnwritable(errno))
        m_access = LibraryAccess::readOnly;
    return Outcome::primary;
}

bool SingleInstance::retakeLibraryLock()
{
    // The old lock goes first: when the old folder is put back, it is the one to take again.
    if (m_libraryLock >= 0)
        ::close(m_libraryLock);
    m_libraryLock = -1;
    const LockAttempt lock = takeLock(libraryLockPath(), false);
    if (lock.state != LockAttempt::State::taken)
        return false;
    m_libraryLock = lock.descriptor;
    const QByteArray path = QFile::encodeName(socketPath()) + '\n';
    return ::ftruncate(m_libraryLock, 0) == 0
           && ::pwrite(m_libraryLock, path.constData(), std::size_t(path.size()), 0) == ssize_t(path.size());
}

SingleInstance::Outcome SingleInstance::claimOrHandOver(const InstanceRequest& request,
                                                        std::chrono::milliseconds timeout)
{
    if (!QDir().mkpath(m_socketFolder)) {
        m_problem = reason(m_socketFolder, folderCreationError(m_socketFolder));
        return Outcome::unavailable;
    }
    const QDeadlineTimer deadline(timeout);
    // A holder that goes away while this launch knocks leaves its locks to this one.
    for (;;) {
        switch (const Outcome library = claimLibraryLock()) {
        case Outcome::primary: break;
        // Another process writes this library: reach it through the socket its lock names.
        case Outcome::libraryOwned:
            if (const std::optional<Outcome> answer = handOver(request, deadline, true))
                return *answer;
            continue;
        default: return library;
        }
        const QString socketLockPath = QDir(m_socketFolder).filePath(QStringLiteral("instance.lock"));
        const LockAttempt socketLock = takeLock(socketLockPath, false);
        if (socketLock.state == LockAttempt::State::taken) {
            m_socketLock = socketLock.descriptor;
            break;
        }
        if (m_libraryLock >= 0)
            ::close(m_libraryLock);
        m_libraryLock = -1;
        m_access = LibraryAccess::writable;
        switch (socketLock.state) {
        // The socket here belongs to the program of another library: hand over to that one.
        case LockAttempt::State::held:
            if (const std::optional<Outcome> answer = handOver(request, deadline, false))
                return *answer;
            continue;
        case LockAttempt::State::notRegular:
            m_problem = QStringLiteral("%1: not a regular file").arg(QDir::toNativeSeparators(socketLockPath));
            return Outcome::lockNotAFile;
        default: m_problem = reason(socketLockPath, socketLock.error); return Outcome::unavailable;
        }
    }
    if (!listen()) {
        m_problem = reason(socketPath(), errno);
        return Outcome::unavailable;
    }
    if (m_libraryLock >= 0 && m_access != LibraryAccess::readOnly && !publishSocketPath())
        return Outcome::unavailable;
    if (m_access == LibraryAccess::writable && !hasRoomForCaptures(m_libraryFolder))
        m_access = LibraryAccess::full;
    return Outcome::primary;
}

} // namespace quillora
