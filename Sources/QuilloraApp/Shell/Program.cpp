#include "Shell/Program.h"

#include "Capture/Engine/CaptureSystem.h"
#include "Capture/Panels/FloatingToastController.h"
#include "Capture/Panels/TwoStepPasteHUDController.h"
#include "Capture/Selection/QuickOverlayController.h"
#include "Editor/Views/EditorView.h"
#include "Editor/Window/EditorWindow.h"
#include "Editor/Window/EditorWindowController.h"
#include "HotKeys/HotKeyManager.h"
#include "HotKeys/ShortcutGuide.h"
#include "HotKeys/ShortcutGuideServices.h"
#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"
#include "Onboarding/OnboardingServices.h"
#include "Onboarding/OnboardingView.h"
#include "Onboarding/OnboardingWindowController.h"
#include "Platform/Clipboard.h"
#include "Platform/FileDialogs.h"
#include "Platform/KeyGrabberShare.h"
#include "Platform/KeyPositions.h"
#include "Platform/Loader/BackendLoader.h"
#include "Platform/ScreenAccessCheck.h"
#include "Platform/SessionPlatform.h"
#include "Platform/TrayHostProbe.h"
#include "Preferences/AppSettings.h"
#include "SessionAccess/PermissionsManager.h"
#include "Settings/SettingsServices.h"
#include "Settings/SettingsView.h"
#include "Settings/SettingsWindowController.h"
#include "Shell/Adapters/CoordinatorCapturePort.h"
#include "Shell/Adapters/EditorControllerPort.h"
#include "Shell/Adapters/KeptWindowPort.h"
#include "Shell/Adapters/OnboardingWindowPort.h"
#include "Shell/Adapters/QuickCardPort.h"
#include "Shell/AppDelegate.h"
#include "Shell/ApplicationCommands.h"
#include "Shell/ApplicationKeyFilter.h"
#include "Shell/AppliedLook.h"
#include "Shell/QtApplicationPort.h"
#include "Shell/QtTranslations.h"
#include "Shell/QuitSignal.h"
#include "Shell/ShortcutWiring.h"
#include "Shell/TrayIconController.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/Scheduler.h"
#include "Support/SettingsLocation.h"
#include "Theme/AppAppearance.h"
#include "Widgets/HidingWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSessionManager>
#include <QTimer>

#include <chrono>

#include <cstdlib>

namespace quillora {

namespace {

// The program's one settings object, in the user's settings file, with the look and the language
// following it before anything else hears of a change: the windows built later read both, and the
// interface scale from the settings themselves, and redraw in answer to the same change signals.
struct ProgramSettings {
    AppSettings settings{SettingsLocation::defaultFilePath()};

    ProgramSettings() { AppliedLook::follow(settings); }
};

} // namespace

struct Program::Parts {
    // First in, last out: every part below reads the settings until it is gone.
    ProgramSettings programSettings;
    AppSettings& settings = programSettings.settings;
    Scheduler& scheduler = Scheduler::system();
    // After the settings, whose stored language is handed over with them, and before any window
    // is built.
    QtTranslations qtTranslations;
    // Every backend, once; the portal's screen-cast consent token is kept in the settings.
    SessionPlatform platform = BackendLoader::load(
        SessionBackends::detect(), [this] { return settings.screenCastRestoreToken(); },
        [this](const QString& token) { settings.setScreenCastRestoreToken(token); });
    // On the session's key grabber, whose client it holds: it goes before the platform.
    HotKeyManager hotKeys{platform.keys->client()};
    PermissionsManager permissions{platform.backends, *platform.screenAccess};
    Clipboard& clipboard = *platform.clipboard;
    CaptureLibraryStore library;
    CaptureSystem capture{platform, hotKeys, permissions, library, settings, clipboard, scheduler};
    QuickOverlayController card{capture.displays(), scheduler, settings, capture.compositor(), *platform.desktop};
    EditorWindowController editor{library, settings, *platform.desktop,
                                  EditorSessionServices{clipboard, scheduler, FileDialogs::system(),
                                                        &capture.twoStepStrip(),
                                                        [this](GlobalHotKeyAction action) {
                                                            // Read when painted: the desktop's binding answers after
                                                            // launch.
                                                            for (const ShortcutCommand& c : shortcutGuide().commands)
                                                                if (c.action == action)
                                                                    return c.command;
                                                            return QString();
                                                        },
                                                        platform.tilingSession}};
    // What the first-run and settings windows offer of the shortcuts: read once here, and again as
    // each window is built.
    ShortcutGuideServices shortcuts = ShortcutGuideServices::system([this] { return shortcutGuide(); }, clipboard);
    OnboardingWindowController onboarding{settings, hotKeys, *platform.desktop,
                                          OnboardingServices::system(permissions, shortcuts)};
    OnboardingWindowPort onboardingPort{onboarding};
    std::unique_ptr<SettingsWindowController> settingsWindow;
    std::unique_ptr<KeptWindowPort<WindowPort, SettingsWindowController>> settingsPort;
    QtApplicationPort application{*platform.clipboardHandOver, *platform.desktop};
    EditorControllerPort editorPort{editor};
    CoordinatorCapturePort capturePort{capture.coordinator()};
    QuickCardPort cardPort{card};
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<TrayIconController> tray;
    std::unique_ptr<ApplicationCommands> commands;
    std::unique_ptr<ApplicationKeyFilter> keys;
    QuitSignal quitSignal;

