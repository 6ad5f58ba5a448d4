#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace quillora {

// One entry of the GlobalShortcuts portal's shortcut lists (D-Bus "(sa{sv})"): the id and the
// options ("description", "preferred_trigger" going in; "trigger_description" coming back).
struct PortalShortcut {
    QString id;
    QVariantMap options;

    // Registers the type and its list with QtDBus; harmless to call again.
    static void registerMetaTypes();
    // A list as a message carries it: a QDBusArgument of "a(sa{sv})", or the list itself.
    static QList<PortalShortcut> listFrom(const QVariant& value);
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

} // namespace quillora

Q_DECLARE_METATYPE(quillora::PortalShortcut)
