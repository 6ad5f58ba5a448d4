#include "App/Look/LookFixture.h"
#include "App/Look/WidgetSurvey.h"

#include "Localization/AppLanguage.h"

namespace quillora::test {
namespace {

class WalkerTest : public LookTest, public ::testing::WithParamInterface<Window> {};

// In both themes, at the smallest, the normal and the largest interface scale and in every
// language, no label or button of the window is cut and no two laid-out siblings overlap.
TEST_P(WalkerTest, NoTextIsCutAndNoSiblingsOverlapInAnyLook)
{
    const Window window = GetParam();
    if (window == Window::editor)
        openCaptureWithComments();
    for (AppThemeMode theme : {AppThemeMode::blushLight, AppThemeMode::obsidianDark})
        for (double scale : {0.85, 1.0, 1.5})
            for (AppLanguage language : AppLanguages::allCases) {
                const Look look{theme, language, scale};
                apply(look);
                QWidget& shown = build(window);
                const QStringList found = cutTextAndOverlaps(shown);
                EXPECT_TRUE(found.isEmpty()) << look.name().toStdString() << ":\n"
                                             << found.join(QLatin1Char('\n')).toStdString();
                // The settings form reflows down to the narrowest window it allows.
                if (window == Window::settings) {
                    shown.resize(shown.minimumWidth(), shown.height());
                    settle();
                    const QStringList narrow = cutTextAndOverlaps(shown);
                    EXPECT_TRUE(narrow.isEmpty()) << look.name().toStdString() << " at " << shown.width() << " px:\n"
                                                  << narrow.join(QLatin1Char('\n')).toStdString();
                }
                windows.clear();
            }
}

INSTANTIATE_TEST_SUITE_P(Windows, WalkerTest, ::testing::Values(Window::editor, Window::settings, Window::onboarding),
                         [](const auto& info) { return windowName(info.param).toStdString(); });

} // namespace
} // namespace quillora::test
