/*
 * Lets one process per folder act as primary and passes the requests of later launches to it.
 * claimOrHandOver() makes the folder and tries a file lock: the winner listens on a local socket,
 * a loser connects to it and waits for an answer. On the primary, accept() checks the peer, and
 * readFrom() gathers bytes until a request is whole, acknowledges it and emits requestReceived.
 * The lock decides who is primary, not the socket file, so it must be held before listen() runs.
 */
#include "Platform/SingleInstance.h"

#include "Support/Scheduler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillora {

namespace {

constexpr auto acknowledgement = "ok\n";
// A peer that sends nothing useful is dropped after this long.
constexpr std::chrono::milliseconds peerTimeLimit(5000);

bool peerIsOurs(const QLocalSocket* socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const auto descriptor = int(socket->socketDescriptor());
    return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
           && credentials.uid == ::geteuid();
}

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), m_folder(std::move(folder)) {}

SingleInstance::~SingleInstance()
{
    // The server closes while the lock is still held: closing removes the socket file, and once
    // the lock is gone that file could already belong to the next primary.
    if (m_server)
        m_server->close();
    if (m_lockDescriptor >= 0)
        ::close(m_lockDescriptor);
}

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("instance.socket"));
}

bool SingleInstance::tryLock()
{
    const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(QStringLiteral("instance.lock")));
    // O_CLOEXEC matters to the lock: flock belongs to the open file description, so a child that
    // inherited the descriptor could keep the lock after this process ends.
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return false;
    }
    // Kept open from here on, since closing it gives up the lock. The file stays behind, and its
    // mere presence means nothing.
    m_lockDescriptor = descriptor;
    return true;
}

bool SingleInstance::listen()
{
    // Whoever made a socket file here before no longer holds the lock: it is stale.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath()))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            accept(socket);
    });
    return true;
}

void SingleInstance::accept(QLocalSocket* socket)
{
    if (!peerIsOurs(socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    Scheduler::system().schedule(peerTimeLimit, socket, [socket] { socket->abort(); });
    // Bytes that came before readyRead was connected may raise no further signal, so they are read
    // here.
    readFrom(socket);
}

void SingleInstance::readFrom(QLocalSocket* socket)
{
    QByteArray buffer = socket->property("quilloraBuffer").toByteArray();
    buffer += socket->readAll();
    const auto length = InstanceRequest::announcedLength(buffer);
    if (length && *length > InstanceRequest::maximumMessageSize) {
        socket->abort();
        return;
    }
    // The length leaves out the 4-byte prefix: an announced 10 waits until 14 bytes are there.
    // Until then the partial message stays on the socket as a property.
    if (!length || buffer.size() < 4 + *length) {
        socket->setProperty("quilloraBuffer", buffer);
        return;
    }
    socket->setProperty("quilloraBuffer", QVariant());
    const auto request = InstanceRequest::decode(buffer.left(4 + *length));
    if (!request) {
        socket->abort();
        return;
    }
    // The answer goes out before the signal, so the waiting launch is not held up by what the
    // slots do.
    socket->write(acknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    emit requestReceived(*request);
}

bool SingleInstance::handOver(const InstanceRequest& request, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    // The lock holder may still be starting and not listen yet: try again until the deadline.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) {
            socket.write(request.encoded());
            QByteArray answer;
            while (socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime())))) {}
            while (!answer.contains('\n')
                   && socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
                answer += socket.readAll();
            answer += socket.readAll();
            // Once connected there is no second try: anything but the exact acknowledgement, a
            // cut-off answer included, counts as failure.
            return answer == acknowledgement;
        }
        QThread::msleep(50);
    }
    return false;
}

SingleInstance::Outcome SingleInstance::claimOrHandOver(const InstanceRequest& request,
                                                        std::chrono::milliseconds timeout)
{
    if (!QDir().mkpath(m_folder))
        return Outcome::unavailable;
    if (tryLock())
        return listen() ? Outcome::primary : Outcome::unavailable;
    return handOver(request, timeout) ? Outcome::handedOver : Outcome::unavailable;
}

} // namespace quillora
