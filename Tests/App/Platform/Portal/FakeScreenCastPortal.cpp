/*
 * Plays the desktop portal's screen cast and remote desktop interfaces on a bus for tests. Every
 * call to the portal's path or below lands in handleMessage(), which records it and answers by
 * method name: either with a plain reply, or with a request handle followed by that request's
 * Response signal. Tests set the streams, devices and response code beforehand and read the
 * recorded calls afterwards. The small structs and their operators give the stream list the D-Bus
 * shape that clients expect.
 */
#include "FakeScreenCastPortal.h"

#include "FakePortalRequest.h"

#include "Platform/Portal/PortalNames.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>

#include <sys/socket.h>
#include <unistd.h>

namespace quillora::test {

namespace {

// One stream of a Start answer: (ua{sv}), its position and size as (ii).
struct StreamEntry {
    quint32 node = 0;
    QVariantMap properties;
};

struct IntPair {
    int first = 0;
    int second = 0;
};

// The begin and end calls make the two numbers one (ii) structure; without them they would be two
// loose integers.
QDBusArgument& operator<<(QDBusArgument& argument, const IntPair& pair)
{
    argument.beginStructure();
    argument << pair.first << pair.second;
    argument.endStructure();
    return argument;
}

// Must read in the order the writer uses. Registering the type with QtDBus needs both operators.
const QDBusArgument& operator>>(const QDBusArgument& argument, IntPair& pair)
{
    argument.beginStructure();
    argument >> pair.first >> pair.second;
    argument.endStructure();
    return argument;
}

// Writes one (ua{sv}) entry; the position and size travel as variants inside the map.
QDBusArgument& operator<<(QDBusArgument& argument, const StreamEntry& entry)
{
    argument.beginStructure();
    argument << entry.node << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StreamEntry& entry)
{
    argument.beginStructure();
    argument >> entry.node >> entry.properties;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace quillora::test

// Qt's macro must stand at global scope and before the types are first used in a QVariant, so the
// namespace is closed above and opened again below.
Q_DECLARE_METATYPE(quillora::test::IntPair)
Q_DECLARE_METATYPE(quillora::test::StreamEntry)

namespace quillora::test {

FakeScreenCastPortal::FakeScreenCastPortal(QDBusConnection bus) : m_bus(std::move(bus))
{
    // QtDBus can send these types only once they are registered, and the list needs a registration
    // of its own besides its element type.
    qDBusRegisterMetaType<IntPair>();
    qDBusRegisterMetaType<StreamEntry>();
    qDBusRegisterMetaType<QList<StreamEntry>>();
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_remote);
    // SubPath also brings in calls to the session objects below the portal's path, such as Close.
    // The name is claimed last, so whoever sees the service finds the object in place.
    m_bus.registerVirtualObject(QString::fromLatin1(Portal::path), this, QDBusConnection::SubPath);
    m_bus.registerService(QString::fromLatin1(Portal::service));
}

FakeScreenCastPortal::~FakeScreenCastPortal()
{
    m_bus.unregisterObject(QString::fromLatin1(Portal::path), QDBusConnection::UnregisterTree);
    m_bus.unregisterService(QString::fromLatin1(Portal::service));
    for (int fd : m_remote) {
        if (fd >= 0)
            ::close(fd);
    }
}

// Gives the calls in order of arrival, each as short interface and method, such as
// "ScreenCast.Start".
QStringList FakeScreenCastPortal::names() const
{
    QStringList list;
    for (const Call& call : calls)
        list.append(call.interface + QLatin1Char('.') + call.method);
    return list;
}

// Searches from the newest call back; without a match the caller gets an empty Call, not an error.
FakeScreenCastPortal::Call FakeScreenCastPortal::last(const QString& name) const
{
    for (auto it = calls.crbegin(); it != calls.crend(); ++it) {
        if (it->interface + QLatin1Char('.') + it->method == name)
            return *it;
    }
    return {};
}

QString FakeScreenCastPortal::introspect(const QString&) const
{
    return {};
}

// Returning false leaves the message to QtDBus, as not handled here.
bool FakeScreenCastPortal::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    const QString interface = message.interface();
    const QString shortName = interface.section(QLatin1Char('.'), -1);
    const bool ours = interface == QLatin1String(Portal::screenCastInterface)
                      || interface == QLatin1String(Portal::remoteDesktopInterface)
                      || interface == QLatin1String(Portal::sessionInterface);
    if (!ours)
        return false;
    Call call{shortName, message.member(), {}, message.arguments()};
    // The options are found by their type, since their position differs between methods.
    for (const QVariant& argument : message.arguments()) {
        if (argument.canConvert<QDBusArgument>()
            && argument.value<QDBusArgument>().currentSignature() == QLatin1String("a{sv}"))
            call.options = qdbus_cast<QVariantMap>(argument.value<QDBusArgument>());
    }
    // Recorded before any answer, so a method that ends up unhandled is still listed.
    calls.append(call);
    const QString token = call.options.value(QStringLiteral("handle_token")).toString();
    const QString method = message.member();
    // These methods have no request object: an empty reply is the whole answer.
    if (method == QLatin1String("Close") || method.startsWith(QLatin1String("Notify"))) {
        m_bus.send(message.createReply());
        return true;
    }
    if (method == QLatin1String("CreateSession")) {
        // With the token "abc" the first session's path ends in /session/fake/abc_1. The counter
        // keeps handles apart when a client repeats its token.
        const QString session = QStringLiteral("%1/session/fake/%2_%3")
                                    .arg(QString::fromLatin1(Portal::path),
                                         call.options.value(QStringLiteral("session_handle_token")).toString())
                                    .arg(++m_sessions);
        answerRequest(m_bus, message, token, 0, {{QStringLiteral("session_handle"), session}});
        return true;
    }
    if (method == QLatin1String("SelectDevices") || method == QLatin1String("SelectSources")) {
        answerRequest(m_bus, message, token, 0, {});
        return true;
    }
    if (method == QLatin1String("Start")) {
        if (!startResponse) {
            // Leaves the request open: the Response never comes.
            m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(fakeRequestPath(message, token)))));
            return true;
        }
        QVariantMap results;
        // Only code 0 means success; other codes go out with empty results.
        if (*startResponse == 0) {
            QList<StreamEntry> entries;
            for (const Stream& stream : streams) {
                // A stream without a position or size leaves that property out instead of sending
                // zeros.
                StreamEntry entry{stream.node, {}};
                if (stream.position)
                    entry.properties.insert(QStringLiteral("position"),
                                            QVariant::fromValue(IntPair{stream.position->x(), stream.position->y()}));
                if (stream.size)
                    entry.properties.insert(QStringLiteral("size"),
                                            QVariant::fromValue(IntPair{stream.size->width(), stream.size->height()}));
                entries.append(entry);
            }
            results.insert(QStringLiteral("streams"), QVariant::fromValue(entries));
            if (interface == QLatin1String(Portal::remoteDesktopInterface))
                results.insert(QStringLiteral("devices"), devices);
            // Each successful Start hands out a new token: token-1, then token-2.
            results.insert(QStringLiteral("restore_token"), QStringLiteral("token-%1").arg(++m_tokens));
        }
        answerRequest(m_bus, message, token, *startResponse, results);
        return true;
    }
    if (method == QLatin1String("OpenPipeWireRemote")) {
        // QDBusUnixFileDescriptor duplicates the descriptor, so the fake keeps its own end for
        // later calls and closes it in the destructor.
        m_bus.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(m_remote[0]))));
        return true;
    }
    return false;
}

} // namespace quillora::test
