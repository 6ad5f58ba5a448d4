// The real program's titled windows on a 1920x1080 screen as a user opens them: the first-run
// guide at the first launch and the settings window from the tray menu, at a scale of 2 and at a
// large interface scale in German and Russian. Each frame, title bar included, lies on the screen
// and each window can be made as small as the screen requires.
#include "ProgramRun.h"

#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

using namespace std::chrono_literals;

namespace quillora::test {
namespace {

struct Look {
    const char* name;
    const char* scaleFactor;
    const char* uiScale;
    const char* language;
    const char* theme;
    // The window titles and the tray menu's settings row in that language.
    const char* guideTitle;
    const char* settingsTitle;
    const char* settingsRow;
};

void PrintTo(const Look& look, std::ostream* out)
{
    *out << look.name;
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A window as the screen shows it: its client area grown by the window manager's frame, and the
// smallest size the program asks for.
struct OnScreen {
    QRect frame;
    QSize minimum;
};

OnScreen onScreen(const QString& window)
{
    OnScreen shown;
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const auto number = [&info](const char* label) {
        const QRegularExpression pattern(QLatin1String(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    QRect client(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
    const QString extents =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch sides =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    if (sides.hasMatch())
        client.adjust(-sides.captured(1).toInt(), -sides.captured(3).toInt(), sides.captured(2).toInt(),
                      sides.captured(4).toInt());
    shown.frame = client;
    const QString hints =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_NORMAL_HINTS")});
    const QRegularExpressionMatch minimum =
        QRegularExpression(QStringLiteral("minimum size: (\\d+) by (\\d+)")).match(hints);
    if (minimum.hasMatch())
        shown.minimum = QSize(minimum.captured(1).toInt(), minimum.captured(2).toInt());
    return shown;
}

void saveFrame(const QRect& frame, const QString& name)
{
    const QRect visible = frame.intersected(QRect(0, 0, 1920, 1080));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        saveForInspection(screen->grabWindow(0, visible.x(), visible.y(), visible.width(), visible.height()).toImage(),
                          name);
}

// The program's visible window with exactly that title (xdotool's own search matches bytes).
QString windowTitled(const QString& title)
{
    const QStringList windows =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--class"), QStringLiteral("quillora")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& window : windows)
        if (run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).trimmed() == title)
            return window;
    return {};
}

class WindowsOnScreenTest : public ::testing::TestWithParam<Look> {};

TEST_P(WindowsOnScreenTest, TheGuideAndTheSettingsWindowOpenInsideTheScreen)
{
    const Look& look = GetParam();
    const QRect screen(0, 0, 1920, 1080);
    ProgramRun run;
    if (*look.scaleFactor)
        run.setEnvironment(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(look.scaleFactor));
    const QString folder = run.environment().value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Quillora");
    QDir().mkpath(folder);
    QFile conf(folder + QStringLiteral("/Quillora.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("[General]\nquillora.uiScale=%1\nquillora.appLanguage=%2\nquillora.appTheme=%3\n")
                   .arg(QLatin1String(look.uiScale), QLatin1String(look.language), QLatin1String(look.theme))
                   .toUtf8());
    conf.close();
    ASSERT_TRUE(run.startSessionBus());
    ASSERT_TRUE(run.startWatcher());
    // The first launch opens the guide.
    ASSERT_TRUE(run.startProgram());
    const QString item = run.waitForTrayItem(20s);
    ASSERT_FALSE(item.isEmpty());

    const QString stem = QStringLiteral("windows-on-screen-") + QString::fromLatin1(look.name).replace(' ', '-');
    const auto check = [&](const QString& title, const QString& name) {
        QString window;
        OnScreen shown;
        // Placed once the window manager has framed it and the program has answered its frame.
        const bool inside = waitFor(
            [&] {
                window = windowTitled(title);
                if (window.isEmpty())
                    return false;
                shown = onScreen(window);
                return screen.contains(shown.frame);
            },
            15s);
        ASSERT_FALSE(window.isEmpty()) << "no window " << title.toStdString();
        QTest::qWait(300);
        saveFrame(shown.frame, stem + QLatin1Char('-') + name);
        EXPECT_TRUE(inside) << name.toStdString() << " frame " << shown.frame.x() << "," << shown.frame.y() << " "
                            << shown.frame.width() << "x" << shown.frame.height();
        EXPECT_LE(shown.minimum.height(), screen.height()) << name.toStdString();
        EXPECT_LE(shown.minimum.width(), screen.width()) << name.toStdString();
    };
    check(QString::fromUtf8(look.guideTitle), QStringLiteral("guide"));
    run.menuRows(item, QString::fromUtf8(look.settingsRow));
    check(QString::fromUtf8(look.settingsTitle), QStringLiteral("settings"));
}

INSTANTIATE_TEST_SUITE_P(Looks, WindowsOnScreenTest,
                         ::testing::Values(Look{"scale 2", "2", "1", "en", "obsidianDark", "Welcome to Quillora",
                                                "Quillora Settings", "Quillora Settings"},
                                           Look{"German 1.5", "", "1.5", "de", "blushLight", "Willkommen bei Quillora",
                                                "Quillora-Einstellungen", "Quillora-Einstellungen"},
                                           Look{"Russian 1.5 at scale 2", "2", "1.5", "ru", "obsidianDark",
                                                "Добро пожаловать в Quillora", "Настройки Quillora",
                                                "Настройки Quillora"}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ' || c == '.')
                                     c = '_';
                             return name;
                         });

} // namespace
} // namespace quillora::test
