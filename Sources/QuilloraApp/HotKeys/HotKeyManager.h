#pragma once

#include "Actions/GlobalHotKeyAction.h"
#include "Actions/HotKeyBinding.h"
#include "Actions/HotKeyRegistrar.h"
#include "Platform/GlobalKeyGrabber.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace quillora {

class AppSettings;

// The session-wide shortcuts: one hot key per action with a binding, and the temporary plain
// Escape that a cancellable capture overlay holds while it is up. Each press calls its handler
// on a later turn of the main loop; further presses of those keys before it ran join that call. Main thread only; the
// program builds one, on the session's key grabber, where it is wired, and hands it to what shows or changes the
// shortcuts.
//
// Hot keys are numbered like the actions (their raw values 1 to 8) and 999 for Escape. Two
// registrations may share keys: the backend grabs them once, and a press goes to the first
// action in declaration order, then to Escape.
class HotKeyManager final : public QObject, public HotKeyRegistrar {
    Q_OBJECT
    Q_PROPERTY(quillora::HotKeyManager::ActionSet failedRegistrations READ failedRegistrations NOTIFY
                   failedRegistrationsChanged)
    Q_PROPERTY(bool isRecordingShortcut READ isRecordingShortcut NOTIFY isRecordingShortcutChanged)

public:
    using ActionSet = std::set<GlobalHotKeyAction>;
    using TriggerHandler = std::function<void(GlobalHotKeyAction)>;
    using EscapeHandler = std::function<void()>;

    static constexpr std::uint32_t escapeHotKeyIdentifier = 999;

    explicit HotKeyManager(std::unique_ptr<GlobalKeyGrabber> grabber);

    // The actions whose latest registration the session refused.
    const ActionSet& failedRegistrations() const { return m_failedRegistrations; }
    // True while a shortcut recorder row captures keys and the action hot keys are off.
    bool isRecordingShortcut() const { return m_isRecordingShortcut; }

    // Keeps the handler (replacing an earlier one) and registers every action afresh.
    void registerAll(const AppSettings& settings, TriggerHandler onTrigger);
    bool updateBinding(GlobalHotKeyAction action, const std::optional<HotKeyBinding>& binding) override;
    void reloadAll(const AppSettings& settings) override;

    void suspendActionsForRecording();
    // Ends a suspension (if any) and registers every action again.
    void resumeActionsAfterRecording(const AppSettings& settings);

    // Removes Escape with its handler and every action hot key; the trigger handler stays.
    void unregisterAll();

    // Plain Escape for the overlay that asks last; an earlier registration and its handler go.
    void registerTemporaryEscape(EscapeHandler onTrigger);
    void unregisterTemporaryEscape();
    bool isTemporaryEscapeRegistered() const { return m_registrations.contains(escapeHotKeyIdentifier); }

    // A press of the hot key numbered `identifier`: schedules the action's or Escape's handler,
    // which is read when it runs; other numbers are ignored.
    void handleHotKeyEvent(std::uint32_t identifier);

    // The trigger the desktop assigned to the action's shortcut, where the desktop chooses it
    // (the GlobalShortcuts portal); none elsewhere and while it is not known.
    std::optional<QString> assignedTrigger(GlobalHotKeyAction action) const;

    // False while the backend is a desktop that has not (or not yet) bound our shortcuts.
    bool desktopBindsShortcuts() const;

    // Swaps the backend (the session's client of its key grabber, or a test's fake); every
    // registration is dropped first, the handlers stay.
    void replaceGrabber(std::unique_ptr<GlobalKeyGrabber> grabber);
    // The identifiers registered now, in ascending order.
    std::set<std::uint32_t> registeredIdentifiers() const;

signals:
    void failedRegistrationsChanged();
    void isRecordingShortcutChanged();
    void assignedTriggersChanged();
    // desktopBindsShortcuts() answers differently: the desktop's binding answered or was refused.
    void desktopBindsShortcutsChanged();

private:
    bool applyBinding(GlobalHotKeyAction action, const std::optional<HotKeyBinding>& binding);
    bool registerCombination(std::uint32_t identifier, const HotKeyBinding& binding);
    void releaseRegistration(std::uint32_t identifier);
    void unregisterAllActions();
    void onPressed(QKeyCombination keys);
    void setFailed(GlobalHotKeyAction action, bool failed);
    void clearFailed();
    void attachGrabber();
    void noteDesktopBinding();

    ActionSet m_failedRegistrations;
    bool m_isRecordingShortcut = false;
    std::unique_ptr<GlobalKeyGrabber> m_grabber;
    // Identifier (action raw value or 999) to the keys it holds.
    std::map<std::uint32_t, QKeyCombination> m_registrations;
    TriggerHandler m_handler;
    EscapeHandler m_escapeHandler;
    // Hot keys pressed whose handler is still to run.
    std::set<std::uint32_t> m_pendingPresses;
    // What desktopBindsShortcuts() answered when last looked at.
    bool m_desktopBinds = true;
};

} // namespace quillora
