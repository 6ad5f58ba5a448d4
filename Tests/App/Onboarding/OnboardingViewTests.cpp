/*
 * Drives the onboarding view as a user would, by clicking its buttons, and checks the texts, the
 * visible widgets, the stored settings and the fixture's counters. Time passes only when a test
 * advances the manual scheduler, so the permission check can be tested to the millisecond. Tables
 * of cases cover the desktops, languages and shortcuts, and the rules behind some of them are also
 * called directly, without a view. Expected texts are mostly English, so a test that switches the
 * language has to switch it back before it compares such a text.
 */
#include "OnboardingFixture.h"

#include "HotKeys/ShortcutCommandList.h"
#include "Onboarding/OnboardingRules.h"
#include "Onboarding/PermissionsStep.h"
#include "Onboarding/PresetCard.h"
#include "Onboarding/ReadyStep.h"
#include "Onboarding/ShortcutsAndThemeStep.h"
#include "Widgets/BorderedButton.h"
#include "Widgets/Capsule.h"
#include "Widgets/Card.h"
#include "Widgets/GradientButton.h"

#include "Localization/L10n.h"
#include "Support/TestHotKeys.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QPushButton>

using namespace quillora;
using namespace quillora::test;

namespace {

using OnboardingViewTest = OnboardingFixture;
using Button = OnboardingRules::BottomButton;

// Lists the bottom buttons that are not hidden, in the fixed order of the names below, which is
// also the order the expectations must use. The five buttons have to exist in the view at all
// times, since the result of findChild is used without a check.
QStringList visibleButtons(const QWidget& view)
{
    QStringList names;
    for (const char* name : {"skipButton", "backButton", "nextButton", "startButton", "demoButton"}) {
        // isHidden tells whether the button itself was hidden, whereas isVisible would also be
        // false while the view is not shown.
        if (!view.findChild<QAbstractButton*>(QLatin1String(name))->isHidden())
            names << QLatin1String(name);
    }
    return names;
}

TEST_F(OnboardingViewTest, ButtonsAndBadgesOfEachStep)
{
    auto view = makeView();
    view->show();
    // Indexed by the step number: the first, the middle and the last page.
    const QStringList expected[] = {
        {"skipButton", "nextButton"},
        {"backButton", "nextButton"},
        {"backButton", "startButton", "demoButton"},
    };
    // The loop calls next three times, once more than there are pages to move to. The third call
    // is made on the last page.
    for (int step = 0; step < 3; ++step) {
        ASSERT_EQ(view->step(), step);
        EXPECT_EQ(visibleButtons(*view), expected[step]) << step;
        for (int badge = 0; badge < 3; ++badge) {
            // The badge of the current step is the wide one: on step 1 the widths are 8, 24 and 8.
            // The target width is compared, so the result does not depend on how far an animation
            // has come.
            EXPECT_EQ(view->badge(badge)->targetWidth(), badge == step ? 24 : 8) << step << badge;
            EXPECT_EQ(view->badge(badge)->fill(), badge == step ? Capsule::Fill::gradient : Capsule::Fill::divider);
        }
        EXPECT_EQ(view->permissionsStep()->isVisible(), step == 0);
        EXPECT_EQ(view->readyStep()->isVisible(), step == 2);
        view->next();
    }
    // Next is not offered on the last step; the view stays there.
    EXPECT_EQ(view->step(), 2);
    // Two clicks lead from step 2 back to step 0, through the Back button of the last and of the
    // middle page.
    view->findChild<QAbstractButton*>("backButton")->click();
    view->findChild<QAbstractButton*>("backButton")->click();
    EXPECT_EQ(view->step(), 0);
    EXPECT_EQ(OnboardingRules::bottomButtons(0), (std::vector<Button>{Button::skip, Button::next}));
}

TEST_F(OnboardingViewTest, EndingButtonsOnlyCallTheirCallbacks)
{
    // The view is never shown here. A click made in code works on an enabled button all the same.
    auto view = makeView();
    view->findChild<QAbstractButton*>("skipButton")->click();
    view->next();
    view->next();
    view->findChild<QAbstractButton*>("startButton")->click();
    view->findChild<GradientButton*>("demoButton")->click();
    // Skip and Start share the finish callback, which makes two calls, while the demo button has a
    // callback of its own.
    EXPECT_EQ(finishCalls, 2);
    EXPECT_EQ(demoCalls, 1);
    // The view leaves the settings alone when it ends, so marking the onboarding as completed is
    // up to whoever supplies the callback.
    EXPECT_FALSE(settings->hasCompletedOnboarding());
}

TEST_F(OnboardingViewTest, PermissionCardFlipsWithinASecond)
{
    auto view = makeView();
    view->show();
    PermissionsStep* step = view->permissionsStep();
    EXPECT_EQ(step->cardTitle(), "“Screen Recording” permission required");
    EXPECT_TRUE(step->requestButton()->isVisible());
    // No desktop page for screen access: no button that would do nothing.
    EXPECT_FALSE(step->settingsButton()->isVisible());

    // This changes only what the permission callback answers. The view learns of it at its next
    // check.
    granted = true;
    // 999 ms is just short of the interval and must change nothing. The single millisecond after
    // it completes the second and triggers the check.
    scheduler.advance(std::chrono::milliseconds(999));
    EXPECT_FALSE(view->hasPermission());
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(view->hasPermission());
    EXPECT_EQ(step->cardTitle(), "Screen Recording access granted!");
    EXPECT_EQ(step->permissionCard()->look().stroke, Card::Stroke::success);
    EXPECT_FALSE(step->requestButton()->isVisible());
    // It keeps checking every second.
    granted = false;
    // The check goes on after a grant, so a permission that is withdrawn is noticed within a
    // second too.
    scheduler.advance(std::chrono::milliseconds(1000));
    EXPECT_FALSE(view->hasPermission());
}

TEST_F(OnboardingViewTest, RequestGrantedAtOnceSwitchesInTheSameUpdate)
{
    granted = false;
    grantOnRequest = true;
    auto view = makeView();
    view->show();
    // The scheduler is not advanced in this test, so the switch to the granted state has to come
    // from the click itself and not from the periodic check.
    view->permissionsStep()->requestButton()->click();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(view->hasPermission());
    EXPECT_FALSE(view->permissionsStep()->requestButton()->isVisible());
}

TEST_F(OnboardingViewTest, ARefusedTestCaptureSaysWhatToDoOnThatDesktop)
{
    struct Row {
        const char* what;
        QStringList desktops;
        ScreenAccessAnswer answer;
        L10nKey advice;
    };
    // The first row names two desktops, of which the second decides. An unknown desktop and an
    // empty list both get the general advice, and a failed portal gets a text of its own even on
    // GNOME.
    const Row rows[] = {
        {"Ubuntu's GNOME", {"ubuntu", "GNOME"}, ScreenAccessAnswer::refused, L10nKey::permissionRefusedGnome},
        {"KDE Plasma", {"KDE"}, ScreenAccessAnswer::refused, L10nKey::permissionRefusedKde},
        {"sway", {"sway"}, ScreenAccessAnswer::refused, L10nKey::permissionRefusedOther},
        {"no desktop named", {}, ScreenAccessAnswer::refused, L10nKey::permissionRefusedOther},
        {"a portal without an answer", {"GNOME"}, ScreenAccessAnswer::failed, L10nKey::permissionPortalFailed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The row before ended with a granted permission, so the state is put back first. The
        // values must be set before makeView, which copies the desktops into the services.
        granted = false;
        grantOnRequest = false;
        answer = ScreenAccessAnswer::none;
        answerOnRequest = row.answer;
        desktops = row.desktops;
        auto view = makeView();
        view->show();
        // Before the first request there is no answer yet, so the card shows its usual text and no
        // advice.
        EXPECT_EQ(view->permissionsStep()->cardText(), L10n::t(L10nKey::onboardingStep1NeededSubtitle));
        view->permissionsStep()->requestButton()->click();
        EXPECT_EQ(view->permissionsStep()->cardText(), L10n::t(row.advice));
        EXPECT_TRUE(view->permissionsStep()->requestButton()->isVisible()) << "the user may try again";

        // In a second language, and then granted on the next try.
        const QString english = view->permissionsStep()->cardText();
        // The open view has to translate the advice it already shows. The comparison with the
        // English text makes sure that the words really changed and that both sides did not simply
        // stay English.
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::de));
        EXPECT_EQ(view->permissionsStep()->cardText(), L10n::t(row.advice));
        EXPECT_NE(view->permissionsStep()->cardText(), english);
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
        // The second request succeeds, which must replace the advice with the granted text. The
        // title is compared in English, so the language was switched back just before.
        grantOnRequest = true;
        answerOnRequest = ScreenAccessAnswer::granted;
        view->permissionsStep()->requestButton()->click();
        EXPECT_EQ(view->permissionsStep()->cardTitle(), "Screen Recording access granted!");
        EXPECT_EQ(view->permissionsStep()->cardText(), L10n::t(L10nKey::onboardingStep1GrantedSubtitle));
    }
}

