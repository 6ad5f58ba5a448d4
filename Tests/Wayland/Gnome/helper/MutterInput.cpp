// Presses keys and moves the pointer in a headless GNOME Shell, which has no input devices of its
// own, through Mutter's RemoteDesktop interface (a session that lives as long as this program):
//   MutterInput STEP...  or  MutterInput --serve (steps read from standard input, see main)  with steps  key KEYSYM
//   (hex, pressed and released)  |  home (pointer to the top-left corner)  |  move DX DY  |  press  |  release  |  wait
//   MS  |  shot FILE (a picture of the screen through the Screenshot portal, moved to FILE; the portal's consent must
//   be given by then)
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString sessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
constexpr int leftButton = 0x110; // BTN_LEFT

bool call(const QString& path, const QString& member, const QVariantList& arguments, QDBusMessage* answer = nullptr)
{
    const QString interface = path == QStringLiteral("/org/gnome/Mutter/RemoteDesktop") ? service : sessionInterface;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
    message.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        std::fprintf(stderr, "MutterInput: %s failed: %s\n", qPrintable(member), qPrintable(reply.errorMessage()));
        return false;
    }
    if (answer) {
        *answer = reply;
    }
    return true;
}

// Waits for the portal's answer on the request's own path (so the portal's request lives until then).
class ShotAnswer : public QObject {
    Q_OBJECT
public:
    QEventLoop loop;
    QString uri;
public slots:
    void onResponse(uint response, const QVariantMap& results)
    {
        if (response == 0) {
            uri = results.value(QStringLiteral("uri")).toString();
        }
        loop.quit();
    }
};

bool shot(const QString& file)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = QStringLiteral("mutterinput%1").arg(QCoreApplication::applicationPid());
    const QString sender = bus.baseService().mid(1).replace(u'.', u'_');
    const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    ShotAnswer answer;
    bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"), request,
                QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), &answer,
                SLOT(onResponse(uint, QVariantMap)));
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
    message.setArguments(
        {QString(), QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("interactive"), false}}});
    if (bus.call(message, QDBus::Block, 5000).type() == QDBusMessage::ErrorMessage) {
        return false;
    }
    QTimer::singleShot(10000, &answer.loop, &QEventLoop::quit);
    answer.loop.exec();
    const QString path = QUrl(answer.uri).toLocalFile();
    QFile::remove(file);
    return !path.isEmpty() && QFile::rename(path, file);
}

bool run(const QString& session, QStringList steps)
{
    bool ok = true;
    while (ok && !steps.isEmpty()) {
        const QString step = steps.takeFirst();
        auto number = [&steps] { return steps.isEmpty() ? 0.0 : steps.takeFirst().toDouble(); };
        if (step == QStringLiteral("key") && !steps.isEmpty()) {
            const uint keysym = steps.takeFirst().toUInt(nullptr, 16);
            ok = call(session, QStringLiteral("NotifyKeyboardKeysym"), {keysym, true})
                 && call(session, QStringLiteral("NotifyKeyboardKeysym"), {keysym, false});
        } else if (step == QStringLiteral("home")) {
            ok = call(session, QStringLiteral("NotifyPointerMotionRelative"), {-10000.0, -10000.0});
        } else if (step == QStringLiteral("move")) {
            const double dx = number();
            ok = call(session, QStringLiteral("NotifyPointerMotionRelative"), {dx, number()});
        } else if (step == QStringLiteral("press") || step == QStringLiteral("release")) {
            ok = call(session, QStringLiteral("NotifyPointerButton"), {leftButton, step == QStringLiteral("press")});
        } else if (step == QStringLiteral("shot") && !steps.isEmpty()) {
            ok = shot(steps.takeFirst());
        } else if (step == QStringLiteral("wait")) {
            QThread::msleep(static_cast<unsigned long>(number()));
        } else {
            std::fprintf(stderr, "MutterInput: unknown step %s\n", qPrintable(step));
            ok = false;
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusMessage created;
    if (!call(QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), QStringLiteral("CreateSession"), {}, &created)) {
        return 1;
    }
    const QString session = created.arguments().value(0).value<QDBusObjectPath>().path();
    if (!call(session, QStringLiteral("Start"), {})) {
        return 1;
    }
    bool ok = true;
    if (app.arguments().value(1) == QStringLiteral("--serve")) {
        // One line of tab-separated steps at a time, each answered "ok" or "failed" once done.
        // The shell counts a seat's keyboard only while the session that gave it lives, and
        // sessions coming and going take it away: one session serves the whole run.
        std::string line;
        while (std::getline(std::cin, line)) {
            const QStringList steps = QString::fromStdString(line).split(u'\t', Qt::SkipEmptyParts);
            std::cout << (run(session, steps) ? "ok" : "failed") << std::endl;
        }
    } else {
        ok = run(session, app.arguments().mid(1));
    }
    call(session, QStringLiteral("Stop"), {});
    return ok ? 0 : 1;
}

#include "MutterInput.moc"
