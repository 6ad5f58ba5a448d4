/*
 * Keeps a map of wanted key combinations and brings the desktop portal's session into line with
 * it. Changes only mark the map dirty and schedule a sync, which closes the old session and goes
 * through two requests, creating a session and then binding the shortcuts. Each request is
 * answered by a Response signal that moves the state on, and one request at most is awaited at a
 * time. Changes made while waiting are taken up after the bind answer. Activations and trigger
 * changes count only for the current session.
 */
#include "Platform/Portal/PortalGlobalShortcuts.h"

#include "Platform/Portal/PortalNames.h"
#include "Platform/Portal/PortalReply.h"

#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace quillora {

PortalGlobalShortcuts::PortalGlobalShortcuts(QDBusConnection bus, Descriptions descriptions, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_descriptions(descriptions)
{
    // The shortcut lists travel as custom D-Bus types, which must be registered before a message
    // carries them.
    PortalShortcut::registerMetaTypes();
    const QString service = QString::fromLatin1(Portal::service);
    const QString path = QString::fromLatin1(Portal::path);
    const QString interface = QString::fromLatin1(Portal::globalShortcutsInterface);
    // Activations are heard off the main thread, which may be busy with a capture when the
    // desktop repeats a shortcut thousands of times a second.
    m_activations = std::make_unique<PortalActivationRelay>(
        m_bus, this, [this](const QString& session, const QString& id) { activated(session, id); });
    m_activations->start();
    m_bus.connect(service, path, interface, QStringLiteral("ShortcutsChanged"), this,
                  SLOT(onShortcutsChanged(QDBusMessage)));
}

PortalGlobalShortcuts::~PortalGlobalShortcuts()
{
    // Sends the Close itself instead of calling closeSession(), which would also report changed
    // triggers while the object is being destroyed.
    if (!m_session.isEmpty())
        m_bus.send(QDBusMessage::createMethodCall(QString::fromLatin1(Portal::service), m_session,
                                                  QString::fromLatin1(Portal::sessionInterface),
                                                  QStringLiteral("Close")));
}

// True means that the combination was accepted for binding, not that the desktop has bound it: a
// refusal comes later through reportRefused(). Plain Escape is turned down at once, as are a lost
// bus and keys with neither a given name nor an id of their own.
bool PortalGlobalShortcuts::grab(QKeyCombination keys)
{
    // A name is for this grab only, taken or not.
    Entry entry{std::exchange(m_nextId, QString()), std::exchange(m_nextDescription, QString()), QString()};
    if (keys == QKeyCombination(Qt::Key_Escape))
        return false;
    // Unnamed combinations are bound under the id of their keys.
    if (!m_bus.isConnected() || (entry.id.isEmpty() && !PortalShortcutNames::shortcutId(keys)))
        return false;
    // Grabbing the same keys again keeps the first entry with its name and trigger, starts no sync
    // and still returns true.
    if (m_shortcuts.emplace(keys, std::move(entry)).second) {
        m_dirty = true;
        scheduleSync();
    }
    return true;
}

// Holds for the very next grab() only, which uses the name up even when it returns false.
void PortalGlobalShortcuts::nameNextGrab(const QString& id, const QString& description)
{
    m_nextId = id;
    m_nextDescription = description;
}

// A given name wins over the id derived from the keys. The empty fallback is not reached for
// stored entries, as grab() turns such keys down.
QString PortalGlobalShortcuts::idOf(QKeyCombination keys, const Entry& entry)
{
    return entry.id.isEmpty() ? PortalShortcutNames::shortcutId(keys).value_or(QString()) : entry.id;
}

// The way back from the portal's id to the keys; should two entries share an id, the first in map
// order is taken.
std::optional<QKeyCombination> PortalGlobalShortcuts::combinationOf(const QString& id) const
{
    for (const auto& [keys, entry] : m_shortcuts) {
        if (idOf(keys, entry) == id)
            return keys;
    }
    return std::nullopt;
}

void PortalGlobalShortcuts::ungrab(QKeyCombination keys)
{
    if (m_shortcuts.erase(keys) > 0) {
        m_dirty = true;
        scheduleSync();
    }
}

// Gives nothing both for keys not grabbed and for keys whose trigger the desktop has not told.
std::optional<QString> PortalGlobalShortcuts::assignedTrigger(QKeyCombination keys) const
{
    const auto found = m_shortcuts.find(keys);
    if (found == m_shortcuts.end() || found->second.trigger.isEmpty())
        return std::nullopt;
    return found->second.trigger;
}

void PortalGlobalShortcuts::scheduleSync()
{
    // A reload grabs every action in one turn: they travel in one session.
    if (m_syncScheduled)
        return;
    m_syncScheduled = true;
    // The zero timer fires after the current turn, so five grabs in a row lead to one sync(). The
    // flag is cleared before the sync so that a change made during it can schedule another.
    QTimer::singleShot(0, this, [this] {
        m_syncScheduled = false;
        sync();
    });
}

// A changed set is not bound into the existing session: that one is closed and a new one created
// with the full list. While a request is under way this returns with m_dirty still set, and the
// bind answer schedules it again.
void PortalGlobalShortcuts::sync()
{
    // An answer still awaited comes first; the change is taken up once it is in.
    if (m_state == State::creating || m_state == State::binding || !m_dirty)
        return;
    if (m_state == State::bound)
        closeSession();
    m_state = State::idle;
    // With nothing left to bind no session is opened, and the desktop shows no dialog for an empty
    // list.
    if (m_shortcuts.empty()) {
        m_dirty = false;
        return;
    }
    createSession();
}

QList<PortalShortcut> PortalGlobalShortcuts::shortcutList() const
{
    QList<PortalShortcut> list;
    for (const auto& [keys, entry] : m_shortcuts) {
        QVariantMap options;
        const std::optional<QString> preferred = PortalShortcutNames::preferredTrigger(keys);
        const QString id = idOf(keys, entry);
        // Without a description the text is built from the preferred trigger, or from the id where
        // the keys have none.
        QString description =
            entry.description.isEmpty() ? QStringLiteral("Quillora %1").arg(preferred.value_or(id)) : entry.description;
        // Where the desktop reads & as a mnemonic mark it would vanish from the text, so the
        // full-width ampersand U+FF06 takes its place.
        if (m_descriptions == Descriptions::mnemonics)
            description.replace(QLatin1Char('&'), QChar(0xFF06));
        options.insert(QStringLiteral("description"), description);
        if (preferred)
            options.insert(QStringLiteral("preferred_trigger"), *preferred);
        list.append(PortalShortcut{id, options});
    }
    return list;
}

// Sends a portal method and arranges for its Response to reach the given slot. m_pendingRequest
// names the one request being awaited, and the reply handler and takeResponse() both check against
// it.
void PortalGlobalShortcuts::request(const QString& method, const QList<QVariant>& arguments, const QString& token,
                                    const char* responseSlot)
{
    // The Response comes on a path made of our bus name and the token: listen before asking.
    m_pendingRequest = Portal::requestPath(m_bus, token);
    m_bus.connect(QString::fromLatin1(Portal::service), m_pendingRequest, QString::fromLatin1(Portal::requestInterface),
                  QStringLiteral("Response"), this, responseSlot);
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(Portal::service), QString::fromLatin1(Portal::path),
                                       QString::fromLatin1(Portal::globalShortcutsInterface), method);
    call.setArguments(arguments);
    const QString expected = m_pendingRequest;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, expected, responseSlot, method](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                const QDBusMessage reply = done->reply();
                // The Response can overtake the method's own reply; takeResponse() has then
                // cleared the path, or a following request has replaced it, and this reply no
                // longer matters.
                if (m_pendingRequest != expected)
                    return;
                if (reply.type() != QDBusMessage::ReplyMessage) {
                    qWarning("Quillora: the global shortcuts portal refused %s: %s", qPrintable(method),
                             qPrintable(reply.errorMessage()));
                    // A refused call brings no Response, so the listener is removed here and the
                    // state returns to idle; otherwise sync() would wait for good.
                    m_bus.disconnect(QString::fromLatin1(Portal::service), expected,
                                     QString::fromLatin1(Portal::requestInterface), QStringLiteral("Response"), this,
                                     responseSlot);
                    m_pendingRequest.clear();
                    m_state = State::idle;
                    refuseAll();
                    return;
                }
                // Older portals choose the path themselves.
                const QString handle =
                    reply.arguments().isEmpty() ? QString() : Portal::pathText(reply.arguments().front());
                // From here on takeResponse() accepts only the path the portal returned.
                if (!handle.isEmpty() && handle != expected) {
                    m_pendingRequest = handle;
                    m_bus.connect(QString::fromLatin1(Portal::service), handle,
                                  QString::fromLatin1(Portal::requestInterface), QStringLiteral("Response"), this,
                                  responseSlot);
                }
            });
}

