/*
 * Runs the built program as a separate process and judges it by exit code, output and the folders
 * it leaves behind. run() strips the display variables and points the home, runtime, config and
 * data folders into a temporary root, so neither the desktop nor the user's files play a part. The
 * tests walk tables of arguments and expect 0 for help and version, 1 for a display that is not
 * there and 2 for an unknown action. In all three cases nothing may have been started.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// The program run as from a terminal with no desktop session: no display variables, no Qt
// platform chosen, a home and runtime folder of its own.
struct Outcome {
    // Stays -1 when the program did not start or finish in time, and is -2 after a crash. Neither
    // matches an expected code, so both fail the test.
    int exitCode = -1;
    QString out;
    QString err;
};

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        for (const char* folder : {"home", "runtime", "config", "data"})
            ASSERT_TRUE(QDir(m_root.path()).mkpath(QString::fromLatin1(folder)));
        // Qt can warn on the error output about a runtime folder that others may enter. That would
        // spoil the checks for an empty error output or one starting with the program's name.
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const char* folder) const { return m_root.filePath(QString::fromLatin1(folder)); }

    Outcome run(const QStringList& arguments, const QMap<QString, QString>& extra = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removed one by one from a copy of the real environment, because the tests themselves may
        // run inside a desktop session.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_SOCKET"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), path("home"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        // Put in last, so a row can bring back a variable removed above, such as DISPLAY with a
        // server that does not exist.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            environment.insert(it.key(), it.value());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(path("home"));
        process.start(QStringLiteral(QUILLORA_PROGRAM), arguments);
        Outcome result;
        // Also false when the program could not be started. The second wait after the kill lets
        // the process end before its QProcess is destroyed.
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Nothing of a running program was made: no instance folder, no library, no settings.
    void expectNothingStarted(const std::string& what) const
    {
        EXPECT_TRUE(QDir(path("runtime")).isEmpty()) << what;
        EXPECT_TRUE(QDir(path("data")).isEmpty()) << what;
        EXPECT_TRUE(QDir(path("config")).isEmpty()) << what;
    }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(CommandLineTest, HelpAndVersionAnswerWithoutADisplay)
{
    struct Row {
        QStringList arguments;
        QString printed;
    };
    // Adjacent literals are joined by the compiler. The line break is part of the expected text.
    const QString version = QStringLiteral("Quillora " QUILLORA_VERSION "\n");
    const QList<Row> rows = {
        {{QStringLiteral("--help")}, QStringLiteral("--action <name>")},
        {{QStringLiteral("-h")}, QStringLiteral("--autostart")},
        {{QStringLiteral("--autostart"), QStringLiteral("--help"), QStringLiteral("a.png")},
         QStringLiteral("[file...]")},
        // Qt's own options do not hide the question.
        {{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--help")}, QStringLiteral("Usage:")},
        {{QStringLiteral("--version")}, version},
        {{QStringLiteral("-v")}, version},
    };
    for (const Row& row : rows) {
        const std::string what = row.arguments.join(QLatin1Char(' ')).toStdString();
        // No display is given, so an answer with code 0 shows that the question is settled before
        // a connection is needed.
        const Outcome result = run(row.arguments);
        EXPECT_EQ(result.exitCode, 0) << what << ": " << result.err.toStdString();
        EXPECT_TRUE(result.out.contains(row.printed)) << what << ": " << result.out.toStdString();
        // Help that was asked for belongs on the standard output, where it can be piped.
        EXPECT_TRUE(result.err.isEmpty()) << what << ": " << result.err.toStdString();
        expectNothingStarted(what);
    }
    const Outcome help = run({QStringLiteral("--help")});
    for (const QString& action : {QStringLiteral("area"), QStringLiteral("quick-comment"), QStringLiteral("editor")})
        EXPECT_TRUE(help.out.contains(action)) << action.toStdString();
    // The loop looks for the version within the output. This asks for exactly that line and
    // nothing around it.
    EXPECT_EQ(run({QStringLiteral("--version")}).out, version);
}

TEST_F(CommandLineTest, WithoutAReachableDisplayItSaysSoAndStartsNothing)
{
    struct Row {
        QStringList arguments;
        QMap<QString, QString> environment;
        QString said;
    };
    // Each row names the reason to be given: no variable set at all, or one that is set but leads
    // to no server, in which case its value is quoted.
    const QList<Row> rows = {
        {{}, {}, QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set")},
        {{QStringLiteral("--autostart")}, {}, QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set")},
        {{QStringLiteral("--action"), QStringLiteral("area")}, {}, QStringLiteral("no display")},
        // After "--" a "--help" is a file's name.
        {{QStringLiteral("--"), QStringLiteral("--help")}, {}, QStringLiteral("no display")},
        {{},
         {{QStringLiteral("DISPLAY"), QStringLiteral(":1017")}},
         QStringLiteral("cannot reach the X display \":1017\"")},
        {{},
         {{QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-none")}},
         QStringLiteral("cannot reach the Wayland display \"wayland-none\"")},
    };
    for (const Row& row : rows) {
        const std::string what = row.arguments.join(QLatin1Char(' ')).toStdString() + " "
                                 + QStringList(row.environment.keys()).join(QLatin1Char(',')).toStdString();
        const Outcome result = run(row.arguments, row.environment);
        // 1 tells a script that the surroundings are at fault. A mistyped command gives 2.
        EXPECT_EQ(result.exitCode, 1) << what << ": " << result.err.toStdString();
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("quillora: "))) << what << ": " << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(row.said)) << what << ": " << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << what;
        expectNothingStarted(what);
    }
}

TEST_F(CommandLineTest, AMisspeltActionIsAUsageErrorWithOrWithoutADisplay)
{
    struct Row {
        QStringList arguments;
        QMap<QString, QString> environment;
        QString named;
    };
    // The name is quoted back as typed, whether it follows a space or an equals sign. With no name
    // at all the quotes are empty.
    const QList<Row> rows = {
        {{QStringLiteral("--action"), QStringLiteral("bogus")}, {}, QStringLiteral("\"bogus\"")},
        {{QStringLiteral("--action=bogus")}, {}, QStringLiteral("\"bogus\"")},
        {{QStringLiteral("--action")}, {}, QStringLiteral("\"\"")},
        // Qt's own options do not hide it.
        {{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--action"), QStringLiteral("nope")},
         {},
         QStringLiteral("\"nope\"")},
        {{QStringLiteral("--action"), QStringLiteral("bogus")},
         {{QStringLiteral("DISPLAY"), QStringLiteral(":1017")}},
         QStringLiteral("\"bogus\"")},
    };
    for (const Row& row : rows) {
        const std::string what = row.arguments.join(QLatin1Char(' ')).toStdString() + " "
                                 + QStringList(row.environment.keys()).join(QLatin1Char(',')).toStdString();
        const Outcome result = run(row.arguments, row.environment);
        EXPECT_EQ(result.exitCode, 2) << what << ": " << result.err.toStdString();
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("quillora: unknown action ") + row.named))
            << what << ": " << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("--action takes one of: "))) << what;
        // In the last row both the action and the display are wrong. Speaking of the action alone
        // shows that it is checked first, so the user is not sent after the wrong problem.
        EXPECT_FALSE(result.err.contains(QStringLiteral("display"))) << what << ": " << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << what;
        expectNothingStarted(what);
    }
}
