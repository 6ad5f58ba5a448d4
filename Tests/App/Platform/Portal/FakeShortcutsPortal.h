#pragma once

#include "Platform/Portal/PortalShortcut.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QProcess>
#include <QStringList>

#include <memory>

namespace quillora::test {

// A bus of our own: a dbus-daemon started for the test, ended with it.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    bool isRunning() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    // A new connection under a name of its own.
    QDBusConnection connect(const QString& name) const;

private:
    QProcess m_daemon;
    QString m_address;
    mutable QStringList m_names;
};

// The desktop side of org.freedesktop.portal.GlobalShortcuts on a private bus: it answers every
// request at once with the configured code, assigns triggers, and keeps what it was asked.
class FakeShortcutsPortal final : public QDBusVirtualObject {
public:
    explicit FakeShortcutsPortal(QDBusConnection bus);
    ~FakeShortcutsPortal() override;

    // The Response code of BindShortcuts (0 bound, 1 cancelled, 2 other).
    unsigned bindResponse = 0;
    // A D-Bus error CreateSession answers with instead of a request, as the frontend does when
    // it exports the interface for a backend that cannot run on this desktop.
    QString createError;
    // Ids the desktop leaves out of its answer, as if it had not bound them.
    QStringList unbound;
    // The trigger each id gets; an id not listed gets "Meta+" and its preferred trigger.
    QMap<QString, QString> triggers;
    // BindShortcuts returns its request but the answer waits for answerHeldBinding(), as a
    // desktop that answers after the program's windows were built.
    bool holdBinding = false;
    // Sends the answer held back; false when none waits.
    bool answerHeldBinding();

    // What the program asked, in order: "CreateSession", "BindShortcuts", "Close".
    QStringList calls;
    // The ids of the last CreateSession and BindShortcuts, and the latter's preferred triggers.
    QStringList createdIds;
    QStringList boundIds;
    QStringList preferredTriggers;
    QStringList descriptions;
    QString session;

    void activate(const QString& sessionHandle, const QString& id);
    void changeTrigger(const QString& id, const QString& trigger);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QList<PortalShortcut> answered(const QList<PortalShortcut>& asked) const;

    QDBusConnection m_bus;
    int m_sessions = 0;
    QDBusMessage m_heldBinding;
};

} // namespace quillora::test