// Lets one Response through per request: the path is cleared on the first, so a repeat or an
// answer to an earlier request gets false and the caller stops.
bool PortalGlobalShortcuts::takeResponse(const QDBusMessage& message, const char* responseSlot)
{
    if (m_pendingRequest.isEmpty() || message.path() != m_pendingRequest)
        return false;
    m_bus.disconnect(QString::fromLatin1(Portal::service), m_pendingRequest,
                     QString::fromLatin1(Portal::requestInterface), QStringLiteral("Response"), this, responseSlot);
    m_pendingRequest.clear();
    return true;
}

void PortalGlobalShortcuts::createSession()
{
    m_state = State::creating;
    // Cleared before the request goes out, so that a grab or ungrab made while waiting sets it
    // again and is not lost.
    m_dirty = false;
    // The counter gives every request a path of its own: quillora_1 for the first session,
    // quillora_2 for its binding.
    const QString token = QStringLiteral("quillora_%1").arg(++m_requestCounter);
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("session_handle_token"), QString::fromLatin1(sessionToken)}};
    // Some desktops read the shortcuts here already; the binding passes them again.
    options.insert(QStringLiteral("shortcuts"), QVariant::fromValue(shortcutList()));
    request(QStringLiteral("CreateSession"), {options}, token, SLOT(onCreateResponse(QDBusMessage)));
}

