/*
 * Pins down the shell's decision functions with plain values and no windows: activation policy,
 * what a launch or reopen does, which keys zoom, and where the settings window goes. Each result
 * depends only on the arguments passed, so a rule can be read from its table of cases.
 */
#include "Shell/LaunchAction.h"
#include "Shell/Ports/ActivationPolicy.h"
#include "Shell/SettingsWindowPlacement.h"
#include "Shell/UIScaleKeyAction.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

TEST(ShellRules, ActivationPolicyIsRegularWhileAnyWindowIsOpen)
{
    // The three low bits run through all eight combinations: 5, for example, is editor and
    // onboarding without settings. Only 0, with no window open, gives accessory.
    for (int flags = 0; flags < 8; ++flags) {
        const bool editor = flags & 1, settings = flags & 2, onboarding = flags & 4;
        EXPECT_EQ(wantedActivationPolicy(editor, settings, onboarding),
                  flags ? ActivationPolicy::regular : ActivationPolicy::accessory)
            << flags;
    }
}

TEST(ShellRules, LaunchAndReopen)
{
    // When the first argument is true the second makes no difference. It decides between editor
    // and onboarding only when the first is false.
    EXPECT_EQ(launchAction(true, true), LaunchAction::stayInTray);
    EXPECT_EQ(launchAction(true, false), LaunchAction::stayInTray);
    EXPECT_EQ(launchAction(false, true), LaunchAction::openEditor);
    EXPECT_EQ(launchAction(false, false), LaunchAction::showOnboarding);
    EXPECT_EQ(reopenAction(false, true), LaunchAction::openEditor);
    EXPECT_EQ(reopenAction(true, true), LaunchAction::showOnboarding);
    EXPECT_EQ(reopenAction(false, false), LaunchAction::showOnboarding);
}

TEST(ShellRules, UIScaleKeys)
{
    using A = UIScaleKeyAction;
    const auto ctrl = Qt::ControlModifier;
    const auto shift = Qt::ShiftModifier;
    const auto alt = Qt::AltModifier;
    const auto pad = Qt::KeypadModifier;
    // A press carries an optional key, the key as typed, and the modifiers. The first is empty for
    // the keypad, where the typed key decides. Shift changes the typed key, so Ctrl+Shift+=
    // arrives as Equal and Plus and still zooms in, while Ctrl+Shift+- types an underscore and
    // passes. With Alt added, that same underscore press zooms the canvas out.
    struct Case {
        const char* name;
        UIScaleKeyPress press;
        bool editorActive;
        A expected;
    } const cases[] = {
        {"Ctrl+=", {Qt::Key_Equal, Qt::Key_Equal, ctrl}, false, A::zoomInUI},
        {"Ctrl+Shift+= (types +)", {Qt::Key_Equal, Qt::Key_Plus, ctrl | shift}, false, A::zoomInUI},
        {"Ctrl+keypad +", {std::nullopt, Qt::Key_Plus, ctrl | pad}, false, A::zoomInUI},
        {"Ctrl+-", {Qt::Key_Minus, Qt::Key_Minus, ctrl}, false, A::zoomOutUI},
        {"Ctrl+keypad -", {std::nullopt, Qt::Key_Minus, ctrl | pad}, false, A::zoomOutUI},
        {"Ctrl+Shift+- passes", {Qt::Key_Minus, Qt::Key_Underscore, ctrl | shift}, false, A::pass},
        {"Ctrl+0", {Qt::Key_0, Qt::Key_0, ctrl}, false, A::resetUI},
        {"Ctrl+keypad 0", {std::nullopt, Qt::Key_0, ctrl | pad}, false, A::resetUI},
        {"Ctrl+Shift+0 passes", {Qt::Key_0, Qt::Key_ParenRight, ctrl | shift}, false, A::pass},
        {"= alone passes", {Qt::Key_Equal, Qt::Key_Equal, {}}, false, A::pass},
        {"Ctrl+Meta+= passes", {Qt::Key_Equal, Qt::Key_Equal, ctrl | Qt::MetaModifier}, false, A::pass},
        {"Ctrl+Alt+= zooms the canvas", {Qt::Key_Equal, Qt::Key_Equal, ctrl | alt}, true, A::zoomCanvasIn},
        {"Ctrl+Alt+Shift+- zooms the canvas out",
         {Qt::Key_Minus, Qt::Key_Underscore, ctrl | alt | shift},
         true,
         A::zoomCanvasOut},
        {"Ctrl+Alt+0 resets the canvas", {Qt::Key_0, Qt::Key_0, ctrl | alt}, true, A::resetCanvasZoom},
        {"Ctrl+Alt+= outside the editor passes", {Qt::Key_Equal, Qt::Key_Equal, ctrl | alt}, false, A::pass},
        {"Ctrl+Z passes", {Qt::Key_Z, Qt::Key_Z, ctrl}, true, A::pass},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uiScaleKeyAction(c.press, c.editorActive, false), c.expected) << c.name;
    // The same press zoomed in above. The last argument alone makes it pass, so a shortcut being
    // recorded is not taken as a zoom.
    EXPECT_EQ(uiScaleKeyAction({Qt::Key_Equal, Qt::Key_Equal, ctrl}, false, true), A::pass) << "while recording";
}

TEST(ShellRules, SettingsBesideOnboardingStaysInsideTheVisibleFrame)
{
    const QRect visible(0, 30, 1920, 1050); // a panel takes the top 30 pixels
    const QSize size(560, 700);
    // The wanted corner lies 44 right of and 28 below the onboarding window's: (300, 200) gives
    // (344, 228). It is then held 12 pixels inside the visible frame. From x 1700 the wanted 1744
    // is cut to 1348, and from x -400 the wanted -356 is raised to 12. At the top the limit is 30
    // + 12 = 42, because the frame starts below the panel.
    struct Case {
        const char* name;
        QRect onboarding;
        QPoint expected;
    } const cases[] = {
        {"beside", QRect(300, 200, 600, 500), QPoint(344, 228)},
        {"near the right edge", QRect(1700, 200, 600, 500), QPoint(1920 - 560 - 12, 228)},
        {"off the left", QRect(-400, 200, 600, 500), QPoint(12, 228)},
        {"near the bottom", QRect(300, 700, 600, 500), QPoint(344, 1080 - 700 - 12)},
        {"above the top", QRect(300, -100, 600, 500), QPoint(344, 42)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settingsWindowTopLeft(c.onboarding, visible, size), c.expected) << c.name;
    // Taller than the frame: the title bar stays reachable.
    EXPECT_EQ(settingsWindowTopLeft(QRect(300, 200, 600, 500), QRect(0, 0, 1280, 600), size).y(), 12);
}

} // namespace
} // namespace quillora
