#pragma once

namespace quillora {

// Regular: the program's windows show in the taskbar; accessory: only the tray icon remains.
enum class ActivationPolicy { accessory, regular };

// Regular while any of the program's three windows is open.
ActivationPolicy wantedActivationPolicy(bool editorOpen, bool settingsOpen, bool onboardingOpen);

} // namespace quillora
