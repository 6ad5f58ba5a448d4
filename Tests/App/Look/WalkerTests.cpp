#include "App/Look/LookFixture.h"
#include "App/Look/WidgetSurvey.h"

#include "Localization/AppLanguage.h"
#include "Localization/L10n.h"

#include <QMenu>

namespace quillora::test {
namespace {

class WalkerTest : public LookTest, public ::testing::WithParamInterface<Window> {};

// The heads-up panel wraps its status to two lines and then cuts it.
QStringList mayBeCut(Window window)
{
    return window == Window::headsUp ? QStringList{L10n::t(L10nKey::scrollHudManualStatus)} : QStringList{};
}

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
                const QStringList found = window == Window::trayMenu ? cutMenuText(static_cast<QMenu&>(shown))
                                          : isPaintedPanel(window)   ? cutPaintedText(shown, mayBeCut(window))
                                                                     : cutTextAndOverlaps(shown);
                EXPECT_TRUE(found.isEmpty()) << look.name().toStdString() << ":\n"
                                             << found.join(QLatin1Char('\n')).toStdString();
                windows.clear();
            }
}

INSTANTIATE_TEST_SUITE_P(Windows, WalkerTest,
                         ::testing::Values(Window::editor, Window::settings, Window::onboarding, Window::trayMenu,
                                           Window::toast, Window::card, Window::strip, Window::countdown,
                                           Window::headsUp),
                         [](const auto& info) { return windowName(info.param).toStdString(); });

} // namespace
} // namespace quillora::test