// Checks the rule alone, without a view or any services.
TEST(OnboardingRulesTest, ScreenAccessAdviceFollowsTheAnswerAndTheDesktop)
{
    using A = ScreenAccessAnswer;
    // An answer of none or granted gives no advice whatever the desktop. After a refusal the
    // desktop's name decides, in either case of letters, so "gnome" counts like "GNOME". After a
    // failure the desktop plays no part, and an empty list gives the same advice as KDE.
    const struct {
        A answer;
        QStringList desktops;
        std::optional<L10nKey> advice;
    } rows[] = {
        {A::none, {"GNOME"}, std::nullopt},
        {A::granted, {"GNOME"}, std::nullopt},
        {A::refused, {"GNOME-Classic", "GNOME"}, L10nKey::permissionRefusedGnome},
        {A::refused, {"gnome"}, L10nKey::permissionRefusedGnome},
        {A::refused, {"KDE"}, L10nKey::permissionRefusedKde},
        {A::refused, {"Unity"}, L10nKey::permissionRefusedOther},
        {A::failed, {"KDE"}, L10nKey::permissionPortalFailed},
        {A::failed, {}, L10nKey::permissionPortalFailed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.desktops.join(':').toStdString());
        // Both sides are optionals, so a row with std::nullopt passes only when the rule gives no
        // advice at all.
        EXPECT_EQ(OnboardingRules::screenAccessAdvice(row.answer, row.desktops), row.advice);
    }
}

