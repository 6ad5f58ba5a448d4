/*
 * Provides the surroundings in which the onboarding view is tested: settings in a temporary
 * folder, the shared hot-key manager over a fake grabber, and callbacks that answer from members
 * of the fixture. A test sets those members, builds a view and reads the counters afterwards. The
 * language, the theme and the hot-key manager are shared between tests, which is why the teardown
 * puts them back.
 */
#pragma once

#include "Actions/HotKeyRegistrar.h"
#include "HotKeys/HotKeyManager.h"
#include "Localization/LocalizationManager.h"
#include "Onboarding/OnboardingView.h"
#include "Preferences/AppSettings.h"
#include "Shell/AppliedLook.h"
#include "Support/FakeKeyGrabber.h"

#include "Support/ManualScheduler.h"
#include "Support/TestEnvironment.h"
#include "Support/TestHotKeys.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quillora::test {

// Passes every registration on to the real manager and counts the full re-registrations.
class CountingRegistrar final : public HotKeyRegistrar {
public:
    bool updateBinding(GlobalHotKeyAction action, const std::optional<HotKeyBinding>& binding) override
    {
        return test::hotKeys().updateBinding(action, binding);
    }
    void reloadAll(const AppSettings& settings) override
    {
        // Counted before the call is passed on, so a test can tell a preset applied twice from one
        // applied once even when the bindings end up the same.
        ++reloads;
        test::hotKeys().reloadAll(settings);
    }
    int reloads = 0;
};

// Settings of their own, the hot-key manager over a fake grabber, a manual clock, English texts
// and a screen-access answer the test sets.
class OnboardingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
        ASSERT_TRUE(dir.isValid());
        // The fake grabber has to be in place before registerAll below asks for the first key.
        grabber = test::installFakeKeyGrabber();
        settings = std::make_unique<AppSettings>(dir.filePath("Quillora.conf"));
        // The look and language follow the settings as in the program.
        AppliedLook::follow(*settings);
        settings->setHotKeyRegistrar(&registrar);
        // Called on the manager directly, not through the registrar, so this first registration is
        // not counted in reloads.
        test::hotKeys().registerAll(*settings, {});
    }

    void TearDown() override
    {
        test::hotKeys().unregisterAll();
        settings->setAppTheme(AppThemeMode::system);
        LocalizationManager::shared().setPreference(AppLanguagePreference::system());
        // Drops the language list that a test may have put in place of the system's, which would
        // otherwise reach later tests.
        AppLanguages::setPreferredLanguagesOverride(std::nullopt);
    }

    // The callbacks read the members when they are called, so a test may change granted while a
    // view is open. The plain values, such as desktops and screenAccessNeedsConsent, are copied
    // here and must be set before the view is built.
    OnboardingServices services()
    {
        OnboardingServices s;
        s.hasScreenRecordingPermission = [this] { return granted; };
        s.requestScreenRecordingPermission = [this] {
            // A request overwrites both the permission and the last answer with the prepared
            // results. With grantOnRequest left false, a request also takes back a permission set
            // earlier.
            ++requests;
            granted = grantOnRequest;
            answer = answerOnRequest;
            return granted;
        };
        s.lastScreenAccessAnswer = [this] { return answer; };
        s.desktops = desktops;
        s.screenAccessNeedsConsent = screenAccessNeedsConsent;
        s.canOpenScreenRecordingSettings = false;
        s.openScreenRecordingSettings = [] {};
        s.canOpenShortcutSettings = true;
        s.openShortcutSettings = [this] { ++keyboardSettingsOpened; };
        s.scheduler = &scheduler;
        return s;
    }

    std::unique_ptr<OnboardingView> makeView()
    {
        auto view = std::make_unique<OnboardingView>(
            *settings, test::hotKeys(), services(), [this] { ++demoCalls; }, [this] { ++finishCalls; });
        view->resize(580, 490);
        return view;
    }

    // Members are destroyed in reverse order, so the settings go before the registrar they point
    // to and before the folder that holds their file.
    QTemporaryDir dir;
    test::FakeKeyGrabber* grabber = nullptr;
    CountingRegistrar registrar;
    std::unique_ptr<AppSettings> settings;
    ManualScheduler scheduler;
    bool granted = false;
    bool grantOnRequest = false;
    ScreenAccessAnswer answer = ScreenAccessAnswer::none;
    ScreenAccessAnswer answerOnRequest = ScreenAccessAnswer::none;
    QStringList desktops;
    bool screenAccessNeedsConsent = true;
    int requests = 0;
    int keyboardSettingsOpened = 0;
    int demoCalls = 0;
    int finishCalls = 0;
};

} // namespace quillora::test
