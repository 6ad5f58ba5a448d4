#pragma once

#include "Platform/Portal/PortalNames.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace quillora::test {

// The request a fake portal answers a call on: the caller's unique name and the handle token,
// as the portal documents it.
inline QString fakeRequestPath(const QDBusMessage& call, const QString& token)
{
    QString sender = call.service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("%1/request/%2/%3").arg(QString::fromLatin1(Portal::path), sender, token);
}

// Replies to the call with its request, then answers the request with code and results.
inline void answerRequest(const QDBusConnection& bus, const QDBusMessage& call, const QString& token, unsigned code,
                          const QVariantMap& results)
{
    const QString request = fakeRequestPath(call, token);
    bus.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    QDBusMessage response =
        QDBusMessage::createSignal(request, QString::fromLatin1(Portal::requestInterface), QStringLiteral("Response"));
    response << code << results;
    bus.send(response);
}

} // namespace quillora::test