// Lists the shortcuts afresh, so changes made since createSession() are already included. m_dirty
// is left alone, and such a change still leads to another sync after the answer.
void PortalGlobalShortcuts::bindShortcuts()
{
    m_state = State::binding;
    const QString token = QStringLiteral("quillora_%1").arg(++m_requestCounter);
    const QVariantMap options{{QStringLiteral("handle_token"), token}};
    request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcutList()), QString(), options},
            token, SLOT(onBindResponse(QDBusMessage)));
}

// Clearing m_session makes activated() and onShortcutsChanged() ignore late signals of the old
// session. Triggers belong to a session and go with it. The state is left for the caller to set.
void PortalGlobalShortcuts::closeSession()
{
    if (m_session.isEmpty())
        return;
    m_bus.send(QDBusMessage::createMethodCall(QString::fromLatin1(Portal::service), m_session,
                                              QString::fromLatin1(Portal::sessionInterface), QStringLiteral("Close")));
    m_session.clear();
    for (auto& entry : m_shortcuts)
        entry.second.trigger.clear();
    reportTriggersChanged();
}

// The entries stay in the map, so the next change to it asks the desktop for all of them again.
void PortalGlobalShortcuts::refuseAll()
{
    m_desktopBound = false;
    for (const auto& entry : m_shortcuts)
        reportRefused(entry.first);
}

// Only known ids are taken, so the index below never adds an entry. An option without
// trigger_description clears the trigger, while shortcuts missing from the list keep theirs.
void PortalGlobalShortcuts::takeTriggers(const QList<PortalShortcut>& shortcuts)
{
    for (const PortalShortcut& shortcut : shortcuts) {
        if (const auto combination = combinationOf(shortcut.id))
            m_shortcuts[*combination].trigger =
                shortcut.options.value(QStringLiteral("trigger_description")).toString();
    }
    reportTriggersChanged();
}

void PortalGlobalShortcuts::onCreateResponse(const QDBusMessage& message)
{
    if (!takeResponse(message, SLOT(onCreateResponse(QDBusMessage))))
        return;
    const QVariantMap results = Portal::resultsOf(message);
    const QString session = Portal::pathText(results.value(QStringLiteral("session_handle")));
    // A nonzero code means cancelled or failed; success without a session handle is treated the
    // same, since there would be nothing to bind to.
    if (message.arguments().value(0).toUInt() != 0 || session.isEmpty()) {
        m_state = State::idle;
        refuseAll();
        return;
    }
    m_session = session;
    // Everything was ungrabbed while the desktop answered: the new session is closed at once, and
    // nothing is left to sync.
    if (m_shortcuts.empty()) {
        closeSession();
        m_state = State::idle;
        m_dirty = false;
        return;
    }
    bindShortcuts();
}

void PortalGlobalShortcuts::onBindResponse(const QDBusMessage& message)
{
    if (!takeResponse(message, SLOT(onBindResponse(QDBusMessage))))
        return;
    // Holds for the accepted case; a refusal below sets the state back to idle, where only a
    // further change starts a new request.
    m_state = State::bound;
    if (message.arguments().value(0).toUInt() != 0) {
        // Cancelled or refused: asking again would only bring the dialog back.
        closeSession();
        m_state = State::idle;
        refuseAll();
    } else {
        const QList<PortalShortcut> bound =
            PortalShortcut::listFrom(Portal::resultsOf(message).value(QStringLiteral("shortcuts")));
        m_desktopBound = true;
        takeTriggers(bound);
        // What the desktop left out of its answer is not bound.
        for (const auto& entry : m_shortcuts) {
            const QString id = idOf(entry.first, entry.second);
            const bool listed = std::any_of(bound.begin(), bound.end(),
                                            [&id](const PortalShortcut& shortcut) { return shortcut.id == id; });
            if (!listed)
                reportRefused(entry.first);
        }
    }
    // sync() held back changes made while this answer was awaited, so they are scheduled now.
    if (m_dirty)
        scheduleSync();
}

void PortalGlobalShortcuts::activated(const QString& session, const QString& id)
{
    // The relay queues its calls, so one can arrive after its session was closed or replaced; it
    // is then dropped.
    if (m_session.isEmpty() || session != m_session)
        return;
    if (const auto combination = combinationOf(id))
        reportPressed(*combination);
}

void PortalGlobalShortcuts::onShortcutsChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (m_session.isEmpty() || arguments.size() < 2 || Portal::pathText(arguments.at(0)) != m_session)
        return;
    takeTriggers(PortalShortcut::listFrom(arguments.at(1)));
}

} // namespace quillora
