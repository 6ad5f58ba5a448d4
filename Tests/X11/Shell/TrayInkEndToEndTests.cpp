// The real program's icon in an XEmbed tray (trayer) on a light and on a dark panel, under each
// of the program's own themes: the icon follows the panel, never the theme, and reads on it.
#include "ProgramRun.h"

#include "Platform/X11/SystemTrayHostProbe.h"
#include "Shell/TrayIcon.h"

#include "Support/Contrast.h"
#include "Support/QtWarnings.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

#include <ostream>

using namespace std::chrono_literals;

namespace quillora::test {
namespace {

// One case of the parameterised test: the tint goes to trayer and is the background that measured
// contrasts are taken against, the theme goes into the program's settings, and the name labels the
// case and its saved picture.
struct Panel {
    const char* name;
    QRgb tint;
    const char* theme;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Panel's namespace;
// otherwise a failing case is printed as raw bytes.
void PrintTo(const Panel& panel, std::ostream* out)
{
    *out << panel.name;
}

class TrayInkTest : public ::testing::TestWithParam<Panel> {};

TEST_P(TrayInkTest, TheIconReadsOnThePanelWhateverTheTheme)
{
    const Panel& panel = GetParam();
    ProgramRun run;
    const QString folder = run.environment().value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Quillora");
    QDir().mkpath(folder);
    QFile conf(folder + QStringLiteral("/Quillora.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // Opening with WriteOnly empties the file, so both keys go in with one write.
    conf.write(QStringLiteral("[General]\nquillora.hasCompletedOnboarding=true\nquillora.appTheme=%1\n")
                   .arg(QLatin1String(panel.theme))
                   .toUtf8());
    // Closing flushes the buffered text to disk; conf itself lives until the test ends, long after
    // the launch.
    conf.close();

    // A 24-pixel panel along the bottom-left, drawn in the tint.
    QProcess trayer;
    // The mask drops any alpha bits and the zero padding keeps six hex digits, so 0x202124 becomes
    // "0x202124" and a tint of 0x00ff00 would not shrink to "0xff00".
    trayer.start(QStringLiteral("trayer"),
                 {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"), QStringLiteral("left"),
                  QStringLiteral("--widthtype"), QStringLiteral("pixel"), QStringLiteral("--width"),
                  QStringLiteral("120"), QStringLiteral("--height"), QStringLiteral("24"),
                  QStringLiteral("--transparent"), QStringLiteral("true"), QStringLiteral("--alpha"),
                  QStringLiteral("0"), QStringLiteral("--tint"),
                  QStringLiteral("0x%1").arg(panel.tint & 0xffffff, 6, 16, QLatin1Char('0'))});
    ASSERT_TRUE(trayer.waitForStarted(5000));
    QScreen* screen = QGuiApplication::primaryScreen();
    // Screen coordinates for a height of 1080: 1080 - 24 = 1056. On another screen height the
    // grabs would miss the panel.
    const QRect strip(0, 1056, 120, 24);
    // A started process need not have drawn its window yet, so one pixel near the panel's free
    // right end is polled until it nearly matches the tint; equal colours have a contrast of 1.
    ASSERT_TRUE(waitFor(
        [&] {
            const QImage shown = screen->grabWindow(0, strip.x(), strip.y(), strip.width(), strip.height()).toImage();
            return contrast(shown.pixelColor(100, 12), QColor(panel.tint)) < 1.1;
        },
        10s))
        << "the panel never showed";

    // No session bus: Qt docks the icon in the XEmbed tray.
    auto program = run.launch({QStringLiteral("--autostart")}, {}, true);
    QByteArray errors;
    ASSERT_TRUE(waitFor(
        [&] {
            // Each read drains only what has arrived, so the pieces are joined: the awaited text
            // may come split, and the whole is checked for warnings at the end.
            errors += program->readAllStandardError();
            return errors.contains("tray icon shown");
        },
        20s))
        << errors.toStdString();
    // The icon sits at the panel's left; its ink stands out at 3:1 once it has read the panel.
    const QRect icon(1, 1057, 22, 22);
    // Declared outside the lambda so that the last grab, good or bad, is there to save and to
    // measure for the failure message.
    QImage shown;
    const bool reads = waitFor(
        [&] {
            shown = screen->grabWindow(0, icon.x(), icon.y(), icon.width(), icon.height()).toImage();
            return strongestContrast(shown, shown.rect(), QColor(panel.tint)) >= 3.0;
        },
        10s);
    saveForInspection(shown.scaled(shown.size() * 8), QStringLiteral("tray-ink-") + QLatin1String(panel.name));
    EXPECT_TRUE(reads) << "strongest contrast " << strongestContrast(shown, shown.rect(), QColor(panel.tint));

    // The rest of the errors is read after the exit, so warnings during shutdown count too. The
    // panel is killed last, so the program does not lose its tray while still running.
    program->terminate();
    EXPECT_TRUE(program->waitForFinished(5000));
    errors += program->readAllStandardError();
    EXPECT_EQ(unexpectedQtMessages(QString::fromUtf8(errors)), QStringList()) << "Qt warnings of the program";
    trayer.kill();
    trayer.waitForFinished(2000);
}

// A StatusNotifier host draws the pixmap we send on its own panel: the panel's colour is read off
// the desktop's dock window (trayer is one), light or dark.
TEST(TrayPanelColour, TheDocksColourIsReadForAStatusNotifierHost)
{
    for (const QRgb tint : {QRgb(0x353535), QRgb(0xf0f0f0)}) {
        QProcess trayer;
        trayer.start(QStringLiteral("trayer"),
                     {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--widthtype"),
                      QStringLiteral("pixel"), QStringLiteral("--width"), QStringLiteral("400"),
                      QStringLiteral("--height"), QStringLiteral("26"), QStringLiteral("--transparent"),
                      QStringLiteral("true"), QStringLiteral("--alpha"), QStringLiteral("0"), QStringLiteral("--tint"),
                      QStringLiteral("0x%1").arg(tint & 0xffffff, 6, 16, QLatin1Char('0'))});
        ASSERT_TRUE(trayer.waitForStarted(5000));
        const SystemTrayHostProbe probe;
        std::optional<QColor> read;
        EXPECT_TRUE(waitFor(
            [&] {
                read = probe.panelColour();
                // An empty reading means another try; the check before the dereference is needed.
                return read && contrast(*read, QColor(tint)) < 1.05;
            },
            10s))
            << QColor(tint).name().toStdString() << " read as " << (read ? read->name().toStdString() : "nothing");
        // The ink is derived from the colour read but judged against the tint requested.
        const QColor ink = TrayIcon::inkFor(std::nullopt, read, Qt::black);
        EXPECT_GE(contrast(ink, QColor(tint)), 4.5) << QColor(tint).name().toStdString();
        // The dock must be gone before the next pass, or the probe could read the previous tint.
        trayer.kill();
        trayer.waitForFinished(2000);
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, TrayInkTest,
                         ::testing::Values(Panel{"light-panel-dark-theme", 0xf4f4f4, "obsidianDark"},
                                           Panel{"light-panel-light-theme", 0xf4f4f4, "blushLight"},
                                           Panel{"dark-panel-dark-theme", 0x202124, "obsidianDark"},
                                           Panel{"dark-panel-light-theme", 0x202124, "blushLight"}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here:
                             // "light-panel-dark-theme" becomes "light_panel_dark_theme".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

} // namespace
} // namespace quillora::test
