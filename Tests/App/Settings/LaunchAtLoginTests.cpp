/*
 * Checks starting at login, which is on or off by a desktop entry in the user's autostart folder.
 * The tests switch it through the settings or directly, edit the file as other tools would, and
 * read the state back. Entry text is compared by its Exec line and also given to
 * desktop-file-validate. All tests that write the entry share one path, so each switches it off at
 * its end; the first expects to start without it.
 */
#include "System/AppSettings.h"
#include "System/LaunchAtLogin.h"

#include "SettingsFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    // Closing flushes the entry to disk before the other process reads it.
    file.close();
    QProcess validator;
    validator.start(QStringLiteral("desktop-file-validate"), {path});
    // Also false when the program could not be started, so a missing tool is reported as a problem
    // and not as a valid entry.
    if (!validator.waitForFinished(30000))
        return QStringLiteral("desktop-file-validate did not run");
    const QString output = QString::fromUtf8(validator.readAllStandardOutput() + validator.readAllStandardError());
    // Output alone is no problem: a warning passes as long as the exit code is 0 and the text
    // doesn't contain "error".
    return validator.exitCode() == 0 && !output.contains(QStringLiteral("error")) ? QString() : output;
}

// The value of the first Exec line, without its 5 leading characters; empty if there is none,
// which then fails the comparison.
QByteArray execLine(const QByteArray& entry)
{
    for (const QByteArray& line : entry.split('\n')) {
        if (line.startsWith("Exec="))
            return line.mid(5);
    }
    return {};
}

TEST(LaunchAtLoginTest, OnAndOffThroughTheSettings)
{
    // Stops early with a clear cause when the validator isn't installed.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty());
    AppSettings settings(test::settingsFile());
    const QString entry = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                          + QStringLiteral("/autostart/quillora.desktop");
    EXPECT_EQ(LaunchAtLogin::entryPath(), entry);
    EXPECT_FALSE(settings.launchAtLogin());

    settings.setLaunchAtLogin(true);
    EXPECT_TRUE(settings.launchAtLogin());
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_EQ(validationProblems(written), QString());
    // Compared without escapes, so the test program's own path must not contain characters that
    // need them.
    EXPECT_EQ(execLine(written), '"' + QCoreApplication::applicationFilePath().toUtf8() + "\" --autostart");

    // Switching on twice, and off twice below, must leave the state as it was; the second off
    // finds no file.
    settings.setLaunchAtLogin(true);
    EXPECT_TRUE(settings.launchAtLogin());
    settings.setLaunchAtLogin(false);
    EXPECT_FALSE(settings.launchAtLogin());
    EXPECT_FALSE(QFile::exists(entry));
    settings.setLaunchAtLogin(false);
    EXPECT_FALSE(settings.launchAtLogin());
}

TEST(LaunchAtLoginTest, HiddenEntryCountsAsOff)
{
    ASSERT_TRUE(LaunchAtLogin::setEnabled(true, QStringLiteral("/usr/bin/quillora")));
    QFile file(LaunchAtLogin::entryPath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Appended text lands in the entry's last group, so this works only while that is the main one
    // and the entry ends with a newline.
    file.write("Hidden=true\n");
    file.close();
    EXPECT_FALSE(LaunchAtLogin::isEnabled());
    ASSERT_TRUE(LaunchAtLogin::setEnabled(false, QString()));
}

// Entries as the desktops' own tools leave them: GNOME switches one off with its own key and
// leaves the file in place; the key in another group says nothing about this entry.
TEST(LaunchAtLoginTest, EntriesSwitchedOffTheGnomeWayCountAsOffUntilSwitchedOn)
{
    const struct {
        const char* name;
        QByteArray lines;
        bool on;
    } rows[] = {
        {"without the key", "", true},
        {"switched on", "X-GNOME-Autostart-enabled=true\n", true},
        {"switched off", "X-GNOME-Autostart-enabled=false\n", false},
        {"switched off, with spaces", "X-GNOME-Autostart-enabled = false\n", false},
        {"switched off in another group", "[Desktop Action new]\nX-GNOME-Autostart-enabled=false\n", true},
    };
    // Ends with a newline and has no other group, so a row's lines belong to the main group unless
    // they open their own, as the last row does.
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Quillora\nExec=quillora --autostart\n";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(LaunchAtLogin::setEnabled(true, QStringLiteral("/usr/bin/quillora")));
        QFile file(LaunchAtLogin::entryPath());
        // Truncating drops what setEnabled wrote, so only the row's text decides the state.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(head + row.lines);
        file.close();
        EXPECT_EQ(LaunchAtLogin::isEnabled(), row.on);
        // Switching on writes the entry enabled, over whatever was there.
        ASSERT_TRUE(LaunchAtLogin::setEnabled(true, QStringLiteral("/usr/bin/quillora")));
        EXPECT_TRUE(LaunchAtLogin::isEnabled());
        ASSERT_TRUE(LaunchAtLogin::setEnabled(false, QString()));
    }
}

// Two layers of escaping apply. Inside the quotes, a double quote, backtick, dollar or backslash
// gets a backslash; then each backslash is doubled, as in any string of a desktop entry. So $
// becomes \$ and then \\$, and one backslash ends up as four. A percent sign would start a field
// code and is doubled instead. Spaces, semicolons, ampersands and pipes need only the quotes.
TEST(LaunchAtLoginTest, ProgramPathsAreQuotedForTheExecLine)
{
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
        // The exact text above pins our escaping; the validator confirms that the format accepts
        // it.
        EXPECT_EQ(validationProblems(entry), QString());
    }
}

} // namespace
} // namespace quillora
