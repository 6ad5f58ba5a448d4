#pragma once

#include "HotKeys/ShortcutGuideServices.h"
#include "SessionAccess/PermissionsManager.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace quillora {

class Scheduler;

// What the first-run window asks of the desktop, handed in so that tests can stand in for it.
struct OnboardingServices : ShortcutGuideServices {
    std::function<bool()> hasScreenRecordingPermission;
    // The desktop's request for screen access; its answer is not used (the check is read after).
    std::function<bool()> requestScreenRecordingPermission;
    // How the last request went, and the desktops (XDG_CURRENT_DESKTOP) whose advice follows a refusal.
    std::function<ScreenAccessAnswer()> lastScreenAccessAnswer;
    QStringList desktops;
    // The desktop asks the user before a program may capture the screen (the Screenshot portal);
    // on X11 and through screencopy nothing needs allowing.
    bool screenAccessNeedsConsent = true;
    // A settings page for screen access exists (none on X11, where access is always granted).
    bool canOpenScreenRecordingSettings = false;
    std::function<void()> openScreenRecordingSettings;
    // Drives the one-second permission re-check and the second activation.
    Scheduler* scheduler = nullptr;

    // The program's: the session's screen access through `permissions` (which outlives the
    // services), the shortcut guide as given and the system scheduler.
    static OnboardingServices system(PermissionsManager& permissions, ShortcutGuideServices shortcuts);
};

} // namespace quillora
