/*
 * Collects what the running session offers and has a set of backends chosen from it.
 * probeSession() only gathers facts, from environment variables, D-Bus properties and a search of
 * PATH, while detect() passes them to choose() and writes the result to stderr. Qt's GUI
 * application has to exist first, as its platform name decides which questions are asked. A
 * service that does not answer leaves its version empty and does not stop the probe.
 */
#include "Platform/Loader/SessionProbe.h"

#include "Platform/SessionBackends.h"

#include "Platform/KWin/KWinScreenShot.h"
#include "Platform/Portal/PortalNames.h"
#include "Platform/Wayland/WaylandGlobals.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cstdio>

namespace quillora {

namespace {

// Limits each call by itself; the calls run one after another.
constexpr int portalProbeTimeoutMs = 3000;

// Portals name the property "version", KWin "Version".
std::optional<unsigned> versionOf(const char* service, const char* path, const char* interface, const char* property)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QString::fromLatin1(interface) << QString::fromLatin1(property);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, portalProbeTimeoutMs);
    // A missing service, an unknown property and a timeout arrive here as an error message, and
    // all count as not offered.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    // Get wraps its value in a D-Bus variant, so it is unwrapped twice. A value that is no number
    // clears ok.
    const unsigned version = reply.arguments().front().value<QDBusVariant>().variant().toUInt(&ok);
    return ok ? std::optional<unsigned>(version) : std::nullopt;
}

std::optional<unsigned> portalVersion(const char* interface)
{
    return versionOf(Portal::service, Portal::path, interface, "version");
}

} // namespace

SessionProbe probeSession()
{
    SessionProbe probe;
    probe.platformName = QGuiApplication::platformName();
    // "ubuntu:GNOME" gives two entries.
    probe.desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    probe.backendOverride = qEnvironmentVariable("QUILLORA_BACKENDS");
    // This can be true while Qt runs on xcb, through XWayland, so it is kept apart from the
    // platform name.
    probe.waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                           || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    if (probe.platformName == QLatin1String("wayland")) {
        probe.globals = WaylandGlobals::list();
        probe.kwinScreenShotVersion =
            versionOf(KWinScreenShot::service, KWinScreenShot::path, KWinScreenShot::interface, "Version");
    }
    // Also asked under XWayland; a plain X11 session skips these blocking calls.
    if (probe.platformName == QLatin1String("wayland") || probe.waylandSession) {
        probe.screenshotPortalVersion = portalVersion(Portal::screenshotInterface);
        probe.screenCastPortalVersion = portalVersion(Portal::screenCastInterface);
        probe.remoteDesktopPortalVersion = portalVersion(Portal::remoteDesktopInterface);
        probe.globalShortcutsPortalVersion = portalVersion(Portal::globalShortcutsInterface);
    }
    const QString swaySocket = qEnvironmentVariable("SWAYSOCK");
    // The variable can outlast the socket it names, so the path has to exist too.
    probe.swayIpc = !swaySocket.isEmpty() && QFileInfo(swaySocket).exists();
    probe.grim = !QStandardPaths::findExecutable(QStringLiteral("grim")).isEmpty();
    probe.wlCopy = !QStandardPaths::findExecutable(QStringLiteral("wl-copy")).isEmpty();
    return probe;
}

SessionBackends SessionBackends::detect()
{
    SessionBackends chosen = choose(probeSession());
    if (chosen.xwaylandWarning) {
        std::fprintf(stderr, "quillora: Wayland session seen through XWayland: only X clients can be captured\n");
    }
    std::fprintf(stderr, "quillora: %s\n", qPrintable(chosen.summary()));
    return chosen;
}

} // namespace quillora
