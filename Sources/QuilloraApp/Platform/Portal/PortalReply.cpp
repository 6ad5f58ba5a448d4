/*
 * Builds and reads the parts of the portal's request protocol that its callers share: the path to
 * listen on, the results map and session handles.
 */
#include "Platform/Portal/PortalReply.h"

#include "Platform/Portal/PortalNames.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>

namespace quillora::Portal {

QString requestPath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService();
    // Sender ":1.42" with token "t_2" gives "/org/freedesktop/portal/desktop/request/1_42/t_2".
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("%1/request/%2/%3").arg(QString::fromLatin1(path), sender, token);
}

QVariantMap resultsOf(const QDBusMessage& response)
{
    const QList<QVariant> arguments = response.arguments();
    if (arguments.size() < 2)
        return {};
    const QVariant results = arguments.at(1);
    // A map off the bus is still marshalled here and has to be cast.
    if (results.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(results.value<QDBusArgument>());
    return results.toMap();
}

QString pathText(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace quillora::Portal
