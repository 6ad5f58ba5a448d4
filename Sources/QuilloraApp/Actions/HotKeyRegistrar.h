#pragma once

#include "Actions/GlobalHotKeyAction.h"
#include "Actions/HotKeyBinding.h"

#include <optional>

namespace quillora {

class AppSettings;

// What the settings need from the global hot-key registrar: re-register one action after its
// shortcut changed, or all of them after a reset. The real registrar and the tests' fake
// implement it; the application hands the one in use to AppSettings::setHotKeyRegistrar.
class HotKeyRegistrar {
public:
    virtual ~HotKeyRegistrar() = default;

    // Replaces the action's registration; true when it now has none or the new one was
    // accepted, false when the system refused it.
    virtual bool updateBinding(GlobalHotKeyAction action, const std::optional<HotKeyBinding>& binding) = 0;
    // Unregisters every action and registers each one's effective binding from the settings
    // (AppSettings::binding) again, in declaration order.
    virtual void reloadAll(const AppSettings& settings) = 0;
};

} // namespace quillora
