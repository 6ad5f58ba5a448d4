/*
 * Exercises the autostart desktop entry that starts the program at login: switching it on and off,
 * reading its state, its location, its permissions and the quoting of its command. LoginItem and
 * LaunchAtLogin work on the same file, so a change made through one is visible through the other.
 * That file's path follows XDG_CONFIG_HOME, which makes the variable and the entry state shared by
 * the tests. Tests that change either put it back at the end, since the on-and-off test expects to
 * start with the entry off.
 */
#include "Preferences/LaunchAtLogin.h"
#include "Settings/LoginItem.h"
#include "Support/SettingsLocation.h"
#include "Support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quillora {
namespace {

// desktop-file-validate's verdict on an entry: empty when it has no complaint.
QString validationProblems(const QByteArray& entry)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quillora.desktop"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write ") + path;
    file.write(entry);
    // The bytes must be out of QFile's buffer before another process opens the path.
    file.close();
    QProcess validator;
    validator.start(QStringLiteral("desktop-file-validate"), {path});
    // Also false when the program could not be started. The message returned then makes a
    // comparison with an empty string fail, so an entry that was not validated does not pass.
    if (!validator.waitForFinished(30000))
        return QStringLiteral("desktop-file-validate did not run");
    const QString output = QString::fromUtf8(validator.readAllStandardOutput() + validator.readAllStandardError());
    // Output with the word "error" counts even when the exit code is 0; other remarks with exit
    // code 0 are let through.
    return validator.exitCode() == 0 && !output.contains(QStringLiteral("error")) ? QString() : output;
}

// Returns the value of the first line that begins with Exec=, cut after those five characters, or
// an empty array if there is none. Escapes are left as they stand in the file, so callers compare
// the raw text.
QByteArray execLine(const QByteArray& entry)
{
    for (const QByteArray& line : entry.split('\n')) {
        if (line.startsWith("Exec="))
            return line.mid(5);
    }
    return {};
}

TEST(LaunchAtLoginTest, OnAndOffThroughTheSettingsWindowsLoginItem)
{
    // Stops early with a clear cause when the validator is not installed.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty());
    const LoginItem login = LoginItem::autostartEntry(QCoreApplication::applicationFilePath());
    const QString entry = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                          + QStringLiteral("/autostart/quillora.desktop");
    EXPECT_EQ(LaunchAtLogin::entryPath(), entry);
    EXPECT_FALSE(login.isEnabled());

    EXPECT_TRUE(login.setEnabled(true));
    EXPECT_TRUE(login.isEnabled());
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_EQ(validationProblems(written), QString());
    EXPECT_EQ(execLine(written), '"' + QCoreApplication::applicationFilePath().toUtf8() + "\" --autostart");

    // Switching on twice, and off twice further down, must succeed and leave the state as it was.
    EXPECT_TRUE(login.setEnabled(true));
    EXPECT_TRUE(login.isEnabled());
    EXPECT_TRUE(login.setEnabled(false));
    EXPECT_FALSE(login.isEnabled());
    // Off means that the file is gone, not that it stays behind with a switch inside.
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_TRUE(login.setEnabled(false));
    EXPECT_FALSE(login.isEnabled());
}

