#pragma once

#include "Platform/GlobalKeyGrabber.h"
#include "Platform/Portal/PortalActivationRelay.h"
#include "Platform/Portal/PortalShortcut.h"
#include "Platform/Portal/PortalShortcutNames.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <map>
#include <memory>

namespace quillora {

// Global shortcuts through the desktop's org.freedesktop.portal.GlobalShortcuts: one session
// holds every combination grabbed here, each under the id and words it was named by (its
// action's, so the desktop's list reads "Capture Area" and keeps the entry when the keys
// change), else under the id of its keys. The desktop decides the
// trigger (it may ask the user, and may change it later); an activation reports the keys the
// shortcut was bound for, so the hot-key manager maps it like an X11 press.
//
// The portal binds a session's shortcuts once: a changed set closes the session and opens a new
// one, after any request still in flight has been answered. Plain Escape is never bound: a
// portal binding would take the key from every other program, and our overlay has the focus.
class PortalGlobalShortcuts final : public QObject, public GlobalKeyGrabber {
    Q_OBJECT

public:
    // The token the session is created under; desktops that keep bindings per session find
    // ours again by it, and KDE names the group of our shortcuts in its settings by it.
    static constexpr char sessionToken[] = "Quillora";

    // How the desktop shows a shortcut's description: as it is, or (KDE) with every "&" taken
    // for a mnemonic mark and dropped, doubled or not ("Open editor  capture tray"), so that an
    // ampersand goes as the fullwidth one, which reads the same.
    enum class Descriptions { plain, mnemonics };

    explicit PortalGlobalShortcuts(QDBusConnection bus, Descriptions descriptions = Descriptions::plain,
                                   QObject* parent = nullptr);
    ~PortalGlobalShortcuts() override;

    // Accepted for now: the portal answers later and a refusal arrives through reportRefused.
    bool grab(QKeyCombination keys) override;
    void nameNextGrab(const QString& id, const QString& description) override;
    void ungrab(QKeyCombination keys) override;
    std::optional<QString> assignedTrigger(QKeyCombination keys) const override;

    // True once the portal has answered the binding of the present set.
    bool isBound() const { return m_state == State::bound && !m_dirty; }
    // True once CreateSession and BindShortcuts both answered 0, until a later refusal.
    bool bindsShortcuts() const override { return m_desktopBound; }

private:
    enum class State { idle, creating, binding, bound };
    void scheduleSync();
    void sync();
    void createSession();
    void bindShortcuts();
    void closeSession();
    QList<PortalShortcut> shortcutList() const;
    // Sends a portal call answered by a Request object's Response on responseSlot; a call the
    // portal refuses outright refuses every shortcut.
    void request(const QString& method, const QList<QVariant>& arguments, const QString& token,
                 const char* responseSlot);
    // True for the Response awaited now, whose subscription it ends; false for a stale one.
    bool takeResponse(const QDBusMessage& message, const char* responseSlot);
    void refuseAll();
    void takeTriggers(const QList<PortalShortcut>& shortcuts);
    struct Entry;
    // The grabbed combination bound under the id; none for an id not ours.
    std::optional<QKeyCombination> combinationOf(const QString& id) const;
    static QString idOf(QKeyCombination keys, const Entry& entry);
    // An activation the relay handed on: the keys of our session's shortcut are pressed.
    void activated(const QString& session, const QString& id);

private slots:
    void onCreateResponse(const QDBusMessage& message);
    void onBindResponse(const QDBusMessage& message);
    void onShortcutsChanged(const QDBusMessage& message);

private:
    QDBusConnection m_bus;
    std::unique_ptr<PortalActivationRelay> m_activations;
    Descriptions m_descriptions;
    State m_state = State::idle;
    // The set changed since the last CreateSession.
    bool m_dirty = false;
    bool m_syncScheduled = false;
    bool m_desktopBound = false;
    QString m_session;
    QString m_pendingRequest;
    unsigned m_requestCounter = 0;
    // A grabbed combination's name (empty: named by its keys) and the trigger the desktop
    // assigned (empty until known).
    struct Entry {
        QString id;
        QString description;
        QString trigger;
    };
    std::map<QKeyCombination, Entry, KeyCombinationOrder> m_shortcuts;
    // The name given for the next grab.
    QString m_nextId;
    QString m_nextDescription;
};

} // namespace quillora
