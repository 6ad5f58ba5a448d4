#pragma once

#include "Actions/GlobalHotKeyAction.h"
#include "HotKeys/SystemShortcutSettingsHelper.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quillora {

class HotKeyManager;
struct SessionBackends;

// What decides how the settings and the first-run window offer the global shortcuts.
struct ShortcutSession {
    // Qt talks Wayland, where no program grabs keys of its own.
    bool qtWayland = false;
    // The desktop's GlobalShortcuts portal has bound our shortcuts (CreateSession and
    // BindShortcuts answered 0), not merely been found on the bus.
    bool portalShortcuts = false;
    // XDG_CURRENT_DESKTOP.
    QString currentDesktop;
    // The canonical path of the running program, and the one PATH gives for "quillora" (empty
    // when PATH has none).
    QString runningProgram;
    QString programOnPath;
    // Program name to its path on PATH, empty when absent.
    std::function<QString(const QString& name)> findExecutable;
};

// One action's command for the desktop's keyboard settings.
struct ShortcutCommand {
    GlobalHotKeyAction action;
    QString command;
    friend bool operator==(const ShortcutCommand&, const ShortcutCommand&) = default;
};

// How the shortcuts are offered: recorded keys that the program binds itself (X11 grabs, the
// GlobalShortcuts portal), or, on a Wayland desktop without that portal (sway and other
// wlroots compositors, GNOME before 48), one command per action that the user binds to keys in
// the desktop's own keyboard settings.
struct ShortcutGuide {
    // Empty where the program binds the keys itself; else one per named action, in the actions'
    // declaration order.
    std::vector<ShortcutCommand> commands;
    // Where keys are bound in a config file rather than settings (sway), the line that binds one
    // command there, as the example the intro gives; empty elsewhere.
    QString configLine;
    // The desktop's keyboard-settings program, where one exists for this desktop.
    std::optional<SystemShortcutSettingsHelper::Command> settingsProgram;

    bool showsCommands() const { return !commands.empty(); }

    static ShortcutGuide choose(const ShortcutSession& session);
    // The guide of the session the program runs in (its backends, the hot-key manager's portal
    // answer, PATH): read it when a window is built, not at launch.
    static ShortcutGuide forThisSession(const SessionBackends& backends, const HotKeyManager& hotKeys);
};

} // namespace quillora
