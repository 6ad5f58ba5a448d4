/*
 * Builds the program's windows over fakes and switches theme, language and interface scale while
 * they are open. A test applies a look, builds a window, applies another look and lets it settle,
 * then usually builds the same window again to compare the two. build sends each kind of window to
 * its own builder and keeps what it made in one list, which owns the windows until it is cleared.
 * The windows read the settings, session, library and fakes of the fixture, so they have to go
 * before those do. The editor shows the current session, so its capture is opened before the
 * window is built.
 */
#pragma once

// Every window of the program over fakes, built in a chosen theme, language and interface scale,
// and the means to switch those while the windows are open.
#include "App/Editor/Session/SessionFixture.h"
#include "App/Onboarding/OnboardingFixture.h"
#include "Capture/Panels/CountdownOverlayController.h"
#include "Capture/Panels/FloatingToastController.h"
#include "Capture/Panels/PaintedPanel.h"
#include "Capture/Panels/TwoStepPasteHUDController.h"
#include "Capture/Selection/QuickOverlayController.h"
#include "Editor/Views/EditorView.h"
#include "HotKeys/HotKeyManager.h"
#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"
#include "Onboarding/OnboardingView.h"
#include "Scrolling/ScrollingCaptureHUDView.h"
#include "Scrolling/ScrollingHUDState.h"
#include "Settings/SettingsView.h"
#include "Shell/StatusMenuBuilder.h"
#include "Support/FakeCapturePlatform.h"
#include "Support/FakeKeyGrabber.h"
#include "Support/TestDesktopWindows.h"
#include "Support/TestHotKeys.h"
#include "Theme/AppThemeMode.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillora::test {

// Theme, language and interface scale: what every window follows while it is open.
struct Look {
    // These defaults are the look that SetUp starts from, so Look{} means light, English and
    // unscaled.
    AppThemeMode theme = AppThemeMode::blushLight;
    AppLanguage language = AppLanguage::en;
    double scale = 1;

    QString name() const
    {
        // The two strings go in with one call and the scale fills what is left: a dark look at 1.5
        // ends in "-1.5". A theme other than obsidianDark reads as light, system included.
        return QStringLiteral("%1-%2-%3")
            .arg(theme == AppThemeMode::obsidianDark ? QStringLiteral("dark") : QStringLiteral("light"),
                 rawValue(language))
            .arg(scale);
    }
};

enum class Window { editor, settings, onboarding, trayMenu, toast, card, strip, countdown, headsUp };

// The names become parts of file names and of parameterized test names, so they must be unique and
// made of letters, digits or underscores. The switch has no default, which lets a compiler point
// out a kind added without a name.
inline QString windowName(Window window)
{
    switch (window) {
    case Window::editor: return QStringLiteral("editor");
    case Window::settings: return QStringLiteral("settings");
    case Window::onboarding: return QStringLiteral("onboarding");
    case Window::trayMenu: return QStringLiteral("trayMenu");
    case Window::toast: return QStringLiteral("toast");
    case Window::card: return QStringLiteral("card");
    case Window::strip: return QStringLiteral("strip");
    case Window::countdown: return QStringLiteral("countdown");
    case Window::headsUp: return QStringLiteral("headsUp");
    }
    return {};
}

// The floating panels, painted by their controllers rather than made of widgets.
inline bool isPaintedPanel(Window window)
{
    // Decides which builder a window gets and, in the tests, how its look is surveyed. A new panel
    // has to be added here as well as in buildPanel, or build treats it as a plain widget.
    return window == Window::toast || window == Window::card || window == Window::strip || window == Window::countdown
           || window == Window::headsUp;
}

// Holds what a panel needs while it is shown: the panel goes with it.
class PanelHost final : public QWidget {
public:
    std::unique_ptr<QObject> controller;
    std::unique_ptr<ScrollingHUDState> headsUpState;
    // Members are destroyed last to first, which would take the state away before the controller;
    // the reset turns that round.
    ~PanelHost() override { controller.reset(); }
};

class LookTest : public SessionTest {
protected:
    // The order matters: the base set-up comes first because the rest works on the settings, the
    // fake grabber and the registrar are in place before shortcuts are registered, and there is a
    // display before a panel is shown.
    void SetUp() override
    {
        SessionTest::SetUp();
        grabber = installFakeKeyGrabber();
        settings->setHotKeyRegistrar(&registrar);
        test::hotKeys().registerAll(*settings, {});
        displays.add(QRect(0, 0, 1920, 1080));
        apply(Look{});
    }

