/*
 * Runs the real colour-check script against small throwaway source trees and compares its verdict
 * with the expected one. Each case plants one line of code at one path, because both the text and
 * the folder decide the result. checkTree builds the tree, runs the script on it and returns an
 * Outcome, which the test reads in order: first whether the run finished, then the exit code, then
 * the output.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The defaults describe a run that never happened. checkTree returns them when the folder or file
// cannot be created, so a failed setup stops at the test's finished check and is not taken for a
// verdict.
struct Outcome {
    bool finished = false;
    int exitCode = -1;
    QString output;
};

// Runs the colour check over a tree holding one source file with that line.
Outcome checkTree(const QString& path, const QString& line)
{
    // Deletes the tree on leaving the function. It is declared before the process, so the process
    // object is destroyed first and the script no longer runs when its files go.
    QTemporaryDir root;
    if (!root.isValid())
        return {};
    const QString file = root.filePath(path);
    // Opening a file for writing does not create its parent folders, so they have to exist first.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile source(file);
    if (!source.open(QIODevice::WriteOnly))
        return {};
    source.write(("void paint(QPainter& p)\n{\n    " + line + "\n}\n").toUtf8());
    // Closing flushes the buffered text. Without it the script could read an empty file.
    source.close();
    QProcess check;
    // Joins standard error to standard output, so the reported path is found whichever stream the
    // script writes it to.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral("bash"), {QStringLiteral(QUILLORA_SOURCE_DIR "/scripts/check-colours.sh"), root.path()});
    Outcome outcome;
    // Blocks for at most 30 seconds and also returns false if bash cannot be started. The exit
    // code means something only when this is true.
    outcome.finished = check.waitForFinished(30000);
    outcome.exitCode = check.exitCode();
    outcome.output = QString::fromUtf8(check.readAll());
    return outcome;
}

} // namespace

TEST(ColourCheck, FailsOnEveryWayOfWritingAColourOutAndPassesOnNamedRoles)
{
    struct Case {
        const char* path;
        const char* line;
        bool passes;
    };
    // The path matters as much as the line: QColor(255, 149, 0) fails under Widgets but passes
    // under Theme. The passing rows also guard against false alarms, such as fromRgbF with
    // variables instead of numbers, or the # in a comment.
    const Case cases[] = {
        // Written out in a view: each form the check must find.
        {"Sources/QuilloraApp/Widgets/A.cpp", "p.setPen(QColor(255, 149, 0));", false},
        {"Sources/QuilloraApp/Widgets/A.cpp", "const QColor shade(0, 0, 0, 60);", false},
        {"Sources/QuilloraApp/Widgets/A.cpp", "p.setBrush(QColor{0, 0, 0});", false},
        {"Sources/QuilloraApp/Widgets/A.cpp", "p.setPen(QColor::fromRgbF(1, 0.176f, 0.471f));", false},
        {"Sources/QuilloraApp/Widgets/A.cpp", "p.setPen(QColor::fromRgb(28, 28, 30));", false},
        {"Sources/QuilloraApp/Widgets/A.cpp", "p.setPen(QColor(\"white\"));", false},
        {"Sources/QuilloraApp/Widgets/A.cpp", "w->setStyleSheet(\"color:#ff2d78;\");", false},
        {"Sources/QuilloraApp/Widgets/A.cpp", "w->setStyleSheet(\"background:rgba(0,0,0,40);\");", false},
        {"Sources/QuilloraApp/Widgets/A.cpp", "row[x] = qRgba(0, 0, 0, alpha);", false},
        {"Sources/QuilloraApp/Widgets/A.cpp", "p.setPen(Qt::white);", false},
        {"Sources/QuilloraApp/Widgets/A.cpp", "p.fillRect(r, Qt::darkGray);", false},
        // The core's painters are held to the same rule.
        {"Sources/QuilloraCore/Rendering/A.cpp", "p.fillPath(lens, Qt::black);", false},
        // Named by role, no colour at all, content data, or inside the theme: all pass.
        {"Sources/QuilloraApp/Widgets/A.cpp", "p.setPen(QuilloraTheme::color(ColorRole::accent));", true},
        {"Sources/QuilloraApp/Widgets/A.cpp", "pixmap.fill(Qt::transparent);", true},
        {"Sources/QuilloraApp/Widgets/A.cpp", "constexpr ColorRGBA card{0.97, 0.95, 0.97, 1};", true},
        {"Sources/QuilloraApp/Widgets/A.cpp", "const QColor mixed = QColor::fromRgbF(red, green, blue);", true},
        {"Sources/QuilloraApp/Widgets/A.cpp", "p.setPen(Qt::NoPen); // item #1", true},
        {"Sources/QuilloraApp/Theme/A.cpp", "return QColor(255, 149, 0);", true},
        {"Sources/QuilloraCore/Theme/A.cpp", "return QColor::fromRgbF(0.96f, 0.96f, 0.96f);", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + ": " + c.line);
        const Outcome outcome = checkTree(QString::fromUtf8(c.path), QString::fromUtf8(c.line));
        // Stops here on an unfinished run, whose exit code could otherwise match the expected
        // result by chance.
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.exitCode == 0, c.passes) << outcome.output.toStdString();
        // A non-zero exit alone proves little, since bash also returns one when it cannot run the
        // script. The planted path in the output shows that the line was really found.
        if (!c.passes) {
            EXPECT_TRUE(outcome.output.contains(QString::fromUtf8(c.path))) << "names the file it found";
        }
    }
}
