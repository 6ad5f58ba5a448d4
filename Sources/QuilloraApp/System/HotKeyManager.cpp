/*
 * Turns the shortcuts in force into key grabs and carries presses back to a handler. A binding
 * becomes a key code and modifier mask, kept in m_registrations under an identifier: an action's
 * raw value, or a separate one for the temporary Escape key. Presses arrive through the callbacks
 * set in attachGrabber, are matched against that map and reach their handler on a later turn of
 * the event loop. Identifiers with equal keys share one grab. Actions whose keys were refused are
 * collected in a set whose changes are signalled.
 */
#include "System/HotKeyManager.h"

#include "Platform/KeyCodeTable.h"
#include "Platform/Null/NullKeyGrabber.h"
#include "System/AppSettings.h"

#include <QMetaObject>

namespace quillora {

namespace {

// The id a desktop keeps the action's shortcut under: its case name in kebab case
// ("captureArea" becomes "capture-area"), the same whatever keys it has.
QString shortcutName(GlobalHotKeyAction action)
{
    QString name;
    for (const QChar c : storageKey(action)) {
        if (c.isUpper())
            name += QLatin1Char('-') + c.toLower();
        else
            name += c;
    }
    return name;
}

} // namespace

HotKeyManager& HotKeyManager::shared()
{
    // Never destroyed: it outlives every window that shows its state. It holds no keys until the
    // session's grabber is handed to it (replaceGrabber) where the program is wired.
    static HotKeyManager* instance = new HotKeyManager(std::make_unique<NullKeyGrabber>());
    return *instance;
}

// The grabber must not be null: it is used here and in later calls without a check.
HotKeyManager::HotKeyManager(std::unique_ptr<GlobalKeyGrabber> grabber) : m_grabber(std::move(grabber))
{
    attachGrabber();
}

void HotKeyManager::registerAll(const AppSettings& settings, TriggerHandler onTrigger)
{
    m_handler = std::move(onTrigger);
    reloadAll(settings);
}

bool HotKeyManager::updateBinding(GlobalHotKeyAction action, const std::optional<HotKeyBinding>& binding)
{
    // Other keys are another shortcut to the desktop: the trigger it assigned goes with the old ones.
    const std::optional<QString> before = assignedTrigger(action);
    const bool registered = applyBinding(action, binding);
    if (assignedTrigger(action) != before) {
        emit assignedTriggersChanged();
    }
    return registered;
}

bool HotKeyManager::applyBinding(GlobalHotKeyAction action, const std::optional<HotKeyBinding>& binding)
{
    // The old keys go first, even when the new binding is the same, because registerCombination
    // overwrites the map entry without ungrabbing what it held.
    releaseRegistration(rawValue(action));
    setFailed(action, false);
    // Having no shortcut is a valid choice, so it counts as success and leaves the action
    // unmarked.
    if (!binding) {
        return true;
    }
    // A stored shortcut the recorder would never have made (a hand-edited file) is refused.
    if (binding->mayBeGlobal() && registerCombination(rawValue(action), *binding)) {
        return true;
    }
    setFailed(action, true);
    return false;
}

void HotKeyManager::reloadAll(const AppSettings& settings)
{
    // Releasing everything first means no action shares a grab left from the old settings. Each
    // combination is grabbed afresh, under the name of the first action in allCases order that
    // uses it.
    unregisterAllActions();
    for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases) {
        updateBinding(action, settings.binding(action));
    }
}

// Keeps the trigger handler, so resumeActionsAfterRecording needs only the settings to bring the
// shortcuts back. A second call in a row signals nothing about recording. The temporary Escape
// registration is left alone.
void HotKeyManager::suspendActionsForRecording()
{
    if (!m_isRecordingShortcut) {
        m_isRecordingShortcut = true;
        emit isRecordingShortcutChanged();
    }
    unregisterAllActions();
}

void HotKeyManager::resumeActionsAfterRecording(const AppSettings& settings)
{
    if (m_isRecordingShortcut) {
        m_isRecordingShortcut = false;
        emit isRecordingShortcutChanged();
    }
    reloadAll(settings);
}

