/*
 * Starts a throwaway dbus-daemon and plays the desktop's half of the global-shortcuts conversation
 * on it. Calls arrive in handleMessage(), which records them in the public lists, reads the
 * answers the test configured and passes the result to answerRequest(), or keeps it back for
 * answerHeldBinding(). A session has to be created before changeTrigger() can name it, because the
 * handle is made while CreateSession is handled. Signals such as an activation are sent on demand
 * by the test and are not checked against what was bound.
 */
#include "FakeShortcutsPortal.h"

#include "FakePortalRequest.h"

#include "Platform/Portal/PortalNames.h"

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>

#include <utility>

namespace quillora::test {

PrivateBus::PrivateBus()
{
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    // When the daemon does not start, the address stays empty, which is what isRunning() reports
    // as false.
    if (!m_daemon.waitForStarted(5000))
        return;
    const QDeadlineTimer deadline(10000);
    // The address may arrive in pieces, so this waits for a whole line; the deadline bounds the
    // loop when the daemon prints nothing.
    while (!m_daemon.canReadLine() && !deadline.hasExpired())
        m_daemon.waitForReadyRead(200);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    // Qt keeps named connections in a table for the whole process. Unless they are dropped by
    // name, a later bus asking for "portal" or "client" would be given the old connection.
    for (const QString& name : m_names)
        QDBusConnection::disconnectFromBus(name);
    m_daemon.terminate();
    m_daemon.waitForFinished(3000);
}

QDBusConnection PrivateBus::connect(const QString& name) const
{
    m_names.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

FakeShortcutsPortal::FakeShortcutsPortal(QDBusConnection bus) : m_bus(std::move(bus))
{
    PortalShortcut::registerMetaTypes();
    // SubPath routes everything below the portal's path here too, which is how Close on a session
    // handle reaches handleMessage(). The object is in place before the service name is taken, so
    // whoever sees the name also finds the object.
    m_bus.registerVirtualObject(QString::fromLatin1(Portal::path), this, QDBusConnection::SubPath);
    m_bus.registerService(QString::fromLatin1(Portal::service));
}

FakeShortcutsPortal::~FakeShortcutsPortal()
{
    m_bus.unregisterObject(QString::fromLatin1(Portal::path), QDBusConnection::UnregisterTree);
    m_bus.unregisterService(QString::fromLatin1(Portal::service));
}

QString FakeShortcutsPortal::introspect(const QString&) const
{
    return {};
}

// Builds the desktop's answer from what was asked, in the same order. With no entry in triggers, a
// preferred "SHIFT+LOGO+2" comes back as "Meta+SHIFT+LOGO+2"; an id in unbound is dropped.
QList<PortalShortcut> FakeShortcutsPortal::answered(const QList<PortalShortcut>& asked) const
{
    QList<PortalShortcut> result;
    for (const PortalShortcut& shortcut : asked) {
        if (unbound.contains(shortcut.id))
            continue;
        const QString trigger =
            triggers.value(shortcut.id, QStringLiteral("Meta+")
                                            + shortcut.options.value(QStringLiteral("preferred_trigger")).toString());
        result.append(PortalShortcut{shortcut.id, QVariantMap{{QStringLiteral("description"),
                                                               shortcut.options.value(QStringLiteral("description"))},
                                                              {QStringLiteral("trigger_description"), trigger}}});
    }
    return result;
}

bool FakeShortcutsPortal::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    const QList<QVariant> arguments = message.arguments();
    // Close belongs to the session's interface, so it has to be handled before the filter below
    // turns other interfaces away. Returning false makes Qt answer with a D-Bus error.
    if (message.interface() == QLatin1String(Portal::sessionInterface) && message.member() == QLatin1String("Close")) {
        calls.append(QStringLiteral("Close"));
        m_bus.send(message.createReply());
        return true;
    }
    if (message.interface() != QLatin1String(Portal::globalShortcutsInterface))
        return false;
    const auto optionsAt = [&arguments](int index) {
        return qdbus_cast<QVariantMap>(arguments.value(index).value<QDBusArgument>());
    };
    if (message.member() == QLatin1String("CreateSession")) {
        calls.append(QStringLiteral("CreateSession"));
        // The error is the reply to the call itself: no request follows, and session and
        // createdIds keep their former values.
        if (!createError.isEmpty()) {
            m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"), createError));
            return true;
        }
        const QVariantMap options = optionsAt(0);
        createdIds.clear();
        for (const PortalShortcut& shortcut : PortalShortcut::listFrom(options.value(QStringLiteral("shortcuts"))))
            createdIds.append(shortcut.id);
        // The counter keeps handles distinct even when a token repeats: token "abc" in the first
        // session ends in "/session/fake/abc_1", in the second in "abc_2".
        session = QStringLiteral("%1/session/fake/%2_%3")
                      .arg(QString::fromLatin1(Portal::path),
                           options.value(QStringLiteral("session_handle_token")).toString())
                      .arg(++m_sessions);
        answerRequest(m_bus, message, options.value(QStringLiteral("handle_token")).toString(), 0,
                      {{QStringLiteral("session_handle"), session}});
        return true;
    }
    if (message.member() == QLatin1String("BindShortcuts")) {
        calls.append(QStringLiteral("BindShortcuts"));
        const QList<PortalShortcut> asked = PortalShortcut::listFrom(arguments.value(1));
        // The three lists describe the last call and run in parallel: one index means the same
        // shortcut in each.
        boundIds.clear();
        preferredTriggers.clear();
        descriptions.clear();
        for (const PortalShortcut& shortcut : asked) {
            boundIds.append(shortcut.id);
            descriptions.append(shortcut.options.value(QStringLiteral("description")).toString());
            preferredTriggers.append(shortcut.options.value(QStringLiteral("preferred_trigger")).toString());
        }
        QVariantMap results;
        if (bindResponse == 0)
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(answered(asked)));
        const QString token = optionsAt(3).value(QStringLiteral("handle_token")).toString();
        if (holdBinding) {
            // The call returns its request at once; the desktop's answer comes when released.
            const QString request = fakeRequestPath(message, token);
            m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            m_heldBinding = QDBusMessage::createSignal(request, QString::fromLatin1(Portal::requestInterface),
                                                       QStringLiteral("Response"));
            // Code and results are fixed here, so changing bindResponse, triggers or unbound later
            // does not alter a held answer.
            m_heldBinding << bindResponse << results;
            return true;
        }
        answerRequest(m_bus, message, token, bindResponse, results);
        return true;
    }
    return false;
}