TEST(LaunchAtLoginTest, HiddenEntryCountsAsOff)
{
    ASSERT_TRUE(LaunchAtLogin::setEnabled(true, QStringLiteral("/usr/bin/quillora")));
    QFile file(LaunchAtLogin::entryPath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The file still exists and still has its command, so isEnabled has to read the content and
    // not just look for the file.
    file.write("Hidden=true\n");
    file.close();
    EXPECT_FALSE(LaunchAtLogin::isEnabled());
    // Switching off needs no program path, so an empty one is accepted.
    ASSERT_TRUE(LaunchAtLogin::setEnabled(false, QString()));
}

void writeEntry(const QByteArray& text)
{
    // The autostart folder may not exist yet, and opening a file for writing does not create its
    // folder.
    QDir().mkpath(QFileInfo(LaunchAtLogin::entryPath()).absolutePath());
    QFile file(LaunchAtLogin::entryPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// An entry a desktop's own tools switched off stays off, and switching it on writes it enabled.
TEST(LaunchAtLoginTest, AnEntrySwitchedOffByTheDesktopReadsAsOff)
{
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Quillora\nExec=quillora --autostart\n";
    // With neither key present the entry is on. A false switch counts with spaces around the
    // equals sign and also before the Exec line, but only in the [Desktop Entry] group.
    // Hidden=true wins over a switch that says true.
    const struct {
        const char* name;
        QByteArray entry;
        bool enabled;
    } cases[] = {
        {"no switch", head, true},
        {"switched on", head + "X-GNOME-Autostart-enabled=true\n", true},
        {"switched off", head + "X-GNOME-Autostart-enabled=false\n", false},
        {"switched off, spaced", head + "X-GNOME-Autostart-enabled = false\n", false},
        {"switched off before the command", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\nExec=quillora\n", false},
        {"off only in another group", head + "[Desktop Action x]\nX-GNOME-Autostart-enabled=false\n", true},
        {"hidden and switched on", head + "Hidden=true\nX-GNOME-Autostart-enabled=true\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeEntry(c.entry);
        EXPECT_EQ(LaunchAtLogin::isEnabled(), c.enabled);
        const LoginItem login = LoginItem::autostartEntry(QCoreApplication::applicationFilePath());
        EXPECT_EQ(login.isEnabled(), c.enabled);

        // Runs for entries that were already on as well, and the result must be the same whatever
        // was there before.
        EXPECT_TRUE(login.setEnabled(true));
        EXPECT_TRUE(login.isEnabled());
        QFile file(LaunchAtLogin::entryPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        // The newlines on both sides demand the complete line, not a part of a longer one.
        EXPECT_TRUE(written.contains("\nX-GNOME-Autostart-enabled=true\n")) << written.toStdString();
        // In the other-group case the false line must vanish too, so the old text is replaced and
        // not patched.
        EXPECT_FALSE(written.contains("Autostart-enabled=false") || written.contains("Hidden"))
            << written.toStdString();
    }
    ASSERT_TRUE(LaunchAtLogin::setEnabled(false, QString()));
}

// What runs at login must not be changeable by other users, whatever umask the session has.
TEST(LaunchAtLoginTest, TheEntryAndItsNewFolderAreClosedToOthersWhateverTheUmask)
{
    const QString config = test::sandboxRoot() + QStringLiteral("/umask-config");
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    // 0 would leave new folders and files as open as they were requested, 022 is a common default,
    // and 077 takes all rights from others.
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        // Removed in each round so that both folders are created anew under the mask being tried.
        QDir(config).removeRecursively();
        // The umask belongs to the whole process, so it is put back right after the call, before
        // an assertion can leave the test.
        const mode_t previous = ::umask(mask);
        const bool written = LaunchAtLogin::setEnabled(true, QStringLiteral("/usr/bin/quillora"));
        ::umask(previous);
        ASSERT_TRUE(written);
        struct stat status {};
        for (const QString& folder : {config, config + QStringLiteral("/autostart")}) {
            ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
            // The mask 07777 drops the file type from st_mode and keeps the permission bits with
            // setuid, setgid and sticky.
            EXPECT_EQ(status.st_mode & 07777, 0700u) << folder.toStdString();
        }
        ASSERT_EQ(::stat(QFile::encodeName(LaunchAtLogin::entryPath()).constData(), &status), 0);
        // Under umask 077 a file created with 0644 would end up as 0600, so this holds only if the
        // mode is set regardless of the umask.
        EXPECT_EQ(status.st_mode & 07777, 0644u);
        EXPECT_TRUE(LaunchAtLogin::isEnabled());
    }
    // A folder an older version left open to all is closed to writes by others.
    const QByteArray folder = QFile::encodeName(config + QStringLiteral("/autostart"));
    ASSERT_EQ(::chmod(folder.constData(), 0777), 0);
    ASSERT_TRUE(LaunchAtLogin::setEnabled(true, QStringLiteral("/usr/bin/quillora")));
    struct stat status {};
    ASSERT_EQ(::stat(folder.constData(), &status), 0);
    // An existing folder loses just the write bits for group and others: 0777 becomes 0755, not
    // the 0700 a new folder gets.
    EXPECT_EQ(status.st_mode & 07777, 0755u);
    qputenv("XDG_CONFIG_HOME", saved);
}

// A relative or empty base folder is invalid and falls back to ~/.config, never to the working
// folder.
TEST(LaunchAtLoginTest, ARelativeOrEmptyConfigHomeIsIgnored)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const QString fallback = QDir::homePath() + QStringLiteral("/.config");
    // Only paths are computed in this loop, so nothing is written to the real home folder.
    for (const char* value : {"", "config", "./config", "../x/config"}) {
        SCOPED_TRACE(value);
        qputenv("XDG_CONFIG_HOME", value);
        EXPECT_EQ(LaunchAtLogin::entryPath(), fallback + QStringLiteral("/autostart/quillora.desktop"));
        // The settings file follows the same rule as the autostart entry.
        EXPECT_EQ(SettingsLocation::defaultFilePath(), fallback + QStringLiteral("/Quillora/Quillora.conf"));
    }
    qputenv("XDG_CONFIG_HOME", saved);
    // With the saved value back, the path follows the variable again, so the fallback was not
    // remembered.
    EXPECT_EQ(LaunchAtLogin::entryPath(), QFile::decodeName(saved) + QStringLiteral("/autostart/quillora.desktop"));
}

TEST(LaunchAtLoginTest, ProgramPathsAreQuotedForTheExecLine)
{
    // Two layers of escaping apply. Inside the quotes a backslash goes before $, ", ` and the
    // backslash itself; then every backslash is doubled, as the desktop file's string format
    // requires. So $ ends up with two backslashes before it, and one backslash becomes four. A
    // percent sign is doubled because a single one starts a field code. Spaces, semicolons,
    // ampersands and pipes need only the quotes.
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/quillora", R"("/usr/bin/quillora" --autostart)"},
        {"/opt/My Apps/quillora", R"("/opt/My Apps/quillora" --autostart)"},
        {"/opt/a$b/quillora", R"("/opt/a\\$b/quillora" --autostart)"},
        {"/opt/say \"hi\"/q", R"("/opt/say \\"hi\\"/q" --autostart)"},
        {"/opt/back\\slash/q", R"("/opt/back\\\\slash/q" --autostart)"},
        {"/opt/`tick`/q", R"("/opt/\\`tick\\`/q" --autostart)"},
        {"/opt/100%/q", R"("/opt/100%%/q" --autostart)"},
        {"/opt/semi;colon & pipe|/q", R"("/opt/semi;colon & pipe|/q" --autostart)"},
        {"/opt/Grüße/q", R"("/opt/Grüße/q" --autostart)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const QByteArray entry = LaunchAtLogin::desktopEntry(QString::fromUtf8(c.path));
        EXPECT_EQ(execLine(entry), QByteArray(c.exec));
        // The comparison above fixes the exact bytes; this one confirms that the validator accepts
        // the entry as well.
        EXPECT_EQ(validationProblems(entry), QString());
    }
}

} // namespace
} // namespace quillora