TEST_F(OnboardingViewTest, TheClickAllowTipShowsOnlyWhereTheDesktopMayAsk)
{
    // The tip needs both conditions. GNOME without the portal shows none, and neither does sway
    // with it.
    const struct {
        const char* what;
        bool throughPortal;
        QStringList desktops;
        bool tip;
    } rows[] = {
        {"GNOME's portal", true, {"ubuntu", "GNOME"}, true},
        {"KDE's portal", true, {"KDE"}, true},
        {"sway's portal, which asks nothing", true, {"sway"}, false},
        {"sway through screencopy", false, {"sway"}, false},
        {"X11", false, {"GNOME"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The rule is checked first and the view after it, so a failure shows whether the rule is
        // wrong or the view does not follow it.
        EXPECT_EQ(OnboardingRules::showsConsentTip(row.throughPortal, row.desktops), row.tip);
        // Both values are copied into the services by makeView, so they are set before it and each
        // row builds a view of its own.
        screenAccessNeedsConsent = row.throughPortal;
        desktops = row.desktops;
        auto view = makeView();
        view->show();
        EXPECT_EQ(view->permissionsStep()->showsConsentTip(), row.tip);
    }
}

TEST_F(OnboardingViewTest, GrantedAtCreationShowsTheGrantedCard)
{
    // X11: screen capture needs no consent, the card says so at once.
    granted = true;
    // The permission is already there when the view is built, and no time passes, so the granted
    // card cannot come from the periodic check.
    auto view = makeView();
    view->show();
    EXPECT_EQ(view->permissionsStep()->cardTitle(), "Screen Recording access granted!");
    EXPECT_FALSE(view->permissionsStep()->requestButton()->isVisible());
}

TEST_F(OnboardingViewTest, PresetCardsApplyAgainWhenPressedAgain)
{
    auto view = makeView();
    view->show();
    view->next();
    ShortcutsAndThemeStep* step = view->shortcutsStep();
    // With no shortcut changed yet, the default card is the selected one and the hint that goes
    // with the system preset is hidden.
    EXPECT_TRUE(step->defaultPresetCard()->isSelected());
    EXPECT_FALSE(step->hintRow()->isVisible());

    // The second click lands on a card that is already selected. It must apply the preset again
    // and not be ignored, which is why two reloads are expected.
    step->systemPresetCard()->click();
    step->systemPresetCard()->click();
    EXPECT_EQ(registrar.reloads, 2);
    EXPECT_TRUE(view->usedSystemPreset());
    EXPECT_EQ(settings->binding(GlobalHotKeyAction::captureFullscreen),
              (HotKeyBinding{QKeyCombination(Qt::Key_Print), {}}));
    EXPECT_TRUE(step->systemPresetCard()->isSelected());
    EXPECT_TRUE(step->hintRow()->isVisible());
    step->keyboardSettingsLink()->click();
    EXPECT_EQ(keyboardSettingsOpened, 1);

    // A shortcut changed in between is reset by pressing the selected default card again.
    step->defaultPresetCard()->click();
    // Changing a single shortcut does not count as a full reload. The total of 4 is made up of two
    // clicks on the system card and two on the default card.
    settings->setBinding(HotKeyBinding{Qt::ShiftModifier | Qt::Key_Print, {}}, GlobalHotKeyAction::openEditor);
    step->defaultPresetCard()->click();
    EXPECT_EQ(registrar.reloads, 4);
    // Applying the default preset removes the stored overrides, including the one just set for
    // openEditor, instead of writing the default keys as overrides.
    EXPECT_TRUE(settings->hotKeyOverrides().empty());
    EXPECT_FALSE(step->hintRow()->isVisible());
}

TEST_F(OnboardingViewTest, RefusedShortcutsShowOnTheChosenPresetCard)
{
    // The refusal must be set before the preset is applied, because the grabber is asked while the
    // keys are registered. Print is the key that the system preset gives to the full-screen
    // capture.
    grabber->refuse(QKeyCombination(Qt::Key_Print));
    auto view = makeView();
    view->show();
    view->next();
    ShortcutsAndThemeStep* step = view->shortcutsStep();
    step->systemPresetCard()->click();
    EXPECT_EQ(step->systemPresetCard()->occupiedText(), "⚠ Taken by the desktop or another app: Capture full screen");
    // The warning belongs to the chosen card alone, although both cards are on the page.
    EXPECT_EQ(step->defaultPresetCard()->occupiedText(), "");
    // Changing the preset registers other keys, so the warning must vanish from the system card
    // and not stay behind as a stale message.
    step->defaultPresetCard()->click();
    EXPECT_EQ(step->defaultPresetCard()->occupiedText(), "");
    EXPECT_EQ(step->systemPresetCard()->occupiedText(), "");
}

TEST_F(OnboardingViewTest, KeyboardSettingsLinkOnlyWhereAProgramWasFound)
{
    // services() returns a copy, so a single answer can be changed here before the view is built
    // by hand. The two empty callbacks are never reached, because the test clicks none of the
    // ending buttons.
    OnboardingServices s = services();
    s.canOpenShortcutSettings = false;
    OnboardingView view(*settings, test::hotKeys(), s, {}, {});
    view.show();
    view.next();
    view.shortcutsStep()->systemPresetCard()->click();
    // The hint itself still applies to the system preset. Only the link inside it goes when there
    // is no program to open.
    EXPECT_TRUE(view.shortcutsStep()->hintRow()->isVisible());
    EXPECT_FALSE(view.shortcutsStep()->keyboardSettingsLink()->isVisible());
}

TEST_F(OnboardingViewTest, WithoutDesktopShortcutsTheCommandsTakeThePresetsPlace)
{
    OnboardingServices s = services();
    // The guide and the list of copied texts are declared before the views, so they outlive the
    // callbacks that refer to them.
    ShortcutGuide guide;
    guide.commands = {{GlobalHotKeyAction::quickCommentArea, "quillora --action quick-comment"},
                      {GlobalHotKeyAction::captureArea, "quillora --action area"}};
    // The guide is captured by reference and copied at each call, so the change made to it further
    // down reaches the second view.
    s.shortcutGuide = [&guide] { return guide; };
    QStringList copied;
    // Returning true reports that the copy succeeded, and the button is then expected to read
    // "Copied".
    s.copyText = [&](const QString& text) {
        copied << text;
        return true;
    };
    OnboardingView view(*settings, test::hotKeys(), s, {}, {});
    view.resize(580, 490);
    view.show();
    view.next();
    ShortcutsAndThemeStep* step = view.shortcutsStep();
    ShortcutCommandList* list = step->commandList();
    // The list is used through this pointer from here on, so a missing list has to end the test.
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(step->defaultPresetCard()->isVisible());
    EXPECT_FALSE(step->systemPresetCard()->isVisible());
    EXPECT_FALSE(step->hintRow()->isVisible());
    saveForInspection(step->grab().toImage(), QStringLiteral("onboarding-shortcut-commands"));

    // The button is looked up by its action, and captureArea is the second command of the guide.
    // This shows that a button copies its own command and not simply the first one.
    list->copyButton(GlobalHotKeyAction::captureArea)->click();
    EXPECT_EQ(copied, QStringList{"quillora --action area"});
    EXPECT_EQ(list->copyButton(GlobalHotKeyAction::captureArea)->text(), "Copied");
    ASSERT_TRUE(list->openSettingsButton()->isVisible());
    list->openSettingsButton()->click();
    EXPECT_EQ(keyboardSettingsOpened, 1);

    EXPECT_EQ(list->introText(), L10n::t(L10nKey::shortcutCommandIntro)) << "a desktop with keyboard settings";

    // Prepares the second case: no settings program, but a line for a config file. Both changes
    // are made before the view that needs them is built.
    s.canOpenShortcutSettings = false;
    guide.configLine = QStringLiteral("bindsym Shift+Mod4+6 exec quillora --action area");
    OnboardingView sway(*settings, test::hotKeys(), s, {}, {});
    sway.resize(580, 490);
    sway.show();
    sway.next();
    EXPECT_FALSE(sway.shortcutsStep()->commandList()->openSettingsButton()->isVisible());
    // sway has no keyboard settings: the intro gives the line for its config file instead.
    const QString intro = sway.shortcutsStep()->commandList()->introText();
    // The config line has to stand on a line of its own at the very end of the intro, so that it
    // can be read and copied apart from the sentence before it.
    EXPECT_TRUE(intro.endsWith(QStringLiteral("\nbindsym Shift+Mod4+6 exec quillora --action area")))
        << intro.toStdString();
    EXPECT_FALSE(intro.contains(QStringLiteral("keyboard settings"))) << intro.toStdString();
    saveForInspection(sway.shortcutsStep()->grab().toImage(), QStringLiteral("onboarding-shortcut-commands-sway"));
}

TEST_F(OnboardingViewTest, ExactlyOneThemeButtonMarksTheStoredTheme)
{
    auto view = makeView();
    view->next();
    ShortcutsAndThemeStep* step = view->shortcutsStep();
    // The click must reach the stored settings. The change made after it goes the other way, from
    // the settings to the buttons.
    step->themeButton(AppThemeMode::blushLight)->click();
    EXPECT_EQ(settings->appTheme(), AppThemeMode::blushLight);
    // Changed elsewhere while open, followed here.
    settings->setAppTheme(AppThemeMode::obsidianDark);
    // Going through all the modes proves both halves: the stored theme has the accent stroke, and
    // the one chosen by the click before has lost it.
    for (const AppThemeMode mode : AppThemeModes::allCases) {
        EXPECT_EQ(step->themeButton(mode)->look().stroke,
                  mode == AppThemeMode::obsidianDark ? Card::Stroke::accent : Card::Stroke::divider);
    }
}

TEST_F(OnboardingViewTest, FirstReadyRowNamesTheQuickCommentShortcutLive)
{
    auto view = makeView();
    view->next();
    view->next();
    // An empty binding means that the user removed the shortcut. The row then still needs keys to
    // name, and the title shows the default ones.
    struct Row {
        std::optional<HotKeyBinding> binding;
        const char* title;
    };
    const Row rows[] = {
        {defaultBinding(GlobalHotKeyAction::quickCommentArea), "Press Shift+Super+2"},
        {HotKeyBinding{Qt::ShiftModifier | Qt::Key_Print, {}}, "Press Shift+Print"},
        // Removed: the default keys stand in.
        {std::nullopt, "Press Shift+Super+2"},
    };
    // The same view serves all the rows, so the title has to follow the setting while the page is
    // open.
    for (const Row& row : rows) {
        settings->setBinding(row.binding, GlobalHotKeyAction::quickCommentArea);
        EXPECT_EQ(view->readyStep()->rowTitle(0), QString::fromUtf8(row.title));
    }
}

// The copy-and-close row names the editor's own keys in each language's key names, in the words
// the row always had.
TEST_F(OnboardingViewTest, CopyAndCloseRowNamesTheEditorsKeysInEachLanguage)
{
    auto view = makeView();
    view->next();
    view->next();
    // Key names are translated along with the sentence: Ctrl is Strg in German, and Enter is Intro
    // in Spanish and Entrée in French. The punctuation follows the language too, such as the
    // full-width brackets in Chinese.
    const struct {
        AppLanguage language;
        const char* title;
    } rows[] = {
        {AppLanguage::ru, "Нажмите Ctrl+Enter (копировать и закрыть)"},
        {AppLanguage::en, "Press Ctrl+Enter (Copy & Close)"},
        {AppLanguage::zh, "按 Ctrl+Enter（复制并关闭）"},
        {AppLanguage::es, "Pulsa Ctrl+Intro (copiar y cerrar)"},
        {AppLanguage::fr, "Appuyez sur Ctrl+Entrée (copier et fermer)"},
        {AppLanguage::pt, "Pressione Ctrl+Enter (copiar e fechar)"},
        {AppLanguage::de, "Drücken Sie Strg+Eingabe (Kopieren & Schließen)"},
    };
    for (const auto& row : rows) {
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(row.language));
        // Row 2 is the third row of the last page. The view stays open through all the languages,
        // so its title must be set anew at every switch.
        EXPECT_EQ(view->readyStep()->rowTitle(2), QString::fromUtf8(row.title));
    }
    // The language manager is shared by the whole test program, so the language does not stay at
    // the last row's German.
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
}

// Where the desktop binds commands to keys, the default keys bind nothing: the last step names
// the quick-comment command the user bound instead, in the active language.
TEST_F(OnboardingViewTest, FirstReadyRowNamesTheCommandWhereTheDesktopBindsCommands)
{
    // The quick-comment command stands second on purpose for the check: the rule has to find it by
    // its action, since taking the first command would name the area capture.
    const std::vector<ShortcutCommand> commands{
        {GlobalHotKeyAction::captureArea, "quillora --action area"},
        {GlobalHotKeyAction::quickCommentArea, "quillora --action quick-comment"}};
    const auto binding = defaultBinding(GlobalHotKeyAction::quickCommentArea);
    // The binding is the same in all rows, so the list of commands and the language alone decide
    // the title. An empty list and a list without the quick-comment command both lead back to the
    // keys.
    struct Row {
        AppLanguage language;
        std::vector<ShortcutCommand> commands;
        const char* title;
    } rows[] = {
        {AppLanguage::en, {}, "Press Shift+Super+2"},
        {AppLanguage::en, commands, "Press the shortcut you bound to quillora --action quick-comment"},
        {AppLanguage::de, commands,
         "Drücken Sie das Tastenkürzel, das Sie dem Befehl quillora --action quick-comment zugewiesen haben"},
        // A guide without the quick-comment command falls back to the keys.
        {AppLanguage::en, {commands.front()}, "Press Shift+Super+2"},
    };
    for (const Row& row : rows) {
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(row.language));
        EXPECT_EQ(OnboardingRules::readyFirstRowTitle(binding, row.commands), QString::fromUtf8(row.title));
    }

    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    // The same rule is now checked through a view, which gets the commands from the guide in its
    // services.
    OnboardingServices s = services();
    s.shortcutGuide = [&commands] {
        ShortcutGuide guide;
        guide.commands = commands;
        return guide;
    };
    OnboardingView view(*settings, test::hotKeys(), s, {}, {});
    view.show();
    view.next();
    view.next();
    EXPECT_EQ(view.readyStep()->rowTitle(0),
              QStringLiteral("Press the shortcut you bound to quillora --action quick-comment"));
}

