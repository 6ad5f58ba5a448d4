/*
 * Carries shortcut entries between Qt values and D-Bus messages. The two stream operators define
 * the wire form of one entry, and registering the types lets QtDBus apply them to entries and
 * lists.
 */
#include "Platform/Portal/PortalShortcut.h"

#include <QDBusMetaType>

namespace quillora {

void PortalShortcut::registerMetaTypes()
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

QList<PortalShortcut> PortalShortcut::listFrom(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        // Extraction does not report a type mismatch, so any other signature gives an empty list
        // before reading starts.
        if (argument.currentSignature() != QLatin1String("a(sa{sv})"))
            return {};
        QList<PortalShortcut> list;
        argument >> list;
        return list;
    }
    return value.value<QList<PortalShortcut>>();
}

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    // Reads in the order the writer used: id, then options.
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

} // namespace quillora
