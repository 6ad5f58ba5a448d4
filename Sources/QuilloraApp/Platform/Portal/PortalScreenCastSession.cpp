/*
 * Sets up a screen cast through the portal, alone or inside a remote desktop session, until a
 * PipeWire descriptor is in hand. start() sends CreateSession; each Response accepted by
 * onResponse() lets advance() send the next request by m_step: SelectDevices (remote desktop
 * only), SelectSources, Start, and then openRemote(). Success, failure, timeout and close() all
 * reach the caller through finish(). One timer serves whichever step is under way, and
 * m_generation marks replies that belong to an abandoned session.
 */
#include "Platform/Portal/PortalScreenCastSession.h"

#include "Platform/Portal/PortalNames.h"
#include "Platform/Portal/PortalReply.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace quillora {

namespace {

// Reads a marshalled (ii) structure, the form of a stream's position and size; none when the value
// is missing or is no structure.
std::optional<std::pair<int, int>> intPair(const QVariant& value)
{
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType)
        return std::nullopt;
    int first = 0;
    int second = 0;
    argument.beginStructure();
    argument >> first >> second;
    argument.endStructure();
    return std::pair{first, second};
}

// The streams of a Start answer: a(ua{sv}), each a PipeWire node with its monitor's place.
QList<PortalScreenCastSession::Stream> streamsOf(const QVariant& value)
{
    QList<PortalScreenCastSession::Stream> streams;
    // A missing or oddly typed value gives an empty list, which advance() reports as
    // screenCastNoStream.
    if (!value.canConvert<QDBusArgument>())
        return streams;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::ArrayType)
        return streams;
    argument.beginArray();
    while (!argument.atEnd()) {
        PortalScreenCastSession::Stream stream;
        QVariantMap properties;
        argument.beginStructure();
        argument >> stream.node >> properties;
        argument.endStructure();
        if (const auto position = intPair(properties.value(QStringLiteral("position"))))
            stream.position = QPoint(position->first, position->second);
        // A zero or negative size is not taken over, and the stream is still kept.
        if (const auto size = intPair(properties.value(QStringLiteral("size")));
            size && size->first > 0 && size->second > 0)
            stream.size = QSize(size->first, size->second);
        streams.append(stream);
    }
    argument.endArray();
    return streams;
}

} // namespace

PortalScreenCastSession::PortalScreenCastSession(QDBusConnection bus, bool remoteDesktop, RestoreTokenStore tokens,
                                                 QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_remoteDesktop(remoteDesktop)
    , m_tokens(std::move(tokens))
{
    // The timer covers one step at a time: request() and openRemote() start it afresh, so the
    // limit is per step and not for the whole setup.
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this,
            [this] { finish(Error(ErrorCode::screenCastTimedOut, QStringLiteral("the portal did not answer"))); });
}

PortalScreenCastSession::~PortalScreenCastSession()
{
    close();
}

QString PortalScreenCastSession::nextToken()
{
    // Session and request tokens draw on the same counter, so no two are alike within this object:
    // after quillora_cast_4 comes quillora_cast_5, whichever kind it is for.
    return QStringLiteral("quillora_cast_%1").arg(++m_counter);
}

void PortalScreenCastSession::start(Done done)
{
    // A start() still waiting is answered with screenCastFailed here, before its callback is
    // replaced.
    close();
    m_done = std::move(done);
    const QString sessionToken = nextToken();
    request(m_remoteDesktop ? Portal::remoteDesktopInterface : Portal::screenCastInterface,
            QStringLiteral("CreateSession"), {}, {{QStringLiteral("session_handle_token"), sessionToken}},
            Step::creating, m_requestTimeoutMs);
}

