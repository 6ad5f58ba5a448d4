#pragma once

namespace quillora {

// The two session permissions the program depends on, asked of the session at every call.
// On X11 screen capture needs no consent, and synthetic input (for automatic scrolling) is
// there when the server offers the XTEST extension. Without an X connection (Wayland) capture
// is not possible, so the checks say no and the alert explains it.
namespace PermissionsManager {

bool hasScreenRecordingPermission();
// Nothing can be asked on X11; the answer is the check's.
bool requestScreenRecordingPermission();

bool hasAccessibilityPermission();
// No desktop offers a prompt for synthetic input; the answer is the check's.
bool requestAccessibilityPermissionPrompt();

// Application-modal alert about the missing screen-capture permission; returns once answered.
// "Open Settings" is offered only when the session has a page to open.
void showPermissionAlert();

// No Linux desktop has a screen-recording or accessibility permission page: callers hide
// their buttons when these say false, and the open calls then do nothing.
bool canOpenScreenRecordingSettings();
bool canOpenAccessibilitySettings();
void openScreenRecordingSettings();
void openAccessibilitySettings();

} // namespace PermissionsManager
} // namespace quillora
