#pragma once

#include "Capture/Engine/CaptureWorkflowMode.h"
#include "Shell/InstanceRequest.h"
#include "Shell/StatusMenuModel.h"
#include "Shell/UIScaleKeyAction.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace quillora {

class AppSettings;
class ApplicationPort;
class CaptureLibraryStore;
class CapturePort;
class Clipboard;
class EditorPort;
class ToastPresenter;
class OnboardingPort;
class QuickOverlayPort;
class Scheduler;
class TrayIconController;
class WindowPort;

// The components the program is made of, handed in so tests can replace each one.
struct AppComponents {
    AppSettings& settings;
    CaptureLibraryStore& library;
    Clipboard& clipboard;
    Scheduler& scheduler;
    ApplicationPort& application;
    EditorPort& editor;
    CapturePort& capture;
    QuickOverlayPort& quickOverlay;
    ToastPresenter& floatingToast;
    OnboardingPort& onboarding;
    WindowPort& settingsWindow;
    std::function<bool()> hasScreenRecordingPermission;
    std::function<bool()> isRecordingShortcut;
    // The trigger the desktop assigned to an action's shortcut (the portal); none elsewhere.
    std::function<std::optional<QString>(GlobalHotKeyAction)> assignedTrigger;
    // The desktop binds the actions' commands to keys (see ShortcutGuide): no keys of ours work.
    // Asked when the menu is built: the desktop's answer comes after launch.
    std::function<bool()> shortcutsAsCommands;
};

// The program's top: wires the components together at launch, starts captures (hiding the
// editor first when the request comes from it), keeps the taskbar presence in step with the open
// windows, answers the tray menu, the global shortcuts, a second launch and the quit paths.
class AppDelegate final : public QObject {
    Q_OBJECT

public:
    // Time between hiding the editor and starting the capture, so it is gone from the screen.
    static constexpr std::chrono::milliseconds editorHideDelay{120};

    explicit AppDelegate(AppComponents components, QObject* parent = nullptr);

    // Sets every callback between the components; the caller registers the hot keys after it.
    void wire();
    // The rest of the start: pruning, then the first window (none after a login launch).
    void launch(bool launchedAtLogin);
    void reopen();
    void openFiles(const QStringList& paths);
    void handleInstanceRequest(const InstanceRequest& request);

    void startCapture(const CaptureWorkflowMode& mode, bool triggeredFromEditor);
    void handleHotKey(GlobalHotKeyAction action);
    void handleMenuCommand(const StatusMenuRow& row);
    StatusMenuInputs statusMenuInputs() const;
    // The interface-scale and canvas-zoom keys, seen before any window; true when consumed.
    bool handleScaleKey(const UIScaleKeyPress& press);

    void openSettings();
    void settingsWindowClosed();
    void editFromClipboard();
    void createDemoCapture();
    void showUIScaleToast();
    // Every way out ends here: open text is committed and pending saves written first.
    void quit();

    bool isEditorWindowOpen() const { return m_editorOpen; }
    bool isSettingsWindowOpen() const { return m_settingsOpen; }
    bool isOnboardingWindowOpen() const { return m_onboardingOpen; }

private:
    void updateActivationPolicy();
    void pruneLibrary();
    void showLibraryNotices();

    AppComponents m_c;
    bool m_editorOpen = false;
    bool m_settingsOpen = false;
    bool m_onboardingOpen = false;
    bool m_quitting = false;
    bool m_wired = false;
    // The capture that starts once the editor has left the screen; a request meanwhile takes
    // its place instead of waiting beside it.
    std::optional<CaptureWorkflowMode> m_afterEditorHides;
};

} // namespace quillora
