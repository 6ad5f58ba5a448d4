#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillora {

// Opens the desktop's own keyboard-shortcut settings, so that the user can switch off the
// desktop's screenshot shortcuts: GNOME, KDE Plasma and XFCE have a program for that.
namespace SystemShortcutSettingsHelper {

struct Command {
    QString program; // absolute path
    QStringList arguments;
    friend bool operator==(const Command&, const Command&) = default;
};

// Whether a desktop that is none of the three may get another desktop's program. On X11 that
// program's settings may still reach the window manager; a Wayland compositor reads only its own.
enum class OtherDesktops { allowed, refused };

// The command for the desktop named by `currentDesktop` (XDG_CURRENT_DESKTOP, a colon-separated
// list): only that desktop's own programs when it is one of the three, else, where allowed, the
// first program of any of them that `findExecutable` (name to path, empty when absent) finds.
std::optional<Command> findCommand(const QString& currentDesktop,
                                   const std::function<QString(const QString& name)>& findExecutable,
                                   OtherDesktops otherDesktops);

// Starts the program detached with an argument list; does nothing without one.
void openScreenshotShortcutsSettings(const std::optional<Command>& command);

} // namespace SystemShortcutSettingsHelper
} // namespace quillora
