#include "Shell/SingleInstance.h"

#include "Storage/LibraryFolder.h"
#include "Support/Scheduler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillora {

namespace {

constexpr auto acknowledgement = "ok\n";
constexpr auto tooManyFiles = "too-many\n";
// A peer that sends nothing useful is dropped after this long.
constexpr std::chrono::milliseconds peerTimeLimit(5000);
// What one connection may send in all: the most paths, each as long as a path can be, in frames.
constexpr qsizetype maximumRequestBytes = InstanceRequest::maximumPaths * 4096 + InstanceRequest::maximumMessageSize;
// With every descriptor in use and no waiting peer to let go, accepting pauses this long.
constexpr int acceptPauseMilliseconds = 200;

bool peerIsOurs(int descriptor)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
           && credentials.uid == ::geteuid();
}

int takeLock(const QString& path)
{
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return -1;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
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
                drop(m_waiting.first());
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
    while (m_waiting.size() >= maximumWaitingPeers)
        drop(m_waiting.first());
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    m_waiting.append(socket);
    m_peers.insert(socket, Peer{});
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        m_waiting.removeOne(socket);
        m_peers.remove(socket);
        socket->deleteLater();
    });
    Scheduler::system().schedule(peerTimeLimit, socket, [this, socket] {
        if (m_peers.contains(socket))
            drop(socket);
    });
    readFrom(socket);
}

void SingleInstance::drop(QLocalSocket* socket)
{
    m_waiting.removeOne(socket);
    m_peers.remove(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::readFrom(QLocalSocket* socket)
{
    const auto peer = m_peers.find(socket);
    if (peer == m_peers.end())
        return;
    const auto answer = [this, socket](const char* text) {
        m_waiting.removeOne(socket);
        m_peers.remove(socket);
        socket->write(text);
        socket->flush();
        socket->disconnectFromServer();
    };
    peer->buffer += socket->readAll();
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
        if (peer->count > InstanceRequest::maximumPaths)
            return answer(tooManyFiles);
        const InstanceRequest request{frame->kind, peer->paths, false, frame->action};
        answer(acknowledgement);
        emit requestReceived(request);
        return;
    }
}

QString SingleInstance::holderSocketPath() const
{
    QFile lock(libraryLockPath());
    if (!lock.open(QIODevice::ReadOnly))
        return {};
    return QFile::decodeName(lock.read(4096).trimmed());
}

SingleInstance::Outcome SingleInstance::handOver(const InstanceRequest& request, std::chrono::milliseconds timeout,
                                                 bool toLibraryHolder)
{
    const std::optional<QList<QByteArray>> frames = request.frames();
    if (!frames)
        return Outcome::unavailable;
    const QDeadlineTimer deadline(timeout);
    const auto remaining = [&deadline] { return int(std::max<qint64>(1, deadline.remainingTime())); };
    // The holder may still be starting and not listen yet: try again until the deadline.
    while (!deadline.hasExpired()) {
        const QString path = toLibraryHolder ? holderSocketPath() : socketPath();
        QLocalSocket socket;
        if (!path.isEmpty())
            socket.connectToServer(path);
        if (!path.isEmpty() && socket.waitForConnected(remaining())) {
            for (const QByteArray& frame : *frames)
                socket.write(frame);
            while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(remaining())) {}
            QByteArray answer;
            while (!answer.contains('\n') && socket.waitForReadyRead(remaining()))
                answer += socket.readAll();
            answer += socket.readAll();
            if (answer == acknowledgement)
                return Outcome::handedOver;
            return answer == tooManyFiles ? Outcome::refused : Outcome::unavailable;
        }
        QThread::msleep(50);
    }
    return toLibraryHolder ? Outcome::libraryOwned : Outcome::unavailable;
}

bool SingleInstance::retakeLibraryLock()
{
    // The old lock goes first: when the old folder is put back, it is the one to take again.
    if (m_libraryLock >= 0)
        ::close(m_libraryLock);
    m_libraryLock = takeLock(libraryLockPath());
    if (m_libraryLock < 0)
        return false;
    const QByteArray path = QFile::encodeName(socketPath()) + '\n';
    return ::ftruncate(m_libraryLock, 0) == 0
           && ::pwrite(m_libraryLock, path.constData(), std::size_t(path.size()), 0) == ssize_t(path.size());
}

SingleInstance::Outcome SingleInstance::claimOrHandOver(const InstanceRequest& request,
                                                        std::chrono::milliseconds timeout)
{
    if (!QDir().mkpath(m_socketFolder) || !LibraryFolder(m_libraryFolder).create())
        return Outcome::unavailable;
    m_libraryLock = takeLock(libraryLockPath());
    // Another process writes this library: reach it through the socket its lock names.
    if (m_libraryLock < 0)
        return handOver(request, timeout, true);
    m_socketLock = takeLock(QDir(m_socketFolder).filePath(QStringLiteral("instance.lock")));
    if (m_socketLock < 0) {
        // The socket here belongs to the program of another library: hand over to that one.
        ::close(m_libraryLock);
        m_libraryLock = -1;
        return handOver(request, timeout, false);
    }
    if (!listen())
        return Outcome::unavailable;
    const QByteArray path = QFile::encodeName(socketPath()) + '\n';
    if (::ftruncate(m_libraryLock, 0) != 0
        || ::pwrite(m_libraryLock, path.constData(), std::size_t(path.size()), 0) != ssize_t(path.size()))
        return Outcome::unavailable;
    return Outcome::primary;
}

} // namespace quillora