void HotKeyManager::unregisterAll()
{
    unregisterTemporaryEscape();
    unregisterAllActions();
}

void HotKeyManager::registerTemporaryEscape(EscapeHandler onTrigger)
{
    // Must come before the assignment below, since it also clears the handler.
    unregisterTemporaryEscape();
    m_escapeHandler = std::move(onTrigger);
    // A refused grab keeps the handler; no key calls it until the next registration.
    registerCombination(escapeHotKeyIdentifier, HotKeyBinding{KeyCodeTable::escapeKeyCode, 0});
}

void HotKeyManager::unregisterTemporaryEscape()
{
    releaseRegistration(escapeHotKeyIdentifier);
    // A press already queued finds no handler and does nothing.
    m_escapeHandler = nullptr;
}

void HotKeyManager::handleHotKeyEvent(std::uint32_t identifier)
{
    // Handlers run on a later turn of the main loop and are read then, so a press that races
    // with an unregistration or a replaced handler reaches whatever is in force at that point.
    if (identifier == escapeHotKeyIdentifier) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Called through a copy, because the handler may itself unregister Escape and so
                // clear the member while it runs.
                if (const EscapeHandler handler = m_escapeHandler) {
                    handler();
                }
            },
            Qt::QueuedConnection);
        return;
    }
    const std::optional<GlobalHotKeyAction> action = globalHotKeyActionFromRawValue(identifier);
    if (!action) {
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, action = *action] {
            if (const TriggerHandler handler = m_handler) {
                handler(action);
            }
        },
        Qt::QueuedConnection);
}

// Translates the binding's modifier bits one by one; bits outside these four are dropped. For
// example, shiftMask with commandMask gives XModifier::shift with XModifier::mod4.
std::uint32_t HotKeyManager::xModifierMask(std::uint32_t bindingModifiers)
{
    std::uint32_t mask = 0;
    if ((bindingModifiers & HotKeyBinding::commandMask) != 0) {
        mask |= XModifier::mod4;
    }
    if ((bindingModifiers & HotKeyBinding::shiftMask) != 0) {
        mask |= XModifier::shift;
    }
    if ((bindingModifiers & HotKeyBinding::optionMask) != 0) {
        mask |= XModifier::mod1;
    }
    if ((bindingModifiers & HotKeyBinding::controlMask) != 0) {
        mask |= XModifier::control;
    }
    return mask;
}

void HotKeyManager::replaceGrabber(std::unique_ptr<GlobalKeyGrabber> grabber)
{
    // The old grabber has to release its keys before it is replaced below. Nothing is registered
    // with the new one here: the handlers stay, but the actions return only with the next
    // registerAll, reloadAll or updateBinding.
    for (const auto& [identifier, combination] : m_registrations) {
        m_grabber->ungrab(combination.evdevKeyCode, combination.xModifierMask);
    }
    m_registrations.clear();
    clearFailed();
    m_grabber = std::move(grabber);
    attachGrabber();
}

std::set<std::uint32_t> HotKeyManager::registeredIdentifiers() const
{
    std::set<std::uint32_t> identifiers;
    for (const auto& entry : m_registrations) {
        identifiers.insert(entry.first);
    }
    return identifiers;
}

// The identifier must have been released beforehand, as both callers do. On failure the map is
// left unchanged.
bool HotKeyManager::registerCombination(std::uint32_t identifier, const HotKeyBinding& binding)
{
    const std::optional<std::uint32_t> evdev = KeyCodeTable::evdevCode(binding.keyCode);
    if (!evdev) {
        return false;
    }
    const Combination combination{*evdev, xModifierMask(binding.modifiers)};
    // Keys already held for another identifier are not grabbed twice. If captureArea and
    // captureWindow are both bound to key 22 with the same modifiers, the second only adds a map
    // entry and still succeeds.
    bool heldAlready = false;
    for (const auto& entry : m_registrations) {
        heldAlready = heldAlready || entry.second == combination;
    }
    if (!heldAlready) {
        // The name applies to the next grab, so it has to be given first. Escape matches no action
        // and is grabbed without one.
        if (const auto action = globalHotKeyActionFromRawValue(identifier)) {
            m_grabber->nameNextGrab(shortcutName(*action), displayName(*action));
        }
        if (!m_grabber->grab(combination.evdevKeyCode, combination.xModifierMask)) {
            return false;
        }
    }
    m_registrations[identifier] = combination;
    return true;
}

