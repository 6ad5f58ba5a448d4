/*
 * Gives the settings their hot-key registrar first, then registers the shortcuts with the caller's
 * trigger handler.
 */
#include "Shell/ShortcutWiring.h"

#include "Preferences/AppSettings.h"

namespace quillora {

void connectShortcuts(AppSettings& settings, HotKeyManager& hotKeys, HotKeyManager::TriggerHandler onTrigger)
{
    settings.setHotKeyRegistrar(&hotKeys);
    hotKeys.registerAll(settings, std::move(onTrigger));
}

} // namespace quillora