void PortalScreenCastSession::close()
{
    // Replies to calls already sent still arrive; with the generation raised, their watchers drop
    // them.
    ++m_generation;
    stopListening();
    m_timeout.stop();
    // Set before finish() below, which would otherwise treat the setup as under way and clean it
    // up a second time.
    m_step = Step::idle;
    if (!m_session.isEmpty())
        m_bus.send(QDBusMessage::createMethodCall(QString::fromLatin1(Portal::service), m_session,
                                                  QString::fromLatin1(Portal::sessionInterface),
                                                  QStringLiteral("Close")));
    m_session.clear();
    m_started = false;
    m_devices = 0;
    m_streams.clear();
    m_remote = QDBusUnixFileDescriptor();
    // Reaches a caller only if a start() is still unanswered; after a finished setup there is no
    // callback left.
    finish(Error(ErrorCode::screenCastFailed, QStringLiteral("the session was closed")));
}

void PortalScreenCastSession::request(const char* interface, const QString& method, QList<QVariant> arguments,
                                      QVariantMap options, Step step, int timeoutMs)
{
    // The step names the request being sent, so that advance() knows which answer it has when the
    // Response comes.
    m_step = step;
    m_pendingMethod = method;
    const QString token = nextToken();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    // The Response comes on a path made of our bus name and the token: listen before asking.
    stopListening();
    m_pendingRequest = Portal::requestPath(m_bus, token);
    m_bus.connect(QString::fromLatin1(Portal::service), m_pendingRequest, QString::fromLatin1(Portal::requestInterface),
                  QStringLiteral("Response"), this, SLOT(onResponse(QDBusMessage)));
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(Portal::service), QString::fromLatin1(Portal::path),
                                       QString::fromLatin1(interface), method);
    call.setArguments(arguments);
    // Runs until the Response is taken, while the timeout given to asyncCall() covers only the
    // method's own reply, which comes before the user has decided anything.
    m_timeout.start(timeoutMs);
    const quint64 generation = m_generation;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation, method](QDBusPendingCallWatcher* answered) {
                answered->deleteLater();
                const QDBusMessage reply = answered->reply();
                // Drops a reply from before a close() or a failed setup, and one that comes when
                // no Response is awaited any more.
                if (generation != m_generation || m_pendingRequest.isEmpty())
                    return;
                if (reply.type() != QDBusMessage::ReplyMessage) {
                    finish(Error(ErrorCode::screenCastNoPortal,
                                 QStringLiteral("the portal refused %1: %2").arg(method, reply.errorMessage())));
                    return;
                }
                // Older portals choose the path themselves.
                const QString handle =
                    reply.arguments().isEmpty() ? QString() : Portal::pathText(reply.arguments().front());
                // Usually the handle equals the path computed above and the subscription stays as
                // it is; only a different one moves it.
                if (!handle.isEmpty() && handle != m_pendingRequest) {
                    stopListening();
                    m_pendingRequest = handle;
                    m_bus.connect(QString::fromLatin1(Portal::service), handle,
                                  QString::fromLatin1(Portal::requestInterface), QStringLiteral("Response"), this,
                                  SLOT(onResponse(QDBusMessage)));
                }
            });
}

void PortalScreenCastSession::stopListening()
{
    if (m_pendingRequest.isEmpty())
        return;
    m_bus.disconnect(QString::fromLatin1(Portal::service), m_pendingRequest,
                     QString::fromLatin1(Portal::requestInterface), QStringLiteral("Response"), this,
                     SLOT(onResponse(QDBusMessage)));
    // An empty path means that nothing is awaited, which onResponse() and the reply watcher both
    // test.
    m_pendingRequest.clear();
}

void PortalScreenCastSession::onResponse(const QDBusMessage& message)
{
    // Lets through only the Response of the request now awaited; a signal from another path or
    // without a response code leaves the timer running.
    if (m_pendingRequest.isEmpty() || message.path() != m_pendingRequest || message.arguments().isEmpty())
        return;
    // Comes before advance(), which may subscribe to the next request; ending the subscription
    // later would cut off that one.
    stopListening();
    m_timeout.stop();
    const unsigned response = message.arguments().front().toUInt();
    // The portal's code 1 means that the user cancelled, and it has its own error so that callers
    // can tell a refusal from a failure; any other code but 0 is a failure.
    if (response == 1) {
        finish(Error(ErrorCode::screenCastRefused, QStringLiteral("%1 was refused").arg(m_pendingMethod)));
        return;
    }
    if (response != 0) {
        finish(Error(ErrorCode::screenCastFailed,
                     QStringLiteral("the portal answered %1 to %2").arg(response).arg(m_pendingMethod)));
        return;
    }
    advance(Portal::resultsOf(message));
}

