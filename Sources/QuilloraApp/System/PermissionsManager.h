#pragma once

#include "Support/Expected.h"

#include <QImage>

namespace quillora {

class PortalScreenshot;

// How the last test capture the user asked for went (sessions that capture through the
// Screenshot portal, where the desktop may ask for consent). Whether a dialog was shown is read
// from the time the answer took: no one reads and answers a dialog within a fraction of a second.
enum class ScreenAccessAnswer {
    none,
    granted,
    refused, // answer 1 after the time a dialog takes
    refusedUnasked, // answer 1 at once: the desktop said no without asking (KDE's portal does)
    denied, // answer 2: GNOME's Deny, or the refusal it stored from an earlier one
    failed, // no portal, no answer in time, or no picture in the answer
};

// Screen access, read from the backends the session chose once at start: access is there when
// the session has a screen source (X11, screencopy with grim, or the Screenshot portal). Only
// the portal asks the user; X11 and screencopy need no consent. A session with no screen source
// (a Wayland desktop with neither) says no, and the alert explains it.
namespace PermissionsManager {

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
// One test capture through `portal`, waiting for the answer (the picture is dropped).
ScreenAccessAnswer testScreenAccess(PortalScreenshot& portal);
// An answer faster than this was given without a dialog.
inline constexpr int unaskedAnswerMs = 600;
// The answer a test capture's result stands for, given how long the portal took.
ScreenAccessAnswer screenAccessAnswer(const Expected<QImage>& shot, qint64 elapsedMs);

// Application-modal alert about the missing screen-capture permission; returns once answered.
// No Linux desktop has a permission page to open, so "Later" is its one button.
void showPermissionAlert();

} // namespace PermissionsManager
} // namespace quillora
