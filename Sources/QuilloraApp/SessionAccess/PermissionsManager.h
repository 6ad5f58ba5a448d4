#pragma once

#include "Platform/ScreenAccessCheck.h"

namespace quillora {

struct SessionBackends;

// Screen access, read from the backends the session chose once at start: access is there when
// the session has a screen source (X11, screencopy with grim, or the Screenshot portal). Only
// the portal asks the user; X11 and screencopy need no consent. A session with no screen source
// (a Wayland desktop with neither) says no, and the alert explains it.
namespace PermissionsManager {

// The session's backends and its one test capture, handed down from where the program is wired;
// until then the process's own choice and a check that fails.
void useSession(const SessionBackends& backends, ScreenAccessCheck& check);

// Whether the session has a screen source at all, consent aside.
bool hasScreenRecordingPermission();
// Nothing can be asked on X11 or through screencopy; the answer is the check's. Through the
// Screenshot portal it takes one test capture, which must come from a focused window of ours
// (GNOME shows its consent dialog to no other), and remembers the answer.
bool requestScreenRecordingPermission();
// Access the user has seen work: wherever no consent exists, and after a granted test capture
// through the portal.
bool hasConfirmedScreenAccess();
ScreenAccessAnswer lastScreenAccessAnswer();
// Whether the desktop asks the user before a capture (only through the Screenshot portal).
bool screenAccessNeedsConsent();

// Application-modal alert about the missing screen-capture permission; returns once answered.
// No Linux desktop has a permission page to open, so "Later" is its one button.
void showPermissionAlert();

} // namespace PermissionsManager
} // namespace quillora
