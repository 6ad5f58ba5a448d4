#include "HotKeys/HotKeyManager.h"

#include "Preferences/AppSettings.h"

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
    releaseRegistration(rawValue(action));
    setFailed(action, false);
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
    unregisterAllActions();
    for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases) {
        updateBinding(action, settings.binding(action));
    }
}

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
    unregisterTemporaryEscape();
    m_escapeHandler = std::move(onTrigger);
    // A refused grab keeps the handler; no key calls it until the next registration.
    registerCombination(escapeHotKeyIdentifier, HotKeyBinding{QKeyCombination(Qt::Key_Escape), {}});
}

void HotKeyManager::unregisterTemporaryEscape()
{
    releaseRegistration(escapeHotKeyIdentifier);
    m_escapeHandler = nullptr;
}

void HotKeyManager::handleHotKeyEvent(std::uint32_t identifier)
{
    // Handlers run on a later turn of the main loop and are read then, so a press that races
    // with an unregistration or a replaced handler reaches whatever is in force at that point.
    // A press of keys whose handler has not run yet joins it: a flood of presses (a desktop
    // repeating a shortcut thousands of times a second) leaves one call per hot key waiting,
    // never one per press.
    if (!m_pendingPresses.insert(identifier).second) {
        return;
    }
    if (identifier == escapeHotKeyIdentifier) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pendingPresses.erase(escapeHotKeyIdentifier);
                if (const EscapeHandler handler = m_escapeHandler) {
                    handler();
                }
            },
            Qt::QueuedConnection);
        return;
    }
    const std::optional<GlobalHotKeyAction> action = globalHotKeyActionFromRawValue(identifier);
    if (!action) {
        m_pendingPresses.erase(identifier);
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, identifier, action = *action] {
            m_pendingPresses.erase(identifier);
            if (const TriggerHandler handler = m_handler) {
                handler(action);
            }
        },
        Qt::QueuedConnection);
}

void HotKeyManager::replaceGrabber(std::unique_ptr<GlobalKeyGrabber> grabber)
{
    for (const auto& [identifier, keys] : m_registrations) {
        m_grabber->ungrab(keys);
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

bool HotKeyManager::registerCombination(std::uint32_t identifier, const HotKeyBinding& binding)
{
    const std::optional<QKeyCombination> keys = binding.grabbedKeys();
    if (!keys) {
        return false;
    }
    bool heldAlready = false;
    for (const auto& entry : m_registrations) {
        heldAlready = heldAlready || entry.second == *keys;
    }
    if (!heldAlready) {
        if (const auto action = globalHotKeyActionFromRawValue(identifier)) {
            m_grabber->nameNextGrab(shortcutName(*action), displayName(*action));
        }
        if (!m_grabber->grab(*keys)) {
            return false;
        }
    }
    m_registrations.insert_or_assign(identifier, *keys);
    return true;
}

void HotKeyManager::releaseRegistration(std::uint32_t identifier)
{
    const auto found = m_registrations.find(identifier);
    if (found == m_registrations.end()) {
        return;
    }
    const QKeyCombination keys = found->second;
    m_registrations.erase(found);
    for (const auto& entry : m_registrations) {
        if (entry.second == keys) {
            return; // another registration still uses these keys
        }
    }
    m_grabber->ungrab(keys);
}

void HotKeyManager::unregisterAllActions()
{
    for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases) {
        releaseRegistration(rawValue(action));
    }
    clearFailed();
}

void HotKeyManager::onPressed(QKeyCombination keys)
{
    for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases) {
        const auto found = m_registrations.find(rawValue(action));
        if (found != m_registrations.end() && found->second == keys) {
            handleHotKeyEvent(rawValue(action));
            return;
        }
    }
    const auto escape = m_registrations.find(escapeHotKeyIdentifier);
    if (escape != m_registrations.end() && escape->second == keys) {
        handleHotKeyEvent(escapeHotKeyIdentifier);
    }
}

void HotKeyManager::setFailed(GlobalHotKeyAction action, bool failed)
{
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

void HotKeyManager::attachGrabber()
{
    m_grabber->setPressedCallback([this](QKeyCombination keys) { onPressed(keys); });
    // A refusal that comes later marks every action holding those keys, as a refused grab would.
    m_grabber->setRefusedCallback([this](QKeyCombination keys) {
        for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases) {
            const auto found = m_registrations.find(rawValue(action));
            if (found != m_registrations.end() && found->second == keys)
                setFailed(action, true);
        }
        noteDesktopBinding();
    });
    m_grabber->setTriggersChangedCallback([this] {
        emit assignedTriggersChanged();
        noteDesktopBinding();
    });
    noteDesktopBinding();
}

void HotKeyManager::noteDesktopBinding()
{
    // A desktop's binding answers (or refuses) after the windows that offer the shortcuts may
    // have been built: they learn it here.
    const bool binds = m_grabber->bindsShortcuts();
    if (binds == m_desktopBinds)
        return;
    m_desktopBinds = binds;
    emit desktopBindsShortcutsChanged();
}

std::optional<QString> HotKeyManager::assignedTrigger(GlobalHotKeyAction action) const
{
    const auto found = m_registrations.find(rawValue(action));
    if (found == m_registrations.end())
        return std::nullopt;
    return m_grabber->assignedTrigger(found->second);
}

bool HotKeyManager::desktopBindsShortcuts() const
{
    return m_grabber->bindsShortcuts();
}

} // namespace quillora
