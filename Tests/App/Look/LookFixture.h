#pragma once

// Every window of the program over fakes, built in a chosen theme, language and interface scale,
// and the means to switch those while the windows are open.
#include "App/EditorSession/SessionFixture.h"
#include "App/Onboarding/OnboardingFixture.h"
#include "Editor/Views/EditorView.h"
#include "Localization/LocalizationManager.h"
#include "Onboarding/OnboardingView.h"
#include "Settings/SettingsView.h"
#include "Support/FakeKeyGrabber.h"
#include "System/HotKeyManager.h"
#include "Theme/AppThemeMode.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillora::test {

// Theme, language and interface scale: what every window follows while it is open.
struct Look {
    AppThemeMode theme = AppThemeMode::blushLight;
    AppLanguage language = AppLanguage::en;
    double scale = 1;

    QString name() const
    {
        return QStringLiteral("%1-%2-%3")
            .arg(theme == AppThemeMode::obsidianDark ? QStringLiteral("dark") : QStringLiteral("light"),
                 rawValue(language))
            .arg(scale);
    }
};

enum class Window { editor, settings, onboarding };

inline QString windowName(Window window)
{
    switch (window) {
    case Window::editor: return QStringLiteral("editor");
    case Window::settings: return QStringLiteral("settings");
    case Window::onboarding: return QStringLiteral("onboarding");
    }
    return {};
}

class LookTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        grabber = installFakeKeyGrabber();
        settings->setHotKeyRegistrar(&registrar);
        HotKeyManager::shared().registerAll(*settings, {});
        apply(Look{});
    }

    void TearDown() override
    {
        windows.clear();
        HotKeyManager::shared().unregisterAll();
        apply(Look{});
        settings->setAppTheme(AppThemeMode::system);
        LocalizationManager::shared().setPreference(AppLanguagePreference::system());
        QApplication::processEvents();
    }

    void apply(const Look& look)
    {
        settings->setAppTheme(look.theme);
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(look.language));
        settings->setUiScale(look.scale);
    }

    // An editor with a capture whose pins carry short and long comments, the sidebar open.
    void openCaptureWithComments()
    {
        openNew(QStringLiteral("Checkout page"),
                stateWith({pinAt(120, 110, QStringLiteral("Logo is blurry")), pinAt(320, 200),
                           pinAt(520, 330, QStringLiteral("The total does not include the shipping costs yet"))}),
                900, 560);
        session->setShowCommentsSidebar(true);
    }

    OnboardingServices onboardingServices()
    {
        OnboardingServices s;
        s.hasScreenRecordingPermission = [] { return true; };
        s.requestScreenRecordingPermission = [] { return true; };
        s.canOpenScreenRecordingSettings = false;
        s.openScreenRecordingSettings = [] {};
        s.canOpenShortcutSettings = true;
        s.openShortcutSettings = [] {};
        s.scheduler = &scheduler;
        return s;
    }

    SettingsServices settingsServices()
    {
        SettingsServices s;
        s.onShowOnboarding = [] {};
        s.showToast = [](const QString&, ToastKind) {};
        s.loginItem = LoginItem{[] { return false; }, [](bool) { return true; }};
        s.chooseFolder = [](QWidget*, const QString&) { return std::optional<QString>(); };
        s.now = [] { return QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)); };
        s.canOpenShortcutSettings = true;
        s.openShortcutSettings = [] {};
        return s;
    }

    static QSize windowSize(Window window)
    {
        switch (window) {
        case Window::editor: return {1180, 760};
        case Window::settings: return {620, 760};
        case Window::onboarding: return {640, 560};
        }
        return {};
    }

    // The window built now, shown offscreen at its size with its layouts settled.
    QWidget& build(Window window)
    {
        std::unique_ptr<QWidget> widget;
        switch (window) {
        case Window::editor: widget = std::make_unique<EditorView>(*session); break;
        case Window::settings: widget = std::make_unique<SettingsView>(*settings, *library, settingsServices()); break;
        case Window::onboarding:
            widget = std::make_unique<OnboardingView>(
                *settings, HotKeyManager::shared(), onboardingServices(), [] {}, [] {});
            break;
        }
        widget->resize(windowSize(window));
        widget->show();
        settle();
        windows.push_back(std::move(widget));
        return *windows.back();
    }

    static void settle()
    {
        // Wrapped labels ask for a new layout after each pass; a few passes let them settle.
        for (int i = 0; i < 8; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Every transition running under the widget jumps to its end, as if its time had passed.
    static void finishAnimations(QObject& root)
    {
        for (QAbstractAnimation* animation : root.findChildren<QAbstractAnimation*>())
            if (animation->state() == QAbstractAnimation::Running && !animation->group())
                animation->setCurrentTime(animation->totalDuration());
        settle();
    }

    FakeKeyGrabber* grabber = nullptr;
    CountingRegistrar registrar;
    std::vector<std::unique_ptr<QWidget>> windows;
};

} // namespace quillora::test
