/*
 * Passes portal activations from a private thread to the main thread, folding repeats together.
 * The slot adds a key to a shared set under the mutex and queues a call; that call removes the key
 * before it runs the handler.
 */
#include "Platform/Portal/PortalActivationRelay.h"

#include "Platform/Portal/PortalNames.h"
#include "Platform/Portal/PortalReply.h"

#include <QMutexLocker>

#include <utility>

namespace quillora {

PortalActivationRelay::PortalActivationRelay(QDBusConnection bus, QObject* mainThreadContext, Handler handler)
    : m_bus(std::move(bus))
    , m_context(mainThreadContext)
    , m_handler(std::move(handler))
{
    m_thread.setObjectName(QStringLiteral("portal shortcuts"));
    // Makes the slot run on the relay's own thread, so it has to precede the connect in start().
    moveToThread(&m_thread);
}

PortalActivationRelay::~PortalActivationRelay()
{
    // New signals are cut off first; then the wait ensures that no slot is still running when the
    // members go.
    m_bus.disconnect(QString::fromLatin1(Portal::service), QString::fromLatin1(Portal::path),
                     QString::fromLatin1(Portal::globalShortcutsInterface), QStringLiteral("Activated"), this,
                     SLOT(onActivated(QDBusMessage)));
    m_thread.quit();
    m_thread.wait();
}

void PortalActivationRelay::start()
{
    m_thread.start();
    m_bus.connect(QString::fromLatin1(Portal::service), QString::fromLatin1(Portal::path),
                  QString::fromLatin1(Portal::globalShortcutsInterface), QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusMessage)));
}

void PortalActivationRelay::onActivated(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    const QString session = Portal::pathText(arguments.at(0));
    const QString id = arguments.at(1).toString();
    const QString key = session + QLatin1Char('\n') + id;
    {
        const QMutexLocker lock(&m_mutex);
        if (m_waiting.contains(key))
            return;
        m_waiting.insert(key);
    }
    // Runs on the main thread; dropped with the context when it goes first.
    QMetaObject::invokeMethod(
        m_context,
        [this, key, session, id] {
            {
                // Removed before the handler runs, so an activation during it queues one further
                // call. The lock is released first, so a slow handler does not block the relay's
                // thread.
                const QMutexLocker lock(&m_mutex);
                m_waiting.remove(key);
            }
            m_handler(session, id);
        },
        Qt::QueuedConnection);
}

} // namespace quillora
