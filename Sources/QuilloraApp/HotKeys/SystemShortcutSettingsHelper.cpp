/*
 * Picks a desktop's keyboard-settings program from a fixed table and starts it. findCommand
 * matches the desktop's name against the table, then takes the first fitting entry whose program
 * is found.
 */
#include "HotKeys/SystemShortcutSettingsHelper.h"

#include <QProcess>

#include <array>

namespace quillora::SystemShortcutSettingsHelper {
namespace {

struct Candidate {
    const char* desktop; // as XDG_CURRENT_DESKTOP names it
    const char* program;
    const char* argument; // nullptr for none
};

// In the order they are tried; Plasma 5 installs its program as systemsettings5 on some systems.
constexpr std::array candidates{
    Candidate{"GNOME", "gnome-control-center", "keyboard"},
    Candidate{"KDE", "systemsettings", "kcm_keys"},
    Candidate{"KDE", "systemsettings5", "kcm_keys"},
    Candidate{"XFCE", "xfce4-keyboard-settings", nullptr},
};

// Follows the order of the desktop's list, not the table's: "ubuntu:GNOME" passes over "ubuntu"
// and gives "GNOME". It returns the table's spelling, "KDE" for "kde", so findCommand can compare
// exactly.
std::optional<QString> knownDesktop(const QString& currentDesktop)
{
    for (const QString& name : currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        for (const Candidate& candidate : candidates) {
            if (name.trimmed().compare(QLatin1String(candidate.desktop), Qt::CaseInsensitive) == 0) {
                return QString::fromLatin1(candidate.desktop);
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Command> findCommand(const QString& currentDesktop,
                                   const std::function<QString(const QString& name)>& findExecutable,
                                   OtherDesktops otherDesktops)
{
    const std::optional<QString> desktop = knownDesktop(currentDesktop);
    if (!desktop && otherDesktops == OtherDesktops::refused) {
        return std::nullopt;
    }
    for (const Candidate& candidate : candidates) {
        // With an unknown desktop nothing is skipped here, and every entry gets its turn.
        if (desktop && *desktop != QLatin1String(candidate.desktop)) {
            continue;
        }
        const QString path = findExecutable(QString::fromLatin1(candidate.program));
        // On KDE with only systemsettings5 installed, the first KDE entry ends here and the second
        // is taken.
        if (path.isEmpty()) {
            continue;
        }
        Command command{path, {}};
        if (candidate.argument != nullptr) {
            command.arguments << QString::fromLatin1(candidate.argument);
        }
        return command;
    }
    // A known desktop without its programs also ends here, not with another desktop's program.
    return std::nullopt;
}

void openScreenshotShortcutsSettings(const std::optional<Command>& command)
{
    if (command) {
        // Arguments go as a list without a shell, so spaces in the path need no quoting.
        QProcess::startDetached(command->program, command->arguments);
    }
}

} // namespace quillora::SystemShortcutSettingsHelper