void PortalScreenCastSession::advance(const QVariantMap& results)
{
    // The store may come without a load function; an empty token is then left out of the options
    // and the desktop asks as if for the first time.
    const QString restoreToken = m_tokens.load ? m_tokens.load() : QString();
    switch (m_step) {
    case Step::creating: {
        m_session = Portal::pathText(results.value(QStringLiteral("session_handle")));
        // Each later request names the session by this handle, so the setup cannot go on without
        // it.
        if (m_session.isEmpty()) {
            finish(Error(ErrorCode::screenCastFailed, QStringLiteral("no session handle")));
            return;
        }
        const QVariant created = QVariant::fromValue(QDBusObjectPath(m_session));
        if (m_remoteDesktop) {
            // On a remote desktop session the grant is kept through the devices' selection.
            QVariantMap options{{QStringLiteral("types"), pointerDevice},
                                {QStringLiteral("persist_mode"), persistUntilRevoked}};
            if (!restoreToken.isEmpty())
                options.insert(QStringLiteral("restore_token"), restoreToken);
            request(Portal::remoteDesktopInterface, QStringLiteral("SelectDevices"), {created}, options,
                    Step::selectingDevices, m_requestTimeoutMs);
            return;
        }
        // Without remote desktop the grant is kept through the sources' selection. Several
        // monitors may be shared, so that a region can be looked up among them later.
        QVariantMap options{{QStringLiteral("types"), monitorSource},
                            {QStringLiteral("multiple"), true},
                            {QStringLiteral("persist_mode"), persistUntilRevoked}};
        if (!restoreToken.isEmpty())
            options.insert(QStringLiteral("restore_token"), restoreToken);
        request(Portal::screenCastInterface, QStringLiteral("SelectSources"), {created}, options,
                Step::selectingSources, m_requestTimeoutMs);
        return;
    }
    // The restore token and persist mode have already gone out with SelectDevices, so this
    // selection carries neither.
    case Step::selectingDevices:
        request(Portal::screenCastInterface, QStringLiteral("SelectSources"),
                {QVariant::fromValue(QDBusObjectPath(m_session))},
                {{QStringLiteral("types"), monitorSource}, {QStringLiteral("multiple"), true}}, Step::selectingSources,
                m_requestTimeoutMs);
        return;
    case Step::selectingSources:
        // Start goes to the interface that created the session. It has the consent timeout,
        // because the desktop may now be waiting for the user's answer to its dialog.
        request(m_remoteDesktop ? Portal::remoteDesktopInterface : Portal::screenCastInterface, QStringLiteral("Start"),
                {QVariant::fromValue(QDBusObjectPath(m_session)), QString()}, {}, Step::starting, m_consentTimeoutMs);
        return;
    case Step::starting: {
        m_streams = streamsOf(results.value(QStringLiteral("streams")));
        m_devices = results.value(QStringLiteral("devices")).toUInt();
        // A token is good for one restore: the next start needs the one given now.
        const QString token = results.value(QStringLiteral("restore_token")).toString();
        // An answer without a token leaves the stored one alone. Saving comes before the check for
        // streams, so a new token is kept even if this start then fails.
        if (!token.isEmpty() && m_tokens.save)
            m_tokens.save(token);
        if (m_streams.isEmpty()) {
            finish(Error(ErrorCode::screenCastNoStream, QStringLiteral("no stream was shared")));
            return;
        }
        openRemote();
        return;
    }
    // No Response belongs to these steps: idle awaits nothing, and opening is answered by the
    // method's own reply in openRemote().
    case Step::idle:
    case Step::opening: break;
    }
}

