#pragma once

#include "Support/Error.h"
#include "Support/Expected.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace quillora {

// Where the screen-cast session keeps its restore token between runs.
struct RestoreTokenStore {
    std::function<QString()> load;
    std::function<void(const QString&)> save;
};

// One session of the desktop portal's ScreenCast (monitors, persisted: the chooser appears once
// and later starts reuse the token) and, where the portal has it, RemoteDesktop with a pointer
// on the same session, as the portal documents: the screen cast is selected on the remote
// desktop session and both are granted by one consent. Main thread only.
class PortalScreenCastSession : public QObject {
    Q_OBJECT

public:
    struct Stream {
        quint32 node = 0;
        // Where the monitor lies in the compositor's logical space, when the portal says.
        std::optional<QPoint> position;
        std::optional<QSize> size;
        friend bool operator==(const Stream&, const Stream&) = default;
    };
    using Done = std::function<void(Expected<void>)>;

    // Each request's time limit; Start waits for the user, who may read the dialog first.
    static constexpr int requestTimeoutMs = 20000;
    static constexpr int consentTimeoutMs = 180000;

    PortalScreenCastSession(QDBusConnection bus, bool remoteDesktop, RestoreTokenStore tokens,
                            QObject* parent = nullptr);
    ~PortalScreenCastSession() override;

    // Opens a session and asks for consent; done is called once, on this thread, when the
    // streams and their PipeWire remote are ready or with why not. A running session is
    // closed first; a start replaced by a newer one or by close() is answered with `failed`.
    void start(Done done);
    // Ends the session (the desktop's sharing indicator goes away). Harmless when none.
    void close();
    bool isStarted() const { return m_started; }

    bool offersRemoteDesktop() const { return m_remoteDesktop; }
    // The user let us drive the pointer (the started session holds a pointer device).
    bool pointerGranted() const { return m_started && (m_devices & pointerDevice) != 0; }
    QList<Stream> streams() const { return m_streams; }
    // The remote of the started session's streams; invalid when none.
    QDBusUnixFileDescriptor pipeWireRemote() const { return m_remote; }

    // Remote-desktop input on the started session: steps of the vertical wheel (positive: down)
    // and an absolute pointer position in a stream's logical coordinates.
    void scrollSteps(int steps);
    void movePointer(quint32 node, QPointF logical);

    // The time limits, shortened by tests.
    void setTimeouts(int requestMs, int consentMs)
    {
        m_requestTimeoutMs = requestMs;
        m_consentTimeoutMs = consentMs;
    }

private slots:
    void onResponse(const QDBusMessage& message);

private:
    static constexpr unsigned pointerDevice = 2;
    static constexpr unsigned monitorSource = 1;
    static constexpr unsigned persistUntilRevoked = 2;

    enum class Step { idle, creating, selectingDevices, selectingSources, starting, opening };

    void request(const char* interface, const QString& method, QList<QVariant> arguments, QVariantMap options,
                 Step step, int timeoutMs);
    void stopListening();
    void advance(const QVariantMap& results);
    void openRemote();
    void finish(Expected<void> result);
    void sendInput(const QString& method, const QList<QVariant>& arguments);
    QString nextToken();

    QDBusConnection m_bus;
    bool m_remoteDesktop = false;
    RestoreTokenStore m_tokens;
    int m_requestTimeoutMs = requestTimeoutMs;
    int m_consentTimeoutMs = consentTimeoutMs;
    QTimer m_timeout;
    Step m_step = Step::idle;
    QString m_pendingRequest;
    // The method awaiting its Response, for the messages of failures.
    QString m_pendingMethod;
    QString m_session;
    bool m_started = false;
    unsigned m_devices = 0;
    QList<Stream> m_streams;
    QDBusUnixFileDescriptor m_remote;
    unsigned m_counter = 0;
    // Every start and close opens a generation; answers to an older one are dropped.
    quint64 m_generation = 0;
    Done m_done;
};

} // namespace quillora
