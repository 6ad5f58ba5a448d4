#pragma once

#include "Shell/InstanceRequest.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>

class QLocalSocket;
class QSocketNotifier;

namespace quillora {

// One writer per library and one program per user session. The lock that counts is a lock file in
// the library folder, taken before the library is opened, so two instances never rewrite one
// index, whatever runtime folder each of them sees; its holder writes the path of its socket into
// it. A second launch hands its request over through that socket and exits. A lock file in the
// runtime folder keeps the socket to one listener. The server answers only peers of our own uid,
// caps message size and the peers waiting, and never runs anything it is sent.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        primary, // this process holds the locks and listens
        handedOver, // the running program acknowledged the request
        refused, // the running program refused the request: more files than one launch opens
        libraryOwned, // another process writes the library and could not be reached
        unavailable // the folders, the socket or the hand-over failed
    };

    // The socket and its lock live in socketFolder; the writer's lock in libraryFolder.
    SingleInstance(QString socketFolder, QString libraryFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the locks, or hands request to the program that holds them and waits for its answer.
    [[nodiscard]] Outcome claimOrHandOver(const InstanceRequest& request, std::chrono::milliseconds timeout);

    // The library folder was made anew or replaced while this process held its lock: takes the
    // lock of the folder now there (letting go of the old one) and names our socket in it. False
    // when another process holds it.
    [[nodiscard]] bool retakeLibraryLock();

    QString socketPath() const;
    QString libraryLockPath() const;

    // Peers that connected and have not yet sent a whole request; beyond this the oldest is dropped.
    static constexpr qsizetype maximumWaitingPeers = 32;

signals:
    void requestReceived(const quillora::InstanceRequest& request);

private:
    struct Peer {
        QByteArray buffer;
        QStringList paths; // up to the cap
        qsizetype count = 0; // paths in all frames so far
        qsizetype bytes = 0; // all frames so far
    };

    bool listen();
    void closeListener();
    void acceptPending();
    void adopt(int descriptor);
    void drop(QLocalSocket* socket);
    void readFrom(QLocalSocket* socket);
    QString holderSocketPath() const;
    Outcome handOver(const InstanceRequest& request, std::chrono::milliseconds timeout, bool toLibraryHolder);

    QString m_socketFolder;
    QString m_libraryFolder;
    int m_libraryLock = -1;
    int m_socketLock = -1;
    int m_listener = -1;
    QSocketNotifier* m_acceptNotifier = nullptr;
    QList<QLocalSocket*> m_waiting; // oldest first
    QHash<QLocalSocket*, Peer> m_peers;
};

} // namespace quillora
