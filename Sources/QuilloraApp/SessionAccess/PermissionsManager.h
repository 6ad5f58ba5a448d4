#pragma once

#include "Platform/ScreenAccessCheck.h"
#include "Platform/SessionBackends.h"

namespace quillora {

// Screen access, read from the backends the session chose once at start: access is there when
// the session has a screen source (X11, screencopy with grim, or the Screenshot portal). Only
// the portal asks the user; X11 and screencopy need no consent. A session with no screen source
// (a Wayland desktop with neither) says no, and the alert explains it. One for the program, built
// where it is wired and handed to the capture road and the first-run window, which share its
// last answer. Main thread only.
class PermissionsManager {
public:
    // `check` is the session's one test capture; it outlives this.
    PermissionsManager(SessionBackends backends, ScreenAccessCheck& check);

    // Whether the session has a screen source at all, consent aside.
    bool hasScreenRecordingPermission() const;
    // Nothing can be asked on X11 or through screencopy; the answer is the session's. Through the
    // Screenshot portal it takes one test capture, which must come from a focused window of ours
    // (GNOME shows its consent dialog to no other), and remembers the answer.
    bool requestScreenRecordingPermission();
    // Access the user has seen work: wherever no consent exists, and after a granted test capture
    // through the portal.
    bool hasConfirmedScreenAccess() const;
    ScreenAccessAnswer lastScreenAccessAnswer() const { return m_lastAnswer; }
    // Whether the desktop asks the user before a capture (only through the Screenshot portal).
    bool screenAccessNeedsConsent() const;
    // The desktops the session names (XDG_CURRENT_DESKTOP), whose advice follows a refusal.
    const QStringList& desktops() const { return m_backends.desktops; }

    // Application-modal alert about the missing screen-capture permission; returns once answered.
    // No Linux desktop has a permission page to open, so "Later" is its one button.
    void showPermissionAlert() const;

private:
    SessionBackends m_backends;
    ScreenAccessCheck& m_check;
    ScreenAccessAnswer m_lastAnswer = ScreenAccessAnswer::none;
};

} // namespace quillora
