#include "App/Look/LookFixture.h"
#include "App/Look/WidgetSurvey.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdlib>

namespace quillora::test {
namespace {

struct Switch {
    const char* name;
    Look to;
};

const Switch switches[] = {
    {"theme", Look{AppThemeMode::obsidianDark, AppLanguage::en, 1}},
    {"language", Look{AppThemeMode::blushLight, AppLanguage::de, 1}},
    {"scale", Look{AppThemeMode::blushLight, AppLanguage::en, 1.5}},
    {"all three", Look{AppThemeMode::obsidianDark, AppLanguage::ru, 0.85}},
};

// Pixels whose colour differs by more than a rounding step; every pixel when the sizes differ.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x)
            if (std::abs(qRed(p[x]) - qRed(q[x])) > 2 || std::abs(qGreen(p[x]) - qGreen(q[x])) > 2
                || std::abs(qBlue(p[x]) - qBlue(q[x])) > 2)
                ++count;
    }
    return count;
}

class LiveSwitchTest : public LookTest, public ::testing::WithParamInterface<Window> {};

// With the window open, each change of theme, language or scale leaves every widget as the same
// window built afresh in the new state shows it: colours, texts, tooltips, fonts, sizes, icons.
TEST_P(LiveSwitchTest, AnOpenWindowLooksAsOneBuiltInTheNewState)
{
    const Window window = GetParam();
    for (const Switch& change : switches) {
        SCOPED_TRACE(change.name);
        apply(Look{});
        if (window == Window::editor)
            openCaptureWithComments();
        QWidget& live = build(window);
        apply(change.to);
        settle();
        const auto survey = [window](QWidget& shown) {
            return isPaintedPanel(window) ? surveyPaintedLook(shown) : surveyLook(shown);
        };
        const QStringList liveLook = survey(live);
        QWidget& fresh = build(window);
        const QStringList freshLook = survey(fresh);
        const QStringList differences = surveyDifferences(liveLook, freshLook);
        if (!differences.isEmpty()) {
            // Both surveys whole, for a person to compare side by side.
            const QString stem =
                QStringLiteral("%1/look-%2-%3")
                    .arg(outputDir(), windowName(window), QString::fromLatin1(change.name).replace(' ', '-'));
            for (const auto& [suffix, lines] : {std::pair{"live", liveLook}, std::pair{"fresh", freshLook}}) {
                QFile file(stem + QLatin1Char('-') + QLatin1String(suffix) + QStringLiteral(".txt"));
                if (file.open(QIODevice::WriteOnly))
                    file.write(lines.join(QLatin1Char('\n')).toUtf8());
            }
        }
        EXPECT_TRUE(differences.isEmpty()) << change.name << ":\n" << differences.join(QLatin1Char('\n')).toStdString();
        windows.clear();
    }
}

// What is painted rather than set on a widget (painted buttons, cards, dividers) shows in the
// pixels only: after each change the open settings window paints exactly what a fresh one paints.
using LiveSwitchPixelsTest = LookTest;

TEST_F(LiveSwitchPixelsTest, AnOpenSettingsWindowPaintsAsOneBuiltInTheNewState)
{
    for (const Switch& change : switches) {
        SCOPED_TRACE(change.name);
        apply(Look{});
        QWidget& live = build(Window::settings);
        apply(change.to);
        settle();
        QWidget& fresh = build(Window::settings);
        const QImage livePixels = live.grab().toImage();
        const QImage freshPixels = fresh.grab().toImage();
        const int differing = differingPixels(livePixels, freshPixels);
        if (differing > 0) {
            const QString stem =
                QStringLiteral("look-settings-%1").arg(QString::fromLatin1(change.name).replace(' ', '-'));
            saveForInspection(livePixels, stem + QStringLiteral("-live"));
            saveForInspection(freshPixels, stem + QStringLiteral("-fresh"));
        }
        EXPECT_EQ(differing, 0) << change.name;
        windows.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, LiveSwitchTest,
                         ::testing::Values(Window::editor, Window::settings, Window::onboarding, Window::toast,
                                           Window::card, Window::strip, Window::countdown, Window::headsUp),
                         [](const auto& info) { return windowName(info.param).toStdString(); });

} // namespace
} // namespace quillora::test
