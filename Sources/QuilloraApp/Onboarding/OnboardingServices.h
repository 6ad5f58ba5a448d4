#pragma once

#include "HotKeys/ShortcutGuide.h"
#include "SessionAccess/PermissionsManager.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace quillora {

class Clipboard;

class Scheduler;

// What the first-run window asks of the desktop, handed in so that tests can stand in for it.
struct OnboardingServices {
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
    // The desktop's keyboard-shortcut settings, when a program for them was found.
    bool canOpenShortcutSettings = false;
    std::function<void()> openShortcutSettings;
    // Recorded keys, or the commands to bind in the desktop's keyboard settings.
    ShortcutGuide shortcutGuide;
    // Reads the guide afresh when the window is built (the desktop's binding answers after
    // launch); none keeps shortcutGuide as given.
    std::function<ShortcutGuide()> readShortcutGuide;
    // Puts a text on the clipboard; false when the clipboard did not take it.
    std::function<bool(const QString& text)> copyText;
    // Drives the one-second permission re-check and the second activation.
    Scheduler* scheduler = nullptr;

    static OnboardingServices system(Clipboard& clipboard);
};

} // namespace quillora