bool FakeShortcutsPortal::answerHeldBinding()
{
    if (m_heldBinding.type() != QDBusMessage::SignalMessage)
        return false;
    // The exchange leaves an invalid message behind, so a second call finds nothing waiting and
    // returns false.
    m_bus.send(std::exchange(m_heldBinding, QDBusMessage()));
    return true;
}

void FakeShortcutsPortal::activate(const QString& sessionHandle, const QString& id)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(Portal::path),
                                   QString::fromLatin1(Portal::globalShortcutsInterface), QStringLiteral("Activated"));
    // Session and id go out as given, which lets a test send activations for a foreign session or
    // an unbound id.
    signal << QVariant::fromValue(QDBusObjectPath(sessionHandle)) << id << quint64(1234) << QVariantMap();
    m_bus.send(signal);
}

void FakeShortcutsPortal::changeTrigger(const QString& id, const QString& trigger)
{
    // Stored as well as signalled, so a later BindShortcuts answers with the same trigger.
    triggers.insert(id, trigger);
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(Portal::path),
                                                     QString::fromLatin1(Portal::globalShortcutsInterface),
                                                     QStringLiteral("ShortcutsChanged"));
    const QList<PortalShortcut> changed{
        PortalShortcut{id, QVariantMap{{QStringLiteral("trigger_description"), trigger}}}};
    signal << QVariant::fromValue(QDBusObjectPath(session)) << QVariant::fromValue(changed);
    m_bus.send(signal);
}

} // namespace quillora::test
