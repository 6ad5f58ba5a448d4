#include "Platform/Portal/PortalReply.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>

namespace quillora::Portal {

QVariantMap resultsOf(const QDBusMessage& response)
{
    const QList<QVariant> arguments = response.arguments();
    if (arguments.size() < 2)
        return {};
    const QVariant results = arguments.at(1);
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
