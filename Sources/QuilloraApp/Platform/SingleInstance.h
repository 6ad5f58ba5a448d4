#pragma once

#include "Shell/InstanceRequest.h"

#include <QObject>
#include <QString>

#include <chrono>

class QLocalServer;
class QLocalSocket;

namespace quillora {

// One program per user: the first launch takes a lock file in the private runtime folder and
// listens on a local socket beside it; later launches hand their request over and exit. The lock
// is taken before the library is opened, so two instances never rewrite one index. The server
// answers only peers of our own uid, caps message size and never runs anything it is sent.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        primary, // this process holds the lock and listens
        handedOver, // the running program acknowledged the request
        unavailable // neither: the folder, the lock or the hand-over failed
    };

    explicit SingleInstance(QString folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or hands request to the program that holds it and waits for its answer.
    [[nodiscard]] Outcome claimOrHandOver(const InstanceRequest& request, std::chrono::milliseconds timeout);

    QString socketPath() const;

signals:
    void requestReceived(const quillora::InstanceRequest& request);

private:
    bool tryLock();
    bool listen();
    bool handOver(const InstanceRequest& request, std::chrono::milliseconds timeout);
    void accept(QLocalSocket* socket);
    void readFrom(QLocalSocket* socket);

    QString m_folder;
    int m_lockDescriptor = -1;
    QLocalServer* m_server = nullptr;
};

} // namespace quillora
