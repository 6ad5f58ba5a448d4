#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>

#include <functional>

namespace quillora {

// Hears the GlobalShortcuts portal's Activated signal on a thread of its own and hands each
// shortcut to the main thread once until that call has run: a desktop that fires a shortcut
// thousands of times a second, while the main thread captures, leaves one call per shortcut
// waiting there, not one event per activation that keeps starting captures after the flood.
class PortalActivationRelay final : public QObject {
    Q_OBJECT

public:
    // Called on the main thread with the session and the shortcut's id.
    using Handler = std::function<void(const QString& session, const QString& id)>;

    PortalActivationRelay(QDBusConnection bus, QObject* mainThreadContext, Handler handler);
    ~PortalActivationRelay() override;

    // Starts listening, on the relay's thread.
    void start();

private slots:
    void onActivated(const QDBusMessage& message);

private:
    QDBusConnection m_bus;
    QObject* m_context;
    Handler m_handler;
    QThread m_thread;
    QMutex m_mutex;
    // Session and id of the activations handed on whose call has not run yet.
    QSet<QString> m_waiting;
};

} // namespace quillora
