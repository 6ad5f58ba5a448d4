#pragma once

#include "HotKeys/HotKeyManager.h"

namespace quillora {

class AppSettings;

// Registers the global shortcuts and makes the settings report every later shortcut change to
// the hot-key manager, so a shortcut cleared or changed in the settings takes effect at once.
void connectShortcuts(AppSettings& settings, HotKeyManager& hotKeys, HotKeyManager::TriggerHandler onTrigger);

} // namespace quillora
