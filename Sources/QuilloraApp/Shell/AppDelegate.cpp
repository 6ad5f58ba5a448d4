/*
 * Joins the editor, capture, quick card, onboarding and settings components and carries out
 * requests from the tray, hot keys, scale keys and other instances. wire() sets the callbacks by
 * which the components reach each other through this object, and launch() runs it before it opens
 * a first window. Hot keys and menu rows end in the same few methods, such as startCapture().
 * Three open-window flags, fed by visibility callbacks and openSettings(), decide the activation
 * policy. A capture taken from the editor waits in m_afterEditorHides until a timer starts it.
 */
#include "Shell/AppDelegate.h"

#include "Capture/Panels/ToastPresenter.h"
#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"
#include "Platform/Clipboard.h"
#include "Preferences/AppSettings.h"
#include "Shell/DemoCapture.h"
#include "Shell/LaunchAction.h"
#include "Shell/Ports/ActivationPolicy.h"
#include "Shell/Ports/ApplicationPort.h"
#include "Shell/Ports/CapturePort.h"
#include "Shell/Ports/EditorPort.h"
#include "Shell/Ports/OnboardingPort.h"
#include "Shell/Ports/QuickOverlayPort.h"
#include "Shell/Ports/WindowPort.h"
#include "Shell/SettingsWindowPlacement.h"
#include "Storage/CaptureLibraryStore.h"
#include "Storage/ImageImportService.h"
#include "Support/Scheduler.h"
#include "Theme/QuilUIScale.h"

#include <QDateTime>

#include <utility>