void HotKeyManager::releaseRegistration(std::uint32_t identifier)
{
    const auto found = m_registrations.find(identifier);
    if (found == m_registrations.end()) {
        return;
    }
    // Copied because erasing invalidates the iterator. The entry is erased before the search
    // below, which would otherwise find it and never ungrab.
    const Combination combination = found->second;
    m_registrations.erase(found);
    for (const auto& entry : m_registrations) {
        if (entry.second == combination) {
            return; // another registration still uses these keys
        }
    }
    m_grabber->ungrab(combination.evdevKeyCode, combination.xModifierMask);
}

void HotKeyManager::unregisterAllActions()
{
    for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases) {
        releaseRegistration(rawValue(action));
    }
    // Cleared in one go, so listeners get one signal instead of one for each action.
    clearFailed();
}

void HotKeyManager::onPressed(std::uint32_t evdevKeyCode, std::uint32_t xModifierMask)
{
    const Combination combination{evdevKeyCode, xModifierMask};
    // When actions share keys, only the first in allCases order fires. Escape is tried last, so an
    // action bound to the same combination takes the press.
    for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases) {
        const auto found = m_registrations.find(rawValue(action));
        if (found != m_registrations.end() && found->second == combination) {
            handleHotKeyEvent(rawValue(action));
            return;
        }
    }
    const auto escape = m_registrations.find(escapeHotKeyIdentifier);
    if (escape != m_registrations.end() && escape->second == combination) {
        handleHotKeyEvent(escapeHotKeyIdentifier);
    }
}

void HotKeyManager::setFailed(GlobalHotKeyAction action, bool failed)
{
    // The set's own result tells whether membership changed, so marking an action twice signals
    // once.
    const bool changed = failed ? m_failedRegistrations.insert(action).second : m_failedRegistrations.erase(action) > 0;
    if (changed) {
        emit failedRegistrationsChanged();
    }
}

void HotKeyManager::clearFailed()
{
    if (!m_failedRegistrations.empty()) {
        m_failedRegistrations.clear();
        emit failedRegistrationsChanged();
    }
}

// Has to run for every new grabber, or its presses and refusals would go unnoticed.
void HotKeyManager::attachGrabber()
{
    m_grabber->setPressedCallback(
        [this](std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) { onPressed(evdevKeyCode, xModifierMask); });
    // A refusal that comes later marks every action holding those keys, as a refused grab would.
    m_grabber->setRefusedCallback([this](std::uint32_t evdevKeyCode, std::uint32_t xModifierMask) {
        const Combination combination{evdevKeyCode, xModifierMask};
        for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases) {
            const auto found = m_registrations.find(rawValue(action));
            // The registration stays in the map after a late refusal, so releasing it still
            // reaches ungrab.
            if (found != m_registrations.end() && found->second == combination)
                setFailed(action, true);
        }
    });
    m_grabber->setTriggersChangedCallback([this] { emit assignedTriggersChanged(); });
}

// None when the action holds no registration, without asking the grabber. Actions sharing keys get
// the same answer.
std::optional<QString> HotKeyManager::assignedTrigger(GlobalHotKeyAction action) const
{
    const auto found = m_registrations.find(rawValue(action));
    if (found == m_registrations.end())
        return std::nullopt;
    return m_grabber->assignedTrigger(found->second.evdevKeyCode, found->second.xModifierMask);
}

bool HotKeyManager::desktopBindsShortcuts() const
{
    return m_grabber->bindsShortcuts();
}

} // namespace quillora
