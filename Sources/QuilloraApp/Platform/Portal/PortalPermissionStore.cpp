#include "Platform/Portal/PortalPermissionStore.h"

#include <QDBusMessage>

namespace quillora::PortalPermissionStore {

namespace {

// A store on the bus answers in milliseconds; a missing one must not hold the guide up.
constexpr int callTimeoutMs = 2000;

} // namespace

bool forgetScreenshotRefusal(const QDBusConnection& bus)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                       QString::fromLatin1(interface), QStringLiteral("DeletePermission"));
    // Programs outside a sandbox have the empty app id.
    call << QString::fromLatin1(screenshotTable) << QString::fromLatin1(screenshotTable) << QString();
    return bus.call(call, QDBus::Block, callTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace quillora::PortalPermissionStore
