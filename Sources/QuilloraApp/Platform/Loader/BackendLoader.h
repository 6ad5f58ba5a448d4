#pragma once

#include "Platform/SessionPlatform.h"

#include <QString>

#include <functional>
#include <memory>

namespace quillora {

// The one place the session's backends are made, after SessionBackends::choose's choice.
namespace BackendLoader {
// Every backend of the session, each the chosen kind's or a null one where the kind is none:
// screens, grabber and window list; the key grabber (X11 grabs, the GlobalShortcuts portal, or
// none, the actions then reachable as "quillora --action NAME"); the scrolling capture's region
// stream, wheel and input watch (X11's, wlroots' protocols, or the ScreenCast and RemoteDesktop
// portals' on one shared session); the portal's consent check; the clipboard. Called once.
// The portal's screen-cast consent token is read and kept through loadToken and saveToken.
SessionPlatform load(const SessionBackends& backends, std::function<QString()> loadToken = {},
                     std::function<void(const QString&)> saveToken = {});
// What the session's window manager does for our windows: X11's requests where Qt talks X11,
// sway's IPC on sway, KWin's scripting on KWin, nothing elsewhere. load() builds the session's with it.
std::unique_ptr<DesktopWindows> desktopWindows();
} // namespace BackendLoader

} // namespace quillora
