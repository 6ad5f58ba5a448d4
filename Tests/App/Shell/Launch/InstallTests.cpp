/*
 * Runs the build tree's real install step into a temporary directory and checks the result as a
 * desktop would meet it: the exact file list, the program's version output, the icons' sizes and
 * colours, and the text of the desktop entry, metainfo and manual page. One process runner serves
 * cmake, the installed program, the validators and groff, so each reports through the same exit
 * code and merged output. The install has to succeed first, because everything after it reads from
 * that prefix.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>

namespace {

// An exit code of -1 with empty output means the program did not start or ran out of time, and -2
// means it crashed. Neither can be mistaken for a tool's own 0.
struct Outcome {
    int exitCode = -1;
    QString output;
};

Outcome runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // The validators' and groff's complaints may come on standard error. Merging puts them into
    // the one text that the checks search.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // This returns false for a program that cannot be started as well as after two minutes, so
    // both end in the default Outcome.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Waits for the killed child to end, so that QProcess is not destroyed while it still
        // runs.
        process.waitForFinished();
        return {};
    }
    // QProcess gives a meaningful exit code only after a normal exit, hence the separate value for
    // a crash.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            QString::fromUtf8(process.readAll())};
}

// A file that cannot be opened reads as empty text, so the checks that look for content fail on it
// without a separate test for existence.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(Install, PutsEveryFileWhereTheDesktopLooksAndTheValidatorsAcceptThem)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const Outcome install =
        runTool(QStringLiteral(QUILLORA_CMAKE), {QStringLiteral("--install"), QStringLiteral(QUILLORA_BUILD_DIR),
                                                 QStringLiteral("--prefix"), prefix.path()});
    // A failed install ends the test here, with cmake's output as the explanation, instead of
    // failing every check below.
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    const QDir root(prefix.path());

    // Exactly these files, no test programs or libraries besides.
    QStringList installed;
    for (QDirIterator it(prefix.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        installed.append(root.relativeFilePath(it.next()));
    // The directory iterator promises no order, so both lists are sorted and then compared as a
    // whole. A file too many fails just as a missing one does.
    installed.sort();
    QStringList expected = {
        QStringLiteral("bin/quillora"),
        QStringLiteral("share/applications/quillora.desktop"),
        QStringLiteral("share/icons/hicolor/symbolic/apps/quillora-symbolic.svg"),
        QStringLiteral("share/man/man1/quillora.1"),
        QStringLiteral("share/metainfo/io.github.quillora.metainfo.xml"),
    };
    // arg() replaces both %1 markers with the same number, so 16 gives "16x16".
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        expected.append(QStringLiteral("share/icons/hicolor/%1x%1/apps/quillora.png").arg(size));
    expected.sort();
    EXPECT_EQ(installed, expected);

    const QFileInfo program(root.filePath(QStringLiteral("bin/quillora")));
    EXPECT_TRUE(program.isExecutable());
    const Outcome version = runTool(program.filePath(), {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // The output is merged, so even a warning printed beside the version line would break this
    // equality.
    EXPECT_EQ(version.output, QStringLiteral("Quillora " QUILLORA_VERSION "\n"));

    // Each hicolor PNG is as large as its folder says.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // A PNG that is missing or unreadable loads as a null image of size 0x0 and fails the size
        // check.
        const QImage icon(root.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/quillora.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }
    // A panel recolours a symbolic icon by its fills alone (GTK's rule): with every fill made white,
    // nothing of the old ink may be left to vanish on a dark panel.
    const QString symbolic =
        readText(root.filePath(QStringLiteral("share/icons/hicolor/symbolic/apps/quillora-symbolic.svg")));
    // Also proves that the file was read: the check for "stroke" below would pass on empty text.
    EXPECT_TRUE(symbolic.startsWith(QStringLiteral("<svg")));
    EXPECT_FALSE(symbolic.contains(QStringLiteral("stroke"))) << symbolic.toStdString();
    QString recoloured = symbolic;
    // Only double-quoted six-digit hex fills turn white. A shape with a named colour, or with no
    // fill and so SVG's default black, keeps its ink and is counted as dark below.
    recoloured.replace(QRegularExpression(QStringLiteral("fill=\"#[0-9a-fA-F]{6}\"")),
                       QStringLiteral("fill=\"#ffffff\""));
    QSvgRenderer renderer(recoloured.toUtf8());
    ASSERT_TRUE(renderer.isValid());
    QImage drawn(64, 64, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels of its image are read.
        QPainter painter(&drawn);
        renderer.render(&painter);
    }
    int inked = 0;
    int dark = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            // Only pixels at least half opaque count, which leaves out the faint edges of
            // antialiasing. White has lightness 255, so below 240 some of the old colour is left.
            inked += pixel.alpha() >= 128;
            dark += pixel.alpha() >= 128 && pixel.lightness() < 240;
        }
    EXPECT_EQ(dark, 0);
    // Guards the check above: an empty drawing has no dark pixels either. More than 300 of the
    // 4096 pixels must carry ink.
    EXPECT_GT(inked, 300);

    // The newline at the start of the searched texts ties each key to the beginning of a line, so
    // a longer key that ends the same way does not match.
    const QString desktop = readText(root.filePath(QStringLiteral("share/applications/quillora.desktop")));
    // KWin lets only the program its entry's Exec names take screenshots, by its absolute path.
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=%1 %F\n").arg(program.absoluteFilePath())))
        << desktop.toStdString();
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nX-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nIcon=quillora\n")));
    const QString metainfo = readText(root.filePath(QStringLiteral("share/metainfo/io.github.quillora.metainfo.xml")));
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<launchable type=\"desktop-id\">quillora.desktop</launchable>")));
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<binary>quillora</binary>")));
    const QString manual = readText(root.filePath(QStringLiteral("share/man/man1/quillora.1")));
    EXPECT_TRUE(manual.startsWith(QStringLiteral(".TH QUILLORA 1 ")));
    EXPECT_TRUE(manual.contains(QStringLiteral("\"Quillora " QUILLORA_VERSION "\"")));

    const struct {
        const char* tool;
        QStringList arguments;
    } validators[] = {
        {"appstreamcli",
         {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
          root.filePath(QStringLiteral("share/metainfo/io.github.quillora.metainfo.xml"))}},
        {"desktop-file-validate", {root.filePath(QStringLiteral("share/applications/quillora.desktop"))}},
    };
    for (const auto& validator : validators) {
        const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(validator.tool));
        // A missing validator fails the test instead of skipping it, unlike groff further down.
        ASSERT_FALSE(tool.isEmpty()) << validator.tool << " is missing: scripts/setup.sh installs it";
        const Outcome checked = runTool(tool, validator.arguments);
        EXPECT_EQ(checked.exitCode, 0) << validator.tool << ": " << checked.output.toStdString();
        // The output is searched as well, so a finding marked W:, E: or P: fails the test even
        // when the tool exits with 0.
        EXPECT_FALSE(checked.output.contains(QStringLiteral("W:")) || checked.output.contains(QStringLiteral("E:"))
                     || checked.output.contains(QStringLiteral("P:")))
            << validator.tool << ": " << checked.output.toStdString();
    }
    // The manual page reads without complaint.
    const QString man = QStandardPaths::findExecutable(QStringLiteral("groff"));
    // Without groff the manual page's rendering goes unchecked and the test can still pass.
    if (!man.isEmpty()) {
        // The -z option suppresses the formatted page and -ww turns on all warnings, so whatever
        // text remains is a complaint.
        const Outcome rendered =
            runTool(man, {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-ww"), QStringLiteral("-z"),
                          root.filePath(QStringLiteral("share/man/man1/quillora.1"))});
        EXPECT_EQ(rendered.exitCode, 0);
        EXPECT_TRUE(rendered.output.isEmpty()) << rendered.output.toStdString();
    }
}
