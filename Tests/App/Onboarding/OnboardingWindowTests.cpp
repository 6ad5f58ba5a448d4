/*
 * Drives an OnboardingWindowController through showing, closing, finishing and a change of
 * language, and reads the results from its window, its current view and the settings. The fixture
 * builds a fresh controller for each test and records what it reports in two lists, one for
 * visibility changes and one for hand-overs. Steps count from 0, and a view moves on only through
 * next(), so tests call it as often as the step they need. The last test checks little and mainly
 * saves pictures.
 */
#include "OnboardingFixture.h"

#include "Localization/L10n.h"
#include "Onboarding/OnboardingWindowController.h"
#include "Onboarding/PermissionsStep.h"
#include "Onboarding/PresetCard.h"
#include "Onboarding/ShortcutsAndThemeStep.h"
#include "Support/TestDesktopWindows.h"
#include "Support/TestHotKeys.h"
#include "Widgets/Capsule.h"
#include "Widgets/GradientButton.h"
#include "Widgets/HidingWindow.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

using namespace quillora;
using namespace quillora::test;

namespace {

using OnboardingWindowTest = OnboardingFixture;

class Controller : public OnboardingWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because settings is dereferenced for the controller just
        // below.
        OnboardingWindowTest::SetUp();
        controller = std::make_unique<OnboardingWindowController>(*settings, test::hotKeys(), test::desktopWindows(),
                                                                  services());
        controller->setOnVisibilityChanged([this](bool visible) { visibility << visible; });
        controller->setOnFinish([this] { handOvers << "finish"; });
        controller->setOnOpenDemo([this] { handOvers << "demo"; });
    }
    void TearDown() override
    {
        // The controller works on the base fixture's settings, so it goes before the base tears
        // down. Members are destroyed in reverse order, so without this reset both lists its
        // callbacks write to would be gone before it.
        controller.reset();
        OnboardingWindowTest::TearDown();
    }

    std::unique_ptr<OnboardingWindowController> controller;
    QList<bool> visibility;
    QStringList handOvers;
};

TEST_F(Controller, FirstShowMakesTheWindow)
{
    // Construction alone makes no window, and frame() stays empty until the first show.
    EXPECT_FALSE(controller->exists());
    EXPECT_FALSE(controller->frame().has_value());
    controller->show();
    ASSERT_TRUE(controller->exists());
    EXPECT_TRUE(controller->isVisible());
    EXPECT_EQ(controller->window()->windowTitle(), "Welcome to Quillora");
    EXPECT_EQ(controller->window()->size(), QSize(580, 490));
    EXPECT_EQ(controller->window()->minimumSize(), QSize(540, 460));
    EXPECT_TRUE(controller->frame().has_value());
    EXPECT_EQ(visibility, QList<bool>{true});
}

TEST_F(Controller, ClosingCountsAsCompletingAndTheNextShowStartsAfresh)
{
    controller->show();
    OnboardingView* first = controller->view();
    // Leaves step 0, so that finding step 0 after the second show proves a fresh start.
    first->next();
    controller->window()->close();
    EXPECT_TRUE(settings->hasCompletedOnboarding());
    EXPECT_FALSE(controller->isVisible());
    EXPECT_TRUE(controller->exists());
    EXPECT_EQ(visibility, (QList<bool>{true, false}));
    // Closing the window marks completion but reports neither a finish nor a demo.
    EXPECT_TRUE(handOvers.isEmpty());

    // Changed while the window is closed, so the new view has to pick up the permission as it is
    // now.
    granted = true;
    controller->show();
    EXPECT_NE(controller->view(), first);
    EXPECT_EQ(controller->view()->step(), 0);
    EXPECT_TRUE(controller->view()->hasPermission());
    // Showing it again never takes completion back.
    EXPECT_TRUE(settings->hasCompletedOnboarding());
}

TEST_F(Controller, ShowWhileVisibleKeepsTheStep)
{
    controller->show();
    OnboardingView* view = controller->view();
    view->next();
    controller->show();
    EXPECT_EQ(controller->view(), view);
    EXPECT_EQ(controller->view()->step(), 1);
}

TEST_F(Controller, FinishAndDemoCompleteCloseThenHandOver)
{
    struct Row {
        const char* button;
        // How many times next() is called before the button is clicked.
        int step;
        const char* handOver;
    };
    for (const Row& row :
         {Row{"skipButton", 0, "finish"}, Row{"startButton", 2, "finish"}, Row{"demoButton", 2, "demo"}}) {
        // The row before has completed onboarding; without this reset the completed=1 check below
        // would hold whatever the click did.
        settings->setHasCompletedOnboarding(false);
        handOvers.clear();
        controller->show();
        for (int i = 0; i < row.step; ++i)
            controller->view()->next();
        QStringList order;
        // Replaces the recorder from SetUp once the window is up, and notes the completion flag at
        // the moment the close is reported. One entry "closed completed=1" means the flag was set
        // before that and the close was reported once.
        controller->setOnVisibilityChanged([&order, this](bool visible) {
            if (!visible)
                order << QStringLiteral("closed completed=%1").arg(settings->hasCompletedOnboarding());
        });
        controller->view()->findChild<QAbstractButton*>(QLatin1String(row.button))->click();
        EXPECT_FALSE(controller->isVisible()) << row.button;
        EXPECT_EQ(order, QStringList{"closed completed=1"}) << row.button;
        EXPECT_EQ(handOvers, QStringList{QLatin1String(row.handOver)}) << row.button;
    }
}

TEST_F(Controller, LanguageChangeRetitlesAnOpenWindow)
{
    controller->show();
    settings->setLanguagePreference(AppLanguagePreference::specific(AppLanguage::de));
    EXPECT_EQ(controller->window()->windowTitle(), L10n::t(L10nKey::onboardingWindowTitle));
    // Without this, a title that stayed English would pass if the lookup above also gave the
    // English text.
    EXPECT_NE(controller->window()->windowTitle(), "Welcome to Quillora");
}

// Not compared: saved for a person to look at, each step in both brand themes at both scale ends.
TEST_F(Controller, ScreenshotsOfEachStep)
{
    grabber->refuse(QKeyCombination(Qt::Key_Print));
    for (const AppThemeMode theme : {AppThemeMode::obsidianDark, AppThemeMode::blushLight}) {
        for (const double scale : {0.85, 1.5}) {
            settings->setAppTheme(theme);
            settings->setUiScale(scale);
            // Showing a visible window keeps its view and step, so it is hidden first to begin the
            // next round at step 0. In the first round there is no window yet.
            if (controller->exists())
                controller->window()->hide();
            // True at 0.85 and false at 1.5, so each theme is pictured both with and without the
            // permission.
            granted = scale < 1;
            controller->show();
            for (int step = 0; step < 3; ++step) {
                if (step == 1)
                    controller->view()->shortcutsStep()->systemPresetCard()->click();
                // The badges finish their short animation first.
                Capsule* current = controller->view()->badge(step);
                EXPECT_TRUE(
                    QTest::qWaitFor([current] { return current->width() == int(current->targetWidth()); }, 2000));
                // Two themes, two scales and three steps give twelve pictures. Scale 0.85 at index
                // 0 ends in "-85-step1", scale 1.5 at index 2 in "-150-step3".
                saveForInspection(
                    controller->window()->grab().toImage(),
                    QStringLiteral("onboarding-%1-%2-step%3").arg(rawValue(theme)).arg(int(scale * 100)).arg(step + 1));
                controller->view()->next();
            }
        }
    }
    settings->setUiScale(1.0);
}

} // namespace
