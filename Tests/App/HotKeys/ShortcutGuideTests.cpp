#include "Actions/ActionArgument.h"
#include "HotKeys/ShortcutGuide.h"

#include <gtest/gtest.h>

using namespace quillora;
using SystemShortcutSettingsHelper::Command;

namespace {

const QString running = QStringLiteral("/usr/bin/quillora");

ShortcutSession session(const char* platform, bool portal, const char* desktop, const QStringList& installed)
{
    ShortcutSession s;
    s.qtWayland = QLatin1String(platform) == QLatin1String("wayland");
    s.portalShortcuts = portal;
    s.currentDesktop = QString::fromUtf8(desktop);
    s.runningProgram = running;
    s.programOnPath = running;
    s.findExecutable = [installed](const QString& name) {
        return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    };
    return s;
}

} // namespace

TEST(ShortcutGuide, DesktopAndPortalDecideBetweenRecordedKeysAndCommands)
{
    const QStringList gnome{"gnome-control-center"};
    const QStringList kde{"systemsettings"};
    const Command gnomeKeys{"/usr/bin/gnome-control-center", {"keyboard"}};
    const Command kdeKeys{"/usr/bin/systemsettings", {"kcm_keys"}};
    struct Case {
        const char* platform;
        bool portal;
        const char* desktop;
        QStringList installed;
        bool commands;
        std::optional<Command> settings;
    } const cases[] = {
        // X11 grabs the keys itself, whatever the desktop.
        {"xcb", false, "GNOME", gnome, false, gnomeKeys},
        {"xcb", true, "KDE", kde, false, kdeKeys},
        // A portal binds them: KDE Plasma 5.27+, GNOME 48+.
        {"wayland", true, "KDE", kde, false, kdeKeys},
        {"wayland", true, "ubuntu:GNOME", gnome, false, gnomeKeys},
        // No portal: GNOME before 48 binds custom commands in its keyboard settings.
        {"wayland", false, "ubuntu:GNOME", gnome, true, gnomeKeys},
        {"wayland", false, "GNOME", {}, true, std::nullopt},
        // sway has no settings program: its configuration file binds the keys. Another
        // desktop's program would change shortcuts sway never reads.
        {"wayland", false, "sway", gnome + kde, true, std::nullopt},
        {"wayland", false, "", gnome, true, std::nullopt},
        // On X11 another desktop's program may still reach the window manager.
        {"xcb", false, "", gnome, false, gnomeKeys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + (c.portal ? "portal " : "") + c.desktop);
        const ShortcutGuide guide = ShortcutGuide::choose(session(c.platform, c.portal, c.desktop, c.installed));
        EXPECT_EQ(guide.showsCommands(), c.commands);
        EXPECT_EQ(guide.settingsProgram, c.settings);
        if (c.commands) {
            // Every action with a name, in the order of the settings rows.
            const std::vector<ShortcutCommand> expected{
                {GlobalHotKeyAction::quickCommentArea, "quillora --action quick-comment"},
                {GlobalHotKeyAction::captureArea, "quillora --action area"},
                {GlobalHotKeyAction::captureWindow, "quillora --action window"},
                {GlobalHotKeyAction::captureFullscreen, "quillora --action fullscreen"},
                {GlobalHotKeyAction::captureScrolling, "quillora --action scrolling"},
                {GlobalHotKeyAction::repeatLastArea, "quillora --action repeat"},
                {GlobalHotKeyAction::openEditor, "quillora --action editor"},
            };
            EXPECT_EQ(guide.commands, expected);
        } else {
            EXPECT_TRUE(guide.commands.empty());
        }
    }
}

TEST(ShortcutGuide, CommandsNameThisProgramByItsPathUnlessPathFindsItAsQuillora)
{
    struct Case {
        const char* running;
        const char* onPath;
        const char* program;
    } const cases[] = {
        {"/usr/bin/quillora", "/usr/bin/quillora", "quillora"},
        // Another build first on PATH would run instead of this one.
        {"/home/ana/src/build/quillora", "/usr/bin/quillora", "/home/ana/src/build/quillora"},
        {"/opt/quillora/bin/quillora", "", "/opt/quillora/bin/quillora"},
        {"/home/ana/My Apps/quillora", "", "'/home/ana/My Apps/quillora'"},
        {"/home/ana/it's/quillora", "", "'/home/ana/it'\\''s/quillora'"},
        {"/home/ana/$HOME/quillora", "", "'/home/ana/$HOME/quillora'"},
        {"/home/ana/100%/quillora", "", "'/home/ana/100%/quillora'"},
    };
    for (const Case& c : cases) {
        const QString program = ActionArgument::program(QString::fromUtf8(c.running), QString::fromUtf8(c.onPath));
        EXPECT_EQ(program, QString::fromUtf8(c.program)) << c.running;
        ShortcutSession s = session("wayland", false, "sway", {});
        s.runningProgram = QString::fromUtf8(c.running);
        s.programOnPath = QString::fromUtf8(c.onPath);
        EXPECT_EQ(ShortcutGuide::choose(s).commands.at(1).command, program + QStringLiteral(" --action area"));
    }
    EXPECT_EQ(ActionArgument::command(GlobalHotKeyAction::editFromClipboard, QStringLiteral("quillora")), QString())
        << "clipboard editing has no command";
}

TEST(ShortcutGuide, OnSwayTheIntroGivesTheConfigLineThatBindsACommand)
{
    const struct {
        const char* desktop;
        bool portal;
        QString line;
    } rows[] = {
        {"sway", false, QStringLiteral("bindsym Shift+Mod4+6 exec quillora --action area")},
        {"sway:wlroots", false, QStringLiteral("bindsym Shift+Mod4+6 exec quillora --action area")},
        // GNOME has keyboard settings for it; where keys are bound there is no command at all.
        {"GNOME", false, QString()},
        {"KDE", true, QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.desktop);
        EXPECT_EQ(ShortcutGuide::choose(session("wayland", row.portal, row.desktop, {})).configLine, row.line);
    }
    // A program off PATH is named by its path, as in its command.
    ShortcutSession unpacked = session("wayland", false, "sway", {});
    unpacked.runningProgram = QStringLiteral("/opt/Quillora/quillora");
    unpacked.programOnPath.clear();
    EXPECT_EQ(ShortcutGuide::choose(unpacked).configLine,
              QStringLiteral("bindsym Shift+Mod4+6 exec /opt/Quillora/quillora --action area"));
}