    void TearDown() override
    {
        // The windows hold references to the settings, the session and the fakes, so they close
        // before anything is put back, and the changes below reach no open window.
        windows.clear();
        test::hotKeys().unregisterAll();
        apply(Look{});
        settings->setAppTheme(AppThemeMode::system);
        // The localization manager is shared by the whole process: a language left here would
        // carry over into the next test.
        LocalizationManager::shared().setPreference(AppLanguagePreference::system());
        QApplication::processEvents();
    }

    // Makes up to three separate changes, not one: going from the default to dark, Russian and
    // 0.85, an open window passes through dark English at 1 and dark Russian at 1 on the way.
    // Callers settle afterwards, before they look at a window.
    void apply(const Look& look)
    {
        settings->setAppTheme(look.theme);
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(look.language));
        settings->setUiScale(look.scale);
    }

    // An editor with a capture whose pins carry short and long comments, the sidebar open.
    void openCaptureWithComments()
    {
        // The middle pin is given no text, so the capture also has a pin without a comment of its
        // own.
        openNew(QStringLiteral("Checkout page"),
                stateWith({pinAt(120, 110, QStringLiteral("Logo is blurry")), pinAt(320, 200),
                           pinAt(520, 330, QStringLiteral("The total does not include the shipping costs yet"))}),
                900, 560);
        session->view().setShowCommentsSidebar(true);
    }

    // Permission is reported as granted and the actions do nothing, so onboarding can be walked
    // through without touching the desktop.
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
        s.showToast = [](const Wording&, ToastKind) {};
        s.loginItem = LoginItem{[] { return false; }, [](bool) { return true; }};
        // No folder comes back, as when the dialog is cancelled.
        s.chooseFolder = [](QWidget*, const QString&) { return std::optional<QString>(); };
        // A fixed moment: a text made from the time is the same in a window built earlier and in
        // one built later.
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
        default: return {};
        }
    }

    // The tray menu with the shortcuts bound to the captures, as the tray opens it.
    QWidget& buildTrayMenu()
    {
        // The inputs and the text colour are read once, here, so the look has to be applied before
        // the menu is built.
        auto menu = std::make_unique<QMenu>();
        StatusMenuInputs inputs;
        inputs.binding = [this](GlobalHotKeyAction action) { return settings->binding(action); };
        inputs.theme = settings->appTheme();
        inputs.languagePreference = settings->languagePreference();
        inputs.activeLanguage = LocalizationManager::shared().activeLanguage();
        StatusMenuBuilder::fill(
            *menu, StatusMenuModel::rows(inputs), [](const StatusMenuRow&) {},
            QApplication::palette().color(QPalette::WindowText));
        // Polishing gives the menu its style and font, which the size worked out next depends on.
        // show() returns at once, where exec() would wait for a choice.
        menu->ensurePolished();
        menu->adjustSize();
        menu->show();
        settle();
        windows.push_back(std::move(menu));
        // The local pointer is empty after the move, so the menu is reached through the list. The
        // reference outlives growth of the list, which moves pointers and not widgets, but not
        // windows.clear().
        return *windows.back();
    }

    // A floating panel shown by its controller over fakes, with the longest texts it shows.
    QWidget& buildPanel(Window window)
    {
        // The host itself is not shown: it is the entry in the list that keeps the panel alive.
        // For panels, then, windows.back() is not the widget that is returned.
        auto host = std::make_unique<PanelHost>();
        // Passed as a function rather than a number, so that the scale can be read again after it
        // has changed.
        const auto scale = [this] { return settings->uiScale(); };
        QWidget* panel = nullptr;
        switch (window) {
        case Window::toast: {
            auto toast = std::make_unique<FloatingToastController>(displays, scheduler, compositor,
                                                                   test::desktopWindows(), scale);
            toast->show(L10nKey::toastCopiedScreenshot, std::nullopt, 2, ToastKind::success);
            // Taken before the controller moves into the host, as the local pointer is null from
            // then on.
            panel = toast->panel();
            host->controller = std::move(toast);
            break;
        }
        case Window::card: {
            auto card = std::make_unique<QuickOverlayController>(displays, scheduler, *settings, compositor,
                                                                 test::desktopWindows());
            QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::darkCyan);
            // Saves a real item in the fixture's library, so each card built adds one more capture
            // to it.
            const CaptureItem item =
                library->saveNewCapture(image, 1, QStringLiteral("Card"), AnnotationDocumentState()).value();
            card->show(
                item, *library, [](bool) {}, [] {}, [] {});
            panel = card->panel();
            host->controller = std::move(card);
            break;
        }
        case Window::strip: {
            auto strip = std::make_unique<TwoStepPasteHUDController>(displays, scheduler, clipboard, compositor,
                                                                     test::desktopWindows(), scale);
            strip->show(QStringLiteral("1. Logo is blurry\n2. Fix the total\n3. Typo"), 3);
            panel = strip->panel();
            host->controller = std::move(strip);
            break;
        }
        case Window::countdown: {
            auto countdown = std::make_unique<CountdownOverlayController>(displays, scheduler, escape, compositor,
                                                                          test::desktopWindows(), scale);
            countdown->start(
                10, L10nKey::countdownFullscreen, [] {}, [] {});
            panel = countdown->panel();
            host->controller = std::move(countdown);
            break;
        }
        case Window::headsUp: {
            // The view works on this state by reference, so the host keeps it; it is filled first
            // so that the size hint below is taken with the values in place.
            host->headsUpState = std::make_unique<ScrollingHUDState>();
            host->headsUpState->setMode(ScrollingHUDState::Mode::manualScrolling);
            host->headsUpState->setPixelWidth(1600);
            host->headsUpState->setPixelHeight(4200);
            host->headsUpState->setStatus(L10nKey::scrollHudManualStatus);
            auto* view = new ScrollingCaptureHUDView(
                *host->headsUpState, [this] { return settings->uiScale(); }, host.get());
            // Turns the child into a window of its own that the host still owns; as a plain child
            // it would stay invisible inside the hidden host. Changing the flags hides a widget,
            // so show() comes after.
            view->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
            view->resize(view->sizeHint());
            view->show();
            panel = view;
            break;
        }
        // Leaves panel null, so only kinds that isPaintedPanel accepts may come here; build sees
        // to that.
        default: break;
        }
        settle();
        windows.push_back(std::move(host));
        return *panel;
    }

    // The window built now, shown offscreen at its size with its layouts settled.
    QWidget& build(Window window)
    {
        if (window == Window::trayMenu)
            return buildTrayMenu();
        if (isPaintedPanel(window))
            return buildPanel(window);
        std::unique_ptr<QWidget> widget;
        switch (window) {
        case Window::editor: widget = std::make_unique<EditorView>(*session); break;
        case Window::settings:
            widget = std::make_unique<SettingsView>(*settings, *library, test::hotKeys(), settingsServices());
            break;
        case Window::onboarding:
            widget = std::make_unique<OnboardingView>(
                *settings, test::hotKeys(), onboardingServices(), [] {}, [] {});
            break;
        default: break;
        }
        // Sized before it is shown, so that the first layout is already made for the final size.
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
            // processEvents leaves deferred deletions pending when no event loop runs, so widgets
            // dropped with deleteLater would still be found among the children. Sending the events
            // by hand removes them.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Every transition running under the widget jumps to its end, as if its time had passed.
    static void finishAnimations(QObject& root)
    {
        // Animations inside a group are left out because their group drives them: moving the
        // outermost one moves them too. totalDuration counts the loops, so 200 ms run twice jumps
        // to 400. Paused animations are finished as well.
        for (QAbstractAnimation* animation : root.findChildren<QAbstractAnimation*>())
            if (animation->state() != QAbstractAnimation::Stopped && !animation->group())
                animation->setCurrentTime(animation->totalDuration());
        settle();
    }

    // Stops the clock of every running animation where it is, so that a loaded machine cannot move
    // it on between the steps of a test; setCurrentTime still moves a held one.
    static void holdAnimations(QObject& root)
    {
        // Reaches only what is running at this moment; an animation started later needs another
        // call. A held one is paused, not stopped, so finishAnimations still takes it to its end.
        for (QAbstractAnimation* animation : root.findChildren<QAbstractAnimation*>())
            if (animation->state() == QAbstractAnimation::Running && !animation->group())
                animation->pause();
    }

    FakeKeyGrabber* grabber = nullptr;
    CountingRegistrar registrar;
    FakeDisplaySource displays;
    FakeCompositor compositor;
    FakeEscapeKey escape;
    // Declared last and so destroyed first, before the fakes above that the windows use. Tests
    // that build in a loop clear it after each round.
    std::vector<std::unique_ptr<QWidget>> windows;
};

} // namespace quillora::test
