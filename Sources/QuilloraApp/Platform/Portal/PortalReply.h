#pragma once

#include <QDBusMessage>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace quillora::Portal {

// The results of a Request's Response signal (its second argument); empty when it has none.
QVariantMap resultsOf(const QDBusMessage& response);
// A session handle: an object path as documented, or text from portals that send it so.
QString pathText(const QVariant& value);

} // namespace quillora::Portal
