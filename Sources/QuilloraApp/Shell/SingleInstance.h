#pragma once

#include "Shell/InstanceRequest.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QLocalSocket;
class QSocketNotifier;

namespace quillora {

// One writer per library and one program per user session. The lock that counts is a lock file in
// the library folder, taken before the library is opened, so two instances never rewrite one
// index, whatever runtime folder each of them sees; its holder writes the path of its socket into
// it. A second launch hands its request over through that socket and exits: the program
// acknowledges a whole request, and carries it out only once the launch confirmed that
// acknowledgement, so a launch that gave up first never has it carried out. A lock file in the
// runtime folder keeps the socket to one listener. The server answers only peers of our own uid,
// caps message size and the peers waiting, and never runs anything it is sent.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        primary, // this process holds the locks and listens
        handedOver, // the running program acknowledged the request and this launch confirmed it
        refused, // the running program refused the request: more files than one launch opens
        busy, // the running program turned the request away each time, until the time ran out
        libraryOwned, // another process writes the library and could not be reached
        lockNotAFile, // the library's lock is a link, a FIFO or anything else but a regular file
        libraryUnwritable, // the library folder cannot be made, or neither written nor read
        noSpace, // no space left to make the library folder
        unavailable // the folders, the socket or the hand-over failed
    };

    // How far the library may be written, once this process is the primary one.
    enum class LibraryAccess {
        writable,
        readOnly, // the folder reads but cannot be written (its permissions, a read-only mount)
        full // no space left on its file system
    };

    // The socket and its lock live in socketFolder; the writer's lock in libraryFolder.
    SingleInstance(QString socketFolder, QString libraryFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the locks, or hands request to the program that holds them and waits for its answer;
    // takes them after all when their holder goes away meanwhile.
    [[nodiscard]] Outcome claimOrHandOver(const InstanceRequest& request, std::chrono::milliseconds timeout);

    // The library folder was made anew or replaced while this process held its lock: takes the
    // lock of the folder now there (letting go of the old one) and names our socket in it. False
    // when another process holds it.
    [[nodiscard]] bool retakeLibraryLock();

    QString socketPath() const;
    QString libraryLockPath() const;
    LibraryAccess libraryAccess() const { return m_access; }
    // What the claim failed on and the system's reason ("<path>: Permission denied"); empty when none.
    const QString& problem() const { return m_problem; }

    // Peers that connected and have not yet sent a whole request; beyond this the oldest is told
    // to try again.
    static constexpr qsizetype maximumWaitingPeers = 32;
    // Below this much free space a library cannot take a capture.
    static constexpr qint64 minimumFreeBytes = qint64(1) << 20;

signals:
    void requestReceived(const quillora::InstanceRequest& request);

private:
    struct Peer {
        QByteArray buffer;
        QStringList paths; // up to the cap
        qsizetype count = 0; // paths in all frames so far
        qsizetype bytes = 0; // all frames so far
        // The whole request, once acknowledged: it is carried out when the launch confirms it.
        std::optional<InstanceRequest> offered;
    };

    bool listen();
    void closeListener();
    void acceptPending();
    void adopt(int descriptor);
    void drop(QLocalSocket* socket);
    void turnAway(QLocalSocket* socket);
    void readFrom(QLocalSocket* socket);
    // Carries out an acknowledged request whose launch confirmed it, or drops a peer that sent
    // anything else; false while the confirmation is still incomplete.
    bool settle(QLocalSocket* socket);
    QStringList holderSocketPaths() const;
    // primary to go on (with the library's access found), libraryOwned when another process holds
    // the lock, else why the start cannot go on.
    Outcome claimLibraryLock();
    // Names this socket in the library's lock for launches that see another runtime folder.
    bool publishSocketPath();
    // The holder's answer; none when the holder went away meanwhile (its lock is free), so that
    // the claim is tried again.
    std::optional<Outcome> handOver(const InstanceRequest& request, const QDeadlineTimer& deadline,
                                    bool toLibraryHolder);

    QString m_socketFolder;
    QString m_libraryFolder;
    int m_libraryLock = -1;
    LibraryAccess m_access = LibraryAccess::writable;
    QString m_problem;
    int m_socketLock = -1;
    int m_listener = -1;
    QSocketNotifier* m_acceptNotifier = nullptr;
    QList<QLocalSocket*> m_waiting; // oldest first
    QHash<QLocalSocket*, Peer> m_peers;
};

} // namespace quillora
