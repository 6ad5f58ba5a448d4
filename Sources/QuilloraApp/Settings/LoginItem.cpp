/*
 * Ties the login switch to the autostart entry through two replaceable functions, and judges a
 * write by the state read afterwards.
 */
#include "Settings/LoginItem.h"

#include "Preferences/LaunchAtLogin.h"

namespace quillora {

LoginItem LoginItem::autostartEntry(const QString& programPath)
{
    return LoginItem{
        [] { return LaunchAtLogin::isEnabled(); },
        [programPath](bool enabled) { return LaunchAtLogin::setEnabled(enabled, programPath); },
    };
}

LoginItem::Outcome LoginItem::apply(bool wanted) const
{
    const bool written = setEnabled(wanted);
    const bool enabled = isEnabled();
    // Wanting true, a write that reports success but reads back false gives {false, true}.
    return Outcome{enabled, !written || enabled != wanted};
}

} // namespace quillora
