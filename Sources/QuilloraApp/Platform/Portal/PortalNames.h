/*
 * Holds the bus name, object path and interface names used to address portal calls and to
 * subscribe to their answers.
 */
#pragma once

namespace quillora::Portal {

// The desktop portal's bus names.
inline constexpr char service[] = "org.freedesktop.portal.Desktop";
inline constexpr char path[] = "/org/freedesktop/portal/desktop";
inline constexpr char screenshotInterface[] = "org.freedesktop.portal.Screenshot";
// Spoken by the object at each request's own path, not at the path above.
inline constexpr char requestInterface[] = "org.freedesktop.portal.Request";
// Called on the session's own handle, as in its Close.
inline constexpr char sessionInterface[] = "org.freedesktop.portal.Session";
inline constexpr char globalShortcutsInterface[] = "org.freedesktop.portal.GlobalShortcuts";
inline constexpr char screenCastInterface[] = "org.freedesktop.portal.ScreenCast";
inline constexpr char remoteDesktopInterface[] = "org.freedesktop.portal.RemoteDesktop";

} // namespace quillora::Portal
