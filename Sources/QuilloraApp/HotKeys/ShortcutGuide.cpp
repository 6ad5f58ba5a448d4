/*
 * Decides whether the user records keys or gets commands to bind by hand. forThisSession gathers
 * the facts from the backends, the hot key manager and PATH, and choose turns them into a guide
 * using the search function passed along with them.
 */
#include "HotKeys/ShortcutGuide.h"

#include "Actions/ActionArgument.h"
#include "HotKeys/HotKeyManager.h"
#include "Platform/SessionBackends.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillora {

ShortcutGuide ShortcutGuide::choose(const ShortcutSession& session)
{
    using SystemShortcutSettingsHelper::OtherDesktops;
    ShortcutGuide guide;
    // Looked up before the early return, so a session that binds its own keys gets the settings
    // program too.
    guide.settingsProgram =
        SystemShortcutSettingsHelper::findCommand(session.currentDesktop, session.findExecutable,
                                                  session.qtWayland ? OtherDesktops::refused : OtherDesktops::allowed);
    if (!session.qtWayland || session.portalShortcuts)
        return guide;
    const QString program = ActionArgument::program(session.runningProgram, session.programOnPath);
    for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases) {
        // Actions with an empty command are left out of the list.
        const QString command = ActionArgument::command(action, program);
        if (!command.isEmpty())
            guide.commands.push_back(ShortcutCommand{action, command});
    }
    // sway has no keyboard settings: its config file binds keys, Mod4 being Super there. The
    // example binds the area capture to its default keys.
    if (session.currentDesktop.split(QLatin1Char(':')).contains(QStringLiteral("sway"), Qt::CaseInsensitive))
        guide.configLine = QStringLiteral("bindsym Shift+Mod4+6 exec ")
                           + ActionArgument::command(GlobalHotKeyAction::captureArea, program);
    return guide;
}

ShortcutGuide ShortcutGuide::forThisSession(const SessionBackends& backends, const HotKeyManager& hotKeys)
{
    ShortcutSession session;
    session.qtWayland = backends.wayland;
    // Choosing the portal is not enough: until it binds the shortcuts, the guide lists commands.
    session.portalShortcuts = backends.keys == KeyGrabKind::portal && hotKeys.desktopBindsShortcuts();
    session.currentDesktop = backends.desktops.join(QLatin1Char(':'));
    session.runningProgram = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("quillora"));
    // Links are resolved in both paths, so a link on PATH and the program it points to compare
    // equal.
    session.programOnPath = onPath.isEmpty() ? QString() : QFileInfo(onPath).canonicalFilePath();
    session.findExecutable = [](const QString& name) { return QStandardPaths::findExecutable(name); };
    return choose(session);
}

} // namespace quillora