TEST_F(OnboardingViewTest, LanguageMenuSystemEntryAndChecks)
{
    // Stands in for the languages of the system. The first entry decides, and "de-AT" leads to
    // German although it names a region.
    AppLanguages::setPreferredLanguagesOverride(QStringList{"de-AT", "en-US"});
    settings->setLanguagePreference(AppLanguagePreference::system());
    // The stored preference stays at system while the texts are set to English. That is why the
    // first entry reads "System (Deutsch)", with an English word around the German name.
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    auto view = makeView();
    QMenu* menu = view->buildLanguageMenu();
    QList<QAction*> items;
    // Separators are actions as well. They are left out so that the indexes below count only the
    // entries that can be chosen.
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            items << action;
    }
    // One entry for the system and seven languages. The indexes below reach up to 7, so a shorter
    // menu must end the test here.
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items[0]->text(), "System (Deutsch)");
    EXPECT_EQ(items[7]->text(), "Deutsch (DE)");
    // With the system preference only the system entry is checked.
    for (int index = 0; index < items.size(); ++index)
        EXPECT_EQ(items[index]->isChecked(), index == 0) << index;
    EXPECT_TRUE(menu->actions()[1]->isSeparator());

    // Entry 5 is French. Choosing it must store the language, change the code shown by the view
    // and translate the open page.
    items[5]->trigger();
    EXPECT_EQ(settings->languagePreference(), AppLanguagePreference::specific(AppLanguage::fr));
    EXPECT_EQ(view->languageCode(), "FR");
    EXPECT_EQ(view->findChild<QAbstractButton*>("skipButton")->text(), L10n::t(L10nKey::onboardingSkip));
    // Guards against both sides of the comparison above having stayed English.
    EXPECT_NE(view->findChild<QAbstractButton*>("skipButton")->text(), "Skip");

    // Japanese is not among the languages of the menu, so the system entry falls back to English.
    // The expected text is taken from L10n because the texts are French by now.
    AppLanguages::setPreferredLanguagesOverride(QStringList{"ja"});
    EXPECT_EQ(view->buildLanguageMenu()->actions().first()->text(),
              L10n::t(L10nKey::languageSystemAuto, {{"language", "English"}}));
}

TEST_F(OnboardingViewTest, ScaleChangesFontsButNotPaddingOrMinimumSize)
{
    auto view = makeView();
    view->show();
    auto* skip = view->findChild<QAbstractButton*>("skipButton");
    // Sizes are read before the scale changes, on a view that stays open, so the test also shows
    // that the change reaches existing widgets.
    const double before = skip->font().pointSizeF();
    const QMargins padding = view->findChild<QWidget*>("stepArea")->layout()->contentsMargins();
    settings->setUiScale(1.5);
    // The bound of 1.4 leaves room for rounding: a font of 10 points should come to about 15 and
    // has to exceed 14.
    EXPECT_GT(skip->font().pointSizeF(), before * 1.4);
    EXPECT_EQ(view->findChild<QWidget*>("stepArea")->layout()->contentsMargins(), padding);
    EXPECT_EQ(view->minimumSize(), QSize(540, 460));
    // The fixture's teardown restores the theme and the language but not the scale, so the test
    // does that itself.
    settings->setUiScale(1.0);
}

} // namespace
