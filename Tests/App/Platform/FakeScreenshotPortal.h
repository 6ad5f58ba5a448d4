#pragma once

#include "Platform/Portal/PortalNames.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <utility>
#include <vector>

namespace quillora::test {

// A bus of the test's own, which starts nothing by itself.
class PrivateBus {
public:
    // Leaves address empty if the config cannot be written or the daemon prints nothing within ten
    // seconds, so users check it before connecting.
    PrivateBus()
    {
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            return;
        }
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                  "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                                  "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                       .arg(m_dir.path())
                       .toUtf8());
        // Flushes the config to disk before the daemon reads it.
        file.close();
        // With --nofork the daemon stays the very process m_daemon holds, so the destructor's kill
        // reaches it. Its address arrives on standard output, descriptor 1.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        if (m_daemon.waitForReadyRead(10000)) {
            address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        }
    }
    ~PrivateBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    QString address;

private:
    // Declared before m_daemon, so the directory with the socket and config outlives the process.
    QTemporaryDir m_dir;
    QProcess m_daemon;
};

// What the fake portal answers to one Screenshot call.
struct Answer {
    // Zero is the portal's code for success, so a default Answer succeeds with empty results.
    uint response = 0;
    QVariantMap results;
    int delayMs = 0;
    // Reply on a request path of the portal's own instead of the token's.
    bool ownPath = false;
};

class FakeScreenshotPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    explicit FakeScreenshotPortal(QDBusConnection bus) : m_bus(std::move(bus)) {}

    Answer answer;
    int calls = 0;
    QVariantMap lastOptions;
    // A portal whose dialog nobody closes: answers wait for release().
    bool hold = false;
    // Runs just before each answer goes out (the portal writing its file).
    std::function<void()> beforeAnswer;
    int held() const { return int(m_held.size()); }
    // Sends every answer held back, oldest first.
    void release()
    {
        // The queue is emptied before the first answer goes out, so a call held meanwhile waits
        // for the next release. Held answers ignore delayMs.
        for (const auto& [path, a] : std::exchange(m_held, {}))
            respond(path, a);
    }

public slots:
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& options, const QDBusMessage& message)
    {
        ++calls;
        lastOptions = options;
        // The unique name ":1.42" becomes "1_42". A caller can thus work out the path from its own
        // name and token and listen there before it calls.
        QString sender = message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = answer.ownPath
                                 ? QStringLiteral("/org/freedesktop/portal/desktop/request/%1/own").arg(sender)
                                 : QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                       .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        if (hold)
            m_held.emplace_back(path, answer);
        else
            QTimer::singleShot(answer.delayMs, this, [this, path, a = answer] { respond(path, a); });
        // Even with a delay of 0 the timer fires only from the event loop, after this return, so
        // the path goes out before the Response.
        return QDBusObjectPath(path);
    }

private:
    void respond(const QString& path, const Answer& a)
    {
        if (beforeAnswer)
            beforeAnswer();
        QDBusMessage signal =
            QDBusMessage::createSignal(path, QString::fromLatin1(Portal::requestInterface), QStringLiteral("Response"));
        signal << a.response << a.results;
        m_bus.send(signal);
    }

    QDBusConnection m_bus;
    std::vector<std::pair<QString, Answer>> m_held;
};

} // namespace quillora::test
