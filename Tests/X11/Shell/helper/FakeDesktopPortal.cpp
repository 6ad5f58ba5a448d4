// A test tool: "FakeDesktopPortal FOLDER ID RATE SECONDS" serves org.freedesktop.portal.Desktop on
// the session bus with a Screenshot that answers each shot 50 ms later with a picture written in
// FOLDER, and a GlobalShortcuts that binds what it is asked. One second after the binding it
// fires the shortcut ID RATE times a second for SECONDS, then prints "flood done COUNT". Each
// shot asked for prints "shot".
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

// One virtual object answers the calls made on the portal path, choosing by member name alone.
// Screenshot, CreateSession and BindShortcuts each reply at once with a request path and deliver
// their result later as a Response signal on that path. CreateSession stores the session path
// which flood puts into its Activated signals, so a client has to create its session before
// binding. Shots and flood run on timers of the Qt event loop, which main enters after registering
// the types, the object and the service name.
constexpr char portalPath[] = "/org/freedesktop/portal/desktop";

struct Shortcut {
    QString id;
    QVariantMap options;
};

// Both fields go into one D-Bus structure, a string followed by a map; the reading operator has to
// take them in the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

// The timers capture a bare pointer to this object, so it must live as long as the event loop;
// main keeps it on its stack around exec.
class Portal final : public QDBusVirtualObject {
public:
    Portal(QString folder, QString id, int rate, int seconds)
        : m_folder(std::move(folder))
        , m_id(std::move(id))
        , m_rate(rate)
        , m_seconds(seconds)
    {
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        const QList<QVariant> arguments = message.arguments();
        // Any property reads as the unsigned number 1, whichever name was asked for. This comes
        // before the options are parsed because the last argument of Get is a name, not a map.
        if (member == QLatin1String("Get")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        // The portal calls served here carry their options map last; a call without arguments
        // gives an empty map.
        const QVariantMap options = qdbus_cast<QVariantMap>(arguments.isEmpty() ? QVariant() : arguments.constLast());
        // The path is made of the caller's bus name and its own token, so a client can work it out
        // and subscribe before the Response is sent.
        const QString request =
            requestPath(message.service(), options.value(QStringLiteral("handle_token")).toString());
        if (member == QLatin1String("Screenshot")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            const QString shot = QDir(m_folder).filePath(QStringLiteral("shot%1.png").arg(++m_shots));
            std::puts("shot");
            std::fflush(stdout);
            // The lambda outlives this call, so it holds copies of the connection, the request
            // path and the file name.
            QTimer::singleShot(50, [this, connection, request, shot] {
                QImage image(320, 200, QImage::Format_RGB32);
                // Hues run from 0 to 359, hence the remainder: a count of 361 gives hue 1.
                // Successive shots thus differ in colour.
                image.fill(QColor::fromHsv(m_shots % 360, 200, 200));
                image.save(shot, "PNG");
                respond(connection, request, {{QStringLiteral("uri"), QUrl::fromLocalFile(shot).toString()}});
            });
            return true;
        }
        if (member == QLatin1String("CreateSession")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            m_session = QStringLiteral("%1/session/%2/%3")
                            .arg(QLatin1String(portalPath), senderPart(message.service()),
                                 options.value(QStringLiteral("session_handle_token")).toString());
            respond(connection, request, {{QStringLiteral("session_handle"), m_session}});
            return true;
        }
        // The shortcuts are the second of four arguments; a call with another number of them falls
        // through and is reported as unhandled.
        if (member == QLatin1String("BindShortcuts") && arguments.size() == 4) {
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            const auto shortcuts = qdbus_cast<QList<Shortcut>>(arguments.at(1));
            respond(connection, request, {{QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts)}});
            const bool bound = std::any_of(shortcuts.begin(), shortcuts.end(),
                                           [this](const Shortcut& shortcut) { return shortcut.id == m_id; });
            // The flag is never cleared, so binding again gets its Response but starts no second
            // flood.
            if (bound && !m_flooding) {
                m_flooding = true;
                QTimer::singleShot(1000, [this, connection] { flood(connection, m_id); });
            }
            return true;
        }
        if (member == QLatin1String("Close"))
            return true;
        return false;
    }

private:
    static QString senderPart(QString sender)
    {
        // A bus name such as ":1.42" becomes "1_42", since colons and dots are not allowed in an
        // object path.
        return sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0)
            .replace(QLatin1Char('.'), QLatin1Char('_'));
    }
    static QString requestPath(const QString& sender, const QString& token)
    {
        return QStringLiteral("%1/request/%2/%3").arg(QLatin1String(portalPath), senderPart(sender), token);
    }
    static void respond(const QDBusConnection& connection, const QString& request, const QVariantMap& results)
    {
        QDBusMessage response = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                           QStringLiteral("Response"));
        // Code 0 stands for success in a portal Response; the results map follows it.
        response << uint(0) << results;
        QDBusConnection(connection).send(response);
    }

    void flood(const QDBusConnection& connection, const QString& id)
    {
        auto* clock = new QElapsedTimer;
        clock->start();
        auto* timer = new QTimer;
        timer->setInterval(1);
        QObject::connect(timer, &QTimer::timeout, [this, connection, id, clock, timer] {
            // The number due comes from elapsed time, not from ticks, so a late tick catches up in
            // a burst. At a rate of 50, 730 ms make 36 signals due. Capping the time at the
            // duration keeps 2 seconds from exceeding 100, however late the last tick.
            const qint64 due = std::min<qint64>(clock->elapsed(), qint64(m_seconds) * 1000) * m_rate / 1000;
            for (; m_sent < due; ++m_sent) {
                QDBusMessage signal = QDBusMessage::createSignal(
                    QLatin1String(portalPath), QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
                    QStringLiteral("Activated"));
                // The running count fills the timestamp argument, so the signals are numbered 0,
                // 1, 2 and so on.
                signal << QVariant::fromValue(QDBusObjectPath(m_session)) << id << quint64(m_sent) << QVariantMap();
                QDBusConnection(connection).send(signal);
            }
            if (clock->elapsed() >= qint64(m_seconds) * 1000) {
                timer->stop();
                std::printf("flood done %lld\n", static_cast<long long>(m_sent));
                std::fflush(stdout);
            }
        });
        timer->start();
    }

    QString m_folder;
    QString m_id;
    int m_rate;
    int m_seconds;
    int m_shots = 0;
    qint64 m_sent = 0;
    bool m_flooding = false;
    QString m_session;
};

} // namespace

// The macro has to stand at global scope, outside the anonymous namespace that holds the type.
Q_DECLARE_METATYPE(Shortcut)

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5)
        return 2;
    // QtDBus can convert the structure and its list only once both are registered, so this must
    // precede the first message.
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
    Portal portal(arguments.at(1), arguments.at(2), arguments.at(3).toInt(), arguments.at(4).toInt());
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object goes up before the name, so a client waiting for the name finds the portal
    // already answering. A name owned by another program ends the tool with 1.
    if (!bus.registerVirtualObject(QLatin1String(portalPath), &portal)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