void PortalScreenCastSession::openRemote()
{
    // Marks the setup as still under way, so that a failure or timeout here makes finish() close
    // the session.
    m_step = Step::opening;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(Portal::service), QString::fromLatin1(Portal::path),
        QString::fromLatin1(Portal::screenCastInterface), QStringLiteral("OpenPipeWireRemote"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap();
    m_timeout.start(m_requestTimeoutMs);
    const quint64 generation = m_generation;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_requestTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* answered) {
        answered->deleteLater();
        // Has to come before the timer is stopped, since the timer may by now be running for a
        // newer session.
        if (generation != m_generation)
            return;
        m_timeout.stop();
        const QDBusMessage reply = answered->reply();
        const QDBusUnixFileDescriptor fd = reply.arguments().isEmpty()
                                               ? QDBusUnixFileDescriptor()
                                               : reply.arguments().front().value<QDBusUnixFileDescriptor>();
        // An error reply can carry arguments too, so both the reply's type and the descriptor are
        // tested.
        if (reply.type() != QDBusMessage::ReplyMessage || !fd.isValid()) {
            finish(Error(ErrorCode::screenCastNoRemote,
                         QStringLiteral("no PipeWire remote: %1").arg(reply.errorMessage())));
            return;
        }
        // The copy shares ownership of the descriptor and keeps it open until close() replaces it.
        m_remote = fd;
        // Set before finish(), as the callback may go on to use the session at once.
        m_started = true;
        m_step = Step::idle;
        finish({});
    });
}

// Ends a setup and answers its start() at most once. A failure while a step is under way also
// closes the portal session; success leaves the session open.
void PortalScreenCastSession::finish(Expected<void> result)
{
    if (!result) {
        m_timeout.stop();
        stopListening();
        if (m_step != Step::idle) {
            // A session half set up is of no further use.
            m_step = Step::idle;
            // The failed setup may still have a call in flight, whose reply must not act on the
            // next session.
            ++m_generation;
            if (!m_session.isEmpty())
                m_bus.send(QDBusMessage::createMethodCall(QString::fromLatin1(Portal::service), m_session,
                                                          QString::fromLatin1(Portal::sessionInterface),
                                                          QStringLiteral("Close")));
            m_session.clear();
        }
    }
    if (!m_done)
        return;
    // The callback is taken out before it is called, so that it can call start() or close() itself
    // without being answered twice.
    Done done = std::move(m_done);
    m_done = nullptr;
    done(std::move(result));
}

void PortalScreenCastSession::sendInput(const QString& method, const QList<QVariant>& arguments)
{
    // Input is dropped silently before the setup is complete and on a plain screen cast, which has
    // no input methods.
    if (!m_started || !m_remoteDesktop)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(Portal::service), QString::fromLatin1(Portal::path),
                                       QString::fromLatin1(Portal::remoteDesktopInterface), method);
    // The portal's input methods all begin with the session handle and an options map; the
    // caller's arguments follow in the order of the method's signature.
    QList<QVariant> all{QVariant::fromValue(QDBusObjectPath(m_session)), QVariantMap()};
    all.append(arguments);
    call.setArguments(all);
    // No reply is awaited: a wheel step has nothing to answer.
    call.setAutoStartService(false);
    m_bus.send(call);
}

void PortalScreenCastSession::scrollSteps(int steps)
{
    // Unsigned on purpose: the variant's type becomes the D-Bus type, and the method takes the
    // axis as an unsigned and the steps as a signed integer.
    constexpr unsigned verticalAxis = 0;
    sendInput(QStringLiteral("NotifyPointerAxisDiscrete"), {verticalAxis, steps});
}

void PortalScreenCastSession::movePointer(quint32 node, QPointF logical)
{
    // The position is relative to the stream of the given node, in its logical coordinates, not to
    // the whole desktop.
    sendInput(QStringLiteral("NotifyPointerMotionAbsolute"), {node, logical.x(), logical.y()});
}

} // namespace quillora
