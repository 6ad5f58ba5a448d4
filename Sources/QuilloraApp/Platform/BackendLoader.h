#pragma once

#include "Platform/SessionPlatform.h"

#include <QString>

#include <functional>
#include <memory>

namespace quillora {

class Clipboard;
class ClipboardHandOver;
class CompositorDetector;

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
// The process's clipboard for this session (main thread).
Clipboard& clipboard();
// How the clipboard's contents outlive the program at quit (main thread).
ClipboardHandOver& clipboardHandOver();
// Whether windows are composited, as the overlay and the panels ask it. Only X11 answers: on
// Wayland the overlay always shows a frozen picture and panels stay opaque.
const CompositorDetector& compositor();
// Whether the session's window manager tiles windows (sway): a new window may get half the screen.
bool tilingSession();
} // namespace BackendLoader

} // namespace quillora
