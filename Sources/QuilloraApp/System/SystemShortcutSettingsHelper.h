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

// The command for the desktop named by `currentDesktop` (XDG_CURRENT_DESKTOP, a colon-separated
// list): only that desktop's own programs when it is one of the three, else the first program
// of any of them that `findExecutable` (name to path, empty when absent) finds.
std::optional<Command> findCommand(const QString& currentDesktop,
                                   const std::function<QString(const QString& name)>& findExecutable);

// findCommand for this session, looking the programs up on PATH.
std::optional<Command> commandForSession();

// False when no program is found: the settings window then hides its button.
bool isAvailable();

// Starts the program detached with an argument list; does nothing when none is found.
void openScreenshotShortcutsSettings();

} // namespace SystemShortcutSettingsHelper
} // namespace quillora
