/*
 * Checks which settings program belongs to a desktop, first as a plain lookup and then by starting
 * a real process. The lookup test hands findCommand a finder that knows only the programs listed
 * in the case, so nothing needs to be installed. The other two tests point PATH at a temporary
 * directory and go through ShortcutGuideServices, whose finder searches that PATH. PATH therefore
 * has to be replaced before servicesOn is called.
 */
#include "HotKeys/SystemShortcutSettingsHelper.h"

#include "HotKeys/ShortcutGuideServices.h"
#include "Support/FakeClipboard.h"

#include "Support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillora;
using SystemShortcutSettingsHelper::Command;

namespace {

struct CommandCase {
    const char* desktop;
    QStringList installed;
    // Empty when no program may be offered, even if other desktops' programs are installed.
    std::optional<Command> expected;
};

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // qgetenv gives an empty array both for an unset variable and for an empty one, so the
        // flag decides between removing the variable and putting the value back.
        if (m_had) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

void writeScript(const QString& path, const QString& body)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    file.close();
    // findExecutable skips files without the execute permission.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The guide's services as a settings window gets them on that desktop, with PATH as it is now.
ShortcutGuideServices servicesOn(const QString& desktop, Clipboard& clipboard)
{
    ShortcutSession session;
    session.currentDesktop = desktop;
    session.findExecutable = [](const QString& name) { return QStandardPaths::findExecutable(name); };
    // The session is captured by value because the local one is gone once this function returns.
    return ShortcutGuideServices::system([session] { return ShortcutGuide::choose(session); }, clipboard);
}

} // namespace

TEST(SystemShortcutSettingsHelper, ChoosesTheDesktopsOwnProgram)
{
    const QStringList all{"gnome-control-center", "systemsettings", "systemsettings5", "xfce4-keyboard-settings"};
    const std::vector<CommandCase> cases{
        {"GNOME", all, Command{"/bin/gnome-control-center", {"keyboard"}}},
        {"ubuntu:GNOME", all, Command{"/bin/gnome-control-center", {"keyboard"}}},
        {"KDE", all, Command{"/bin/systemsettings", {"kcm_keys"}}},
        {"kde", {"systemsettings5"}, Command{"/bin/systemsettings5", {"kcm_keys"}}},
        {"XFCE", all, Command{"/bin/xfce4-keyboard-settings", {}}},
        // A known desktop never gets another desktop's program: it would change the wrong shortcuts.
        {"GNOME", {"systemsettings", "xfce4-keyboard-settings"}, std::nullopt},
        {"", {"xfce4-keyboard-settings"}, Command{"/bin/xfce4-keyboard-settings", {}}},
        {"LXQt", {"systemsettings5", "xfce4-keyboard-settings"}, Command{"/bin/systemsettings5", {"kcm_keys"}}},
        {"LXQt", {}, std::nullopt},
    };
    for (const CommandCase& c : cases) {
        // An empty string means not installed: with only systemsettings5 listed, "systemsettings"
        // gives "" and "systemsettings5" gives "/bin/systemsettings5".
        const auto find = [&](const QString& name) { return c.installed.contains(name) ? "/bin/" + name : QString(); };
        const std::optional<Command> found = SystemShortcutSettingsHelper::findCommand(
            QString::fromUtf8(c.desktop), find, SystemShortcutSettingsHelper::OtherDesktops::allowed);
        EXPECT_EQ(found, c.expected) << c.desktop << " with " << c.installed.join(',').toStdString();
    }
}

TEST(SystemShortcutSettingsHelper, StartsTheProgramFoundOnPathWithItsArguments)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString marker = bin.filePath("started.txt");
    // Written aside and renamed, so the file appears complete.
    writeScript(bin.filePath("gnome-control-center"),
                QString("printf '%s|' \"$@\" > '%1.part' && /bin/mv '%1.part' '%1'").arg(marker));
    ScopedEnv path("PATH", bin.path().toUtf8());
    test::FakeClipboard clipboard;
    const ShortcutGuideServices services = servicesOn("GNOME", clipboard);

    ASSERT_TRUE(services.canOpenShortcutSettings);
    services.openShortcutSettings();
    // The script runs in a process of its own, so its file is polled every 10 ms for up to 10 s
    // while events keep being handled.
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(marker) && !deadline.hasExpired()) {
        QTest::qWait(10);
    }
    ASSERT_TRUE(QFile::exists(marker));
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keyboard|"));
}

TEST(SystemShortcutSettingsHelper, NothingToOpenWithoutAProgram)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    ScopedEnv path("PATH", bin.path().toUtf8());
    test::FakeClipboard clipboard;
    const ShortcutGuideServices services = servicesOn("XFCE", clipboard);
    EXPECT_FALSE(services.canOpenShortcutSettings);
    // Calling it although nothing can be opened must be tolerated and leave the directory empty.
    services.openShortcutSettings();
    EXPECT_TRUE(QDir(bin.path()).entryList(QDir::Files).isEmpty());
}