namespace quillora {

// m_c holds references to the components, so they must outlive the delegate; only the
// std::function members are owned here.
AppDelegate::AppDelegate(AppComponents components, QObject* parent) : QObject(parent), m_c(std::move(components)) {}

void AppDelegate::launch(bool launchedAtLogin)
{
    m_c.application.setActivationPolicy(ActivationPolicy::accessory);
    // Must come before the first window opens: the editor and onboarding report that they are
    // visible through callbacks set here, and without them the accessory policy set above would
    // stay.
    wire();
    pruneLibrary();
    switch (launchAction(launchedAtLogin, m_c.settings.hasCompletedOnboarding())) {
    case LaunchAction::stayInTray: break;
    case LaunchAction::openEditor: m_c.editor.open(std::nullopt, false); break;
    case LaunchAction::showOnboarding: m_c.onboarding.show(); break;
    }
}

void AppDelegate::pruneLibrary()
{
    // The policy's raw value is a number of days; zero or less means nothing is pruned.
    const int days = rawValue(m_c.settings.retentionPolicy());
    if (days <= 0)
        return;
    // A prune that fails leaves the captures in place; start-up goes on without a message.
    if (const Expected<int> pruned = m_c.library.pruneExpiredCaptures(days, QDateTime::currentDateTimeUtc()); !pruned)
        qWarning("Quillora: pruning the library failed: %s", qPrintable(pruned.error().message));
}

void AppDelegate::wire()
{
    // launch() calls this as well, so a caller may wire earlier. Without the guard a second call
    // would connect noticesPending twice.
    if (m_wired)
        return;
    m_wired = true;
    // Every callback holds the delegate through a guard: nothing runs once it is gone.
    const QPointer<AppDelegate> self(this);
    m_c.editor.setOnWindowVisibilityChanged([self](bool visible) {
        if (!self)
            return;
        // The flag must change before the policy is worked out, since updateActivationPolicy()
        // reads it.
        self->m_editorOpen = visible;
        self->updateActivationPolicy();
    });
    m_c.editor.setOnOpenSettings([self] {
        if (self)
            self->openSettings();
    });
    m_c.capture.setAdditionalExcludedWindowIDs([self]() -> std::set<std::uint32_t> {
        if (!self)
            return {};
        // The editor stays out of the picture too, also when it is not the active window (a hot
        // key, or --action while another program has the focus): it is hidden until the grab is done.
        std::set<std::uint32_t> ids;
        // Either window may be missing, and an ID of 0 is skipped. With card 7 and no editor the
        // set is {7}; with neither it is empty.
        for (const auto id : {self->m_c.quickOverlay.visibleWindowID(), self->m_c.editor.shownWindowID()}) {
            if (id && *id > 0)
                ids.insert(*id);
        }
        return ids;
    });
    m_c.capture.setOnOpenEditor([self](const CaptureItem& item, bool quickCommentMode) {
        if (self)
            self->m_c.editor.open(item, quickCommentMode);
    });
    m_c.capture.setOnCaptureCancelled([self] {
        // A cancelled capture opens neither the editor nor the card, so the hidden editor has to
        // be brought back here.
        if (self)
            self->m_c.editor.restoreIfHiddenForCapture();
    });
    m_c.capture.setOnShowQuickOverlay([self](const CaptureItem& item) {
        if (!self)
            return;
        // The editor a capture hid comes back behind the card, where it was.
        self->m_c.editor.restoreIfHiddenForCapture();
        // The three button handlers each capture item by value: they may run long after this
        // callback has returned, when the reference it was given may no longer be good.
        self->m_c.quickOverlay.show(
            item, self->m_c.library,
            [self, item](bool quickCommentMode) {
                if (self)
                    self->m_c.editor.open(item, quickCommentMode);
            },
            [self, item] {
                if (self && !self->m_c.editor.copyCaptureFromTray(item, CopyMode::imageOnly))
                    self->m_c.floatingToast.show(Wording(L10nKey::toastCopyFailed), std::nullopt, 2, ToastKind::error);
            },
            [self, item] {
                if (!self)
                    return;
                // Three outcomes: a failed save shows an error for 2 seconds, a save that went
                // elsewhere shows its message for 4, and a plain save shows no toast from here.
                const DiskSaveOutcome saved = self->m_c.editor.saveCaptureToDisk(item);
                // A file that went to another folder is named, long enough to read the folder.
                if (!saved)
                    self->m_c.floatingToast.show(Wording(L10nKey::toastSaveError), std::nullopt, 2, ToastKind::error);
                else if (saved.elsewhere)
                    self->m_c.floatingToast.show(*saved.elsewhere, std::nullopt, 4, ToastKind::information);
            });
    });
    m_c.editor.setOnTriggerCapture([self](const CaptureWorkflowMode& mode) {
        if (self)
            self->startCapture(mode, true);
    });
    m_c.onboarding.setOnVisibilityChanged([self](bool visible) {
        if (!self)
            return;
        self->m_onboardingOpen = visible;
        self->updateActivationPolicy();
    });
    m_c.onboarding.setOnOpenDemo([self] {
        if (self)
            self->createDemoCapture();
    });
    m_c.onboarding.setOnFinish([self] {
        if (self)
            self->m_c.editor.open(std::nullopt, false);
    });
    m_c.settingsWindow.setOnVisibilityChanged([self](bool visible) {
        // Only hiding is handled. openSettings() sets the open flag itself, so a report of visible
        // needs no answer.
        if (self && !visible)
            self->settingsWindowClosed();
    });
    // What the library has to say of itself, from its opening on.
    connect(&m_c.library, &CaptureLibraryStore::noticesPending, this, &AppDelegate::showLibraryNotices);
    // Called once by hand, because a signal sent before the connection above reached nobody and
    // its notices would still be waiting.
    showLibraryNotices();
}

void AppDelegate::showLibraryNotices()
{
    // Longer than the usual toast: the user did nothing to expect it.
    for (const LibraryNotice notice : m_c.library.takeNotices())
        m_c.floatingToast.show(wording(notice), std::nullopt, 6, ToastKind::information);
}

void AppDelegate::reopen()
{
    // Every answer other than openEditor shows onboarding, so a new LaunchAction value would land
    // there too.
    if (reopenAction(m_onboardingOpen, m_c.settings.hasCompletedOnboarding()) == LaunchAction::openEditor)
        m_c.editor.open(std::nullopt, false);
    else
        m_c.onboarding.show();
}

void AppDelegate::openFiles(const QStringList& paths)
{
    // An empty list must not bring up an empty editor.
    if (paths.isEmpty())
        return;
    // The editor is opened first, so the import finds its window there.
    m_c.editor.open(std::nullopt, false);
    m_c.editor.importFromPaths(paths, false);
}

void AppDelegate::handleInstanceRequest(const InstanceRequest& request)
{
    // An action request without an action, or an open request without paths, falls through to
    // reopen(), so a second launch still brings up a window.
    if (request.kind == InstanceRequest::Kind::action && request.action)
        handleHotKey(*request.action);
    else if (request.kind == InstanceRequest::Kind::open && !request.paths.isEmpty())
        openFiles(request.paths);
    else
        reopen();
}

void AppDelegate::startCapture(const CaptureWorkflowMode& mode, bool triggeredFromEditor)
{
    // A timer is already running and reads this slot when it fires, so replacing the mode is
    // enough. If an area capture is asked for at 0 ms and a window capture at 50 ms, one capture
    // starts at 120 ms, for the window.
    if (m_afterEditorHides) {
        m_afterEditorHides = mode;
        return;
    }
    // A hot key or menu command counts as coming from the editor when the editor is the active
    // window, even though the caller passed false.
    const bool fromEditor = triggeredFromEditor || (m_c.editor.windowExists() && m_c.editor.isWindowActive());
    // The order matters: hideTemporarilyForCapture() acts on the window, so it is called only once
    // permission is known. Without permission, or if nothing was hidden, the capture starts at
    // once below.
    if (fromEditor && m_c.hasScreenRecordingPermission() && m_c.editor.hideTemporarilyForCapture()) {
        m_afterEditorHides = mode;
        const QPointer<AppDelegate> self(this);
        m_c.scheduler.schedule(editorHideDelay, this, [self] {
            // The exchange empties the slot before start() runs, so a request made during the
            // start is handled afresh instead of being stored for a timer that has already fired.
            // The slot is never empty here: until this callback runs, it can only be replaced by
            // another mode.
            if (self)
                self->m_c.capture.start(*std::exchange(self->m_afterEditorHides, std::nullopt));
        });
        return;
    }
    m_c.capture.start(mode);
}

void AppDelegate::handleHotKey(GlobalHotKeyAction action)
{
    using Mode = CaptureWorkflowMode;
    switch (action) {
    case GlobalHotKeyAction::quickCommentArea: startCapture(Mode::quickCommentArea(), false); break;
    case GlobalHotKeyAction::captureArea: startCapture(Mode::standardArea(), false); break;
    case GlobalHotKeyAction::captureWindow: startCapture(Mode::standardWindow(), false); break;
    case GlobalHotKeyAction::captureFullscreen: startCapture(Mode::standardFullscreen(), false); break;
    case GlobalHotKeyAction::captureScrolling: startCapture(Mode::scrollingCapture(), false); break;
    case GlobalHotKeyAction::repeatLastArea: startCapture(Mode::repeatLastArea(), false); break;
    case GlobalHotKeyAction::editFromClipboard: editFromClipboard(); break;
    case GlobalHotKeyAction::openEditor: m_c.editor.open(std::nullopt, false); break;
    }
}

void AppDelegate::handleMenuCommand(const StatusMenuRow& row)
{
    // A row without a command does nothing.
    if (!row.command)
        return;
    using Mode = CaptureWorkflowMode;
    // Worked out for every row, but only the three delayed captures use it.
    const int seconds = StatusMenuModel::countdownSeconds(row.seconds);
    switch (*row.command) {
    case StatusMenuCommand::captureQuickComment: startCapture(Mode::quickCommentArea(), false); break;
    case StatusMenuCommand::captureArea: startCapture(Mode::standardArea(), false); break;
    case StatusMenuCommand::captureWindow: startCapture(Mode::standardWindow(), false); break;
    case StatusMenuCommand::captureFullscreen: startCapture(Mode::standardFullscreen(), false); break;
    case StatusMenuCommand::captureScrolling: startCapture(Mode::scrollingCapture(), false); break;
    case StatusMenuCommand::repeatLastArea: startCapture(Mode::repeatLastArea(), false); break;
    case StatusMenuCommand::captureDelayedArea: startCapture(Mode::delayedArea(seconds), false); break;
    case StatusMenuCommand::captureDelayedWindow: startCapture(Mode::delayedWindow(seconds), false); break;
    case StatusMenuCommand::captureDelayedFullscreen: startCapture(Mode::delayedFullscreen(seconds), false); break;
    case StatusMenuCommand::toggleCaptureCursor: m_c.settings.setCaptureCursor(!m_c.settings.captureCursor()); break;
    case StatusMenuCommand::openEditor: m_c.editor.open(std::nullopt, false); break;
    case StatusMenuCommand::editFromClipboard: editFromClipboard(); break;
    case StatusMenuCommand::openImageFile:
        // Open the editor first, so the dialog has its window to belong to.
        m_c.editor.open(std::nullopt, false);
        m_c.editor.openFileDialog();
        break;
    case StatusMenuCommand::createDemoCapture: createDemoCapture(); break;
    case StatusMenuCommand::selectTheme:
        // A value that matches no theme leaves the setting as it was.
        if (const auto mode = fromRawValue<AppThemeMode>(row.value))
            m_c.settings.setAppTheme(*mode);
        break;
    case StatusMenuCommand::selectLanguage:
        m_c.settings.setLanguagePreference(AppLanguagePreference::fromStorageValue(row.value));
        break;
    // No Linux desktop has a page that grants screen access: the guide's first step says what does.
    case StatusMenuCommand::openPermissions: m_c.onboarding.showScreenAccess(); break;
    case StatusMenuCommand::openSettings: openSettings(); break;
    case StatusMenuCommand::showOnboarding: m_c.onboarding.show(); break;
    case StatusMenuCommand::quitApp: quit(); break;
    }
}

StatusMenuInputs AppDelegate::statusMenuInputs() const
{
    StatusMenuInputs inputs;
    AppSettings& settings = m_c.settings;
    // The closure refers to the settings object, so the inputs must not outlive it.
    inputs.binding = [&settings](GlobalHotKeyAction action) { return settings.binding(action); };
    inputs.assignedTrigger = m_c.assignedTrigger;
    // An unset function counts as no, which spares callers from providing one.
    inputs.shortcutsAsCommands = m_c.shortcutsAsCommands && m_c.shortcutsAsCommands();
    inputs.clipboardHasImage = ImageImportService::clipboardContainsImage(m_c.clipboard);
    inputs.screenAccessGranted = m_c.hasScreenRecordingPermission();
    inputs.captureCursor = settings.captureCursor();
    inputs.theme = settings.appTheme();
    inputs.languagePreference = settings.languagePreference();
    inputs.activeLanguage = LocalizationManager::shared().activeLanguage();
    inputs.systemLanguage = AppLanguages::resolveSystemLanguage(AppLanguages::systemPreferredLanguages());
    return inputs;
}

bool AppDelegate::handleScaleKey(const UIScaleKeyPress& press)
{
    const bool editorActive = m_c.editor.windowExists() && m_c.editor.isWindowActive();
    const bool recording = m_c.isRecordingShortcut && m_c.isRecordingShortcut();
    // Canvas keys return straight away, while the interface-scale keys break out of the switch to
    // reach the toast below. Returning false leaves the key to the window it was meant for.
    switch (uiScaleKeyAction(press, editorActive, recording)) {
    case UIScaleKeyAction::pass: return false;
    case UIScaleKeyAction::zoomCanvasIn: m_c.editor.zoomInCanvas(); return true;
    case UIScaleKeyAction::zoomCanvasOut: m_c.editor.zoomOutCanvas(); return true;
    case UIScaleKeyAction::resetCanvasZoom: m_c.editor.resetCanvasZoom(); return true;
    case UIScaleKeyAction::zoomInUI: (void)m_c.settings.zoomInUI(); break;
    case UIScaleKeyAction::zoomOutUI: (void)m_c.settings.zoomOutUI(); break;
    case UIScaleKeyAction::resetUI: (void)m_c.settings.resetUIScale(); break;
    }
    // The toast shows at the ends of the range too, where the scale did not change.
    showUIScaleToast();
    return true;
}

void AppDelegate::showUIScaleToast()
{
    const Wording text(L10nKey::toastUiScaleChanged,
                       {{QStringLiteral("percent"), QuilUIScale::percentageLabel(m_c.settings.uiScale())}});
    // An active editor shows the message in its own window; otherwise it floats for 1 second.
    if (m_c.editor.windowExists() && m_c.editor.isWindowActive())
        m_c.editor.showToast(text);
    else
        m_c.floatingToast.show(text, std::nullopt, 1);
}

void AppDelegate::updateActivationPolicy()
{
    const ActivationPolicy wanted = wantedActivationPolicy(m_editorOpen, m_settingsOpen, m_onboardingOpen);
    // Set only on a change, so closing one of two open windows does not apply the same policy
    // again.
    if (m_c.application.activationPolicy() != wanted)
        m_c.application.setActivationPolicy(wanted);
    // Runs on every update while a window is open, not just on the first. If the editor closes
    // while settings stays open, the application is activated again.
    if (m_editorOpen || m_settingsOpen || m_onboardingOpen) {
        m_c.application.applyAppIcon();
        m_c.application.activate();
    }
}

void AppDelegate::openSettings()
{
    WindowPort& window = m_c.settingsWindow;
    window.show();
    window.retitle();
    // Set by hand, since the visibility callback ignores showing. It must precede the policy
    // update, which would otherwise not count this window.
    m_settingsOpen = true;
    updateActivationPolicy();
    if (m_onboardingOpen && m_c.onboarding.exists()) {
        // Beside onboarding, on onboarding's screen.
        const auto onboardingFrame = m_c.onboarding.frame();
        const auto settingsFrame = window.frame();
        // If either frame is unknown, the window stays where it is.
        if (onboardingFrame && settingsFrame) {
            // Without a known screen, an area of 1280 by 800 at the origin stands in for it.
            const QRect visible = m_c.onboarding.screenAvailableGeometry().value_or(QRect(0, 0, 1280, 800));
            window.move(settingsWindowTopLeft(*onboardingFrame, visible, settingsFrame->size()));
        }
    }
    // Last, so settings ends up in front after the activation and the move.
    window.raise();
}

void AppDelegate::settingsWindowClosed()
{
    // Also called when the window is hidden without having been opened through openSettings(), or
    // twice for one closing; then there is nothing to undo.
    if (!m_settingsOpen)
        return;
    m_settingsOpen = false;
    updateActivationPolicy();
    // Onboarding may have been behind settings, so it gets the focus back, but only if it is still
    // on screen.
    if (m_onboardingOpen && m_c.onboarding.exists() && m_c.onboarding.isVisible()) {
        m_c.application.activate();
        m_c.onboarding.raise();
    }
}

void AppDelegate::editFromClipboard()
{
    // Checked before the editor opens, so an empty clipboard gives a toast and no window.
    if (!ImageImportService::clipboardContainsImage(m_c.clipboard)) {
        m_c.floatingToast.show(Wording(L10nKey::toastNoClipboardImage), std::nullopt, 2, ToastKind::information);
        return;
    }
    m_c.editor.open(std::nullopt, false);
    m_c.editor.importFromClipboard(true);
}

void AppDelegate::createDemoCapture()
{
    const auto item = DemoCapture::create(m_c.library, m_c.settings.defaultNumberingOptions());
    // Without a stored item there is nothing to open, so the error is shown and the editor left
    // alone.
    if (!item) {
        m_c.floatingToast.show(Wording(L10nKey::toastSaveError), std::nullopt, 2, ToastKind::error);
        return;
    }
    m_c.editor.open(*item, true);
}

void AppDelegate::quit()
{
    // Set before the flush, the flag stops a second quit request that arrives while the first is
    // still flushing.
    if (m_quitting)
        return;
    m_quitting = true;
    // The flush must precede the quit, or text and saves still pending in the editor could be
    // lost.
    m_c.editor.flushBeforeQuit();
    m_c.application.quit();
}

} // namespace quillora
