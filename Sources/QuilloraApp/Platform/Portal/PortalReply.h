#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace quillora::Portal {

// The path the portal answers a request on: our unique bus name (without ':', dots as '_') and the
// request's handle token. Listen there before asking.
QString requestPath(const QDBusConnection& bus, const QString& token);
// The results of a Request's Response signal (its second argument); empty when it has none.
QVariantMap resultsOf(const QDBusMessage& response);
// A session handle: an object path as documented, or text from portals that send it so.
QString pathText(const QVariant& value);

} // namespace quillora::Portal
