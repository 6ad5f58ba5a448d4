/*
 * Answers questions about an action from its row in the shared table: which action a number stands
 * for, its storage name and its default keys.
 */
#include "Actions/GlobalHotKeyAction.h"

#include "Localization/L10n.h"

namespace quillora {

std::optional<GlobalHotKeyAction> globalHotKeyActionFromRawValue(std::uint32_t value)
{
    // Compared case by case rather than cast, as a cast would let 0 or 9 through as an action.
    for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases) {
        if (rawValue(action) == value)
            return action;
    }
    return std::nullopt;
}

QString storageKey(GlobalHotKeyAction action)
{
    return EnumNameTable::nameOf(GlobalHotKeyActions::table, action);
}

std::optional<HotKeyBinding> defaultBinding(GlobalHotKeyAction action)
{
    return EnumNameTable::rowOf(GlobalHotKeyActions::table, action).defaultBinding;
}

} // namespace quillora