    Parts()
    {
        SettingsServices services = SettingsServices::system(shortcuts);
        services.onShowOnboarding = [this] { onboarding.show(); };
        services.showToast = [this](const Wording& message, ToastKind kind) {
            capture.toast().show(message, std::nullopt, 2, kind);
        };
        settingsWindow = std::make_unique<SettingsWindowController>(settings, library, hotKeys, *platform.desktop,
                                                                    std::move(services));
        settingsPort = std::make_unique<KeptWindowPort<WindowPort, SettingsWindowController>>(*settingsWindow);
        delegate = std::make_unique<AppDelegate>(AppComponents{
            settings, library, clipboard, scheduler, application, editorPort, capturePort, cardPort, capture.toast(),
            onboardingPort, *settingsPort, [this] { return permissions.hasScreenRecordingPermission(); },
            [this] { return hotKeys.isRecordingShortcut(); },
            [this](GlobalHotKeyAction action) { return hotKeys.assignedTrigger(action); },
            [this] { return shortcutGuide().showsCommands(); }});
    }
    // The settings outlive the hot keys they hand each new binding to.
    ~Parts() { settings.setHotKeyRegistrar(nullptr); }
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    // How the session's shortcuts are offered, read afresh each time: the desktop's binding
    // answers after launch.
    ShortcutGuide shortcutGuide() const { return ShortcutGuide::forThisSession(platform.backends, hotKeys); }
};

namespace {

// The program whose pending saves an exit() from inside Qt must still write: Qt's X11 backend
// ends the process that way when the display connection breaks, skipping aboutToQuit.
EditorControllerPort* exitingEditor = nullptr;

// Where no tray icon shows, the first selection is made ready this long after the start.
constexpr std::chrono::seconds firstSelectionPreparation{2};

} // namespace

Program::Program() : m_parts(std::make_unique<Parts>()) {}

Program::~Program()
{
    if (exitingEditor == &m_parts->editorPort)
        exitingEditor = nullptr;
}

AppDelegate& Program::delegate()
{
    return *m_parts->delegate;
}

CaptureLibraryStore& Program::library()
{
    return m_parts->library;
}

void Program::showStartNotice(const Wording& message)
{
    m_parts->capture.toast().show(message, std::nullopt, 8, ToastKind::error);
}

void Program::start(bool launchedAtLogin)
{
    Parts& p = *m_parts;
    AppDelegate& delegate = *p.delegate;
    AppAppearance::applyAppIcon();

    p.tray = std::make_unique<TrayIconController>(*p.platform.trayHost, *p.platform.desktop, p.scheduler, [&delegate] {
        return StatusMenuModel::rows(delegate.statusMenuInputs());
    });
    connect(p.tray.get(), &TrayIconController::commandChosen, &delegate, &AppDelegate::handleMenuCommand);
    connect(p.tray.get(), &TrayIconController::iconShown, this, &Program::trayIconShown);
    p.tray->setToolTip(L10n::t(L10nKey::appMenuBarTooltip));
    p.tray->start();
    // The tray icon stands on the desktop's panel, not in a window of ours, so no look change
    // reaches it: its tooltip follows the language here. The windows retitle themselves.
    connect(&LocalizationManager::shared(), &LocalizationManager::activeLanguageChanged, this,
            [&p] { p.tray->setToolTip(L10n::t(L10nKey::appMenuBarTooltip)); });

    // The interface-scale keys and the program's own commands, before any window's shortcuts.
    p.commands = std::make_unique<ApplicationCommands>([&delegate](StatusMenuCommand command) {
        StatusMenuRow row;
        row.command = command;
        delegate.handleMenuCommand(row);
    });
    connect(&LocalizationManager::shared(), &LocalizationManager::activeLanguageChanged, p.commands.get(),
            &ApplicationCommands::retranslate);
    p.keys = std::make_unique<ApplicationKeyFilter>([&delegate, &commands = *p.commands](const QKeyEvent& key) {
        return delegate.handleScaleKey({KeyPositions::qtKeyFromEvent(key), key.key(), key.modifiers()})
               || commands.trigger(key);
    });
    qApp->installEventFilter(p.keys.get());

    // Every way out flushes first: the quit command, a termination signal, the session ending.
    connect(&p.quitSignal, &QuitSignal::quitRequested, &delegate, &AppDelegate::quit);
    connect(qApp, &QGuiApplication::commitDataRequest, &delegate,
            [&p](QSessionManager&) { p.editorPort.flushBeforeQuit(); });
    connect(qApp, &QCoreApplication::aboutToQuit, &delegate, [&p] { p.editorPort.flushBeforeQuit(); });
    static const bool flushAtExit = [] {
        return std::atexit([] {
                   if (exitingEditor)
                       exitingEditor->flushBeforeQuit();
               })
               == 0;
    }();
    if (flushAtExit)
        exitingEditor = &p.editorPort;

    delegate.wire();
    connectShortcuts(p.settings, p.hotKeys, [&delegate](GlobalHotKeyAction action) { delegate.handleHotKey(action); });
    delegate.launch(launchedAtLogin);

    // The first selection's panels, stores and grab segment are made once the tray is up (or a
    // moment after the start where no tray shows), in an idle turn of the loop.
    const auto prepare = [&p] { QTimer::singleShot(0, p.delegate.get(), [&p] { p.capture.prepareFirstSelection(); }); };
    connect(this, &Program::trayIconShown, &delegate, prepare, Qt::SingleShotConnection);
    QTimer::singleShot(firstSelectionPreparation, &delegate, prepare);
}

} // namespace quillora
