#include "App/Look/LookFixture.h"
#include "App/Look/WidgetSurvey.h"

#include <QDir>
#include <QFile>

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
        const QStringList liveLook = surveyLook(live);
        QWidget& fresh = build(window);
        const QStringList freshLook = surveyLook(fresh);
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

INSTANTIATE_TEST_SUITE_P(Windows, LiveSwitchTest,
                         ::testing::Values(Window::editor, Window::settings, Window::onboarding),
                         [](const auto& info) { return windowName(info.param).toStdString(); });

} // namespace
} // namespace quillora::test
