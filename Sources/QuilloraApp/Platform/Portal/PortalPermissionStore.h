#pragma once

#include <QDBusConnection>

namespace quillora::PortalPermissionStore {

// The portal's permission store, where GNOME keeps a Deny of the Screenshot portal (table and id
// "screenshot", our app id "" outside a sandbox) and answers every later request with it.
inline constexpr char service[] = "org.freedesktop.impl.portal.PermissionStore";
inline constexpr char path[] = "/org/freedesktop/impl/portal/PermissionStore";
inline constexpr char interface[] = "org.freedesktop.impl.portal.PermissionStore";
inline constexpr char screenshotTable[] = "screenshot";

// Removes the stored screenshot refusal so that the desktop asks again; false when there was
// none to remove or no store answered.
bool forgetScreenshotRefusal(const QDBusConnection& bus = QDBusConnection::sessionBus());

} // namespace quillora::PortalPermissionStore
