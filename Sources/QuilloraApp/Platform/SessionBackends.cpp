#include "Platform/SessionBackends.h"

#include "Platform/Portal/PortalNames.h"
#include "Platform/SessionProbe.h"

#include <cstdio>

namespace quillora {

namespace {

constexpr char screencopyGlobal[] = "zwlr_screencopy_manager_v1";
constexpr char virtualPointerGlobal[] = "zwlr_virtual_pointer_manager_v1";

bool offersDataControl(const QSet<QString>& globals)
{
    return globals.contains(QStringLiteral("zwlr_data_control_manager_v1"))
           || globals.contains(QStringLiteral("ext_data_control_manager_v1"));
}

QString name(ScreenSourceKind kind)
{
    switch (kind) {
    case ScreenSourceKind::x11: return QStringLiteral("x11-shm");
    case ScreenSourceKind::screencopy: return QStringLiteral("screencopy");
    case ScreenSourceKind::kwin: return QStringLiteral("kwin-screenshot2");
    case ScreenSourceKind::portal: return QStringLiteral("portal");
    case ScreenSourceKind::none: break;
    }
    return QStringLiteral("none");
}

QString name(WindowSourceKind kind)
{
    switch (kind) {
    case WindowSourceKind::x11: return QStringLiteral("x11");
    case WindowSourceKind::swayIpc: return QStringLiteral("sway-ipc");
    case WindowSourceKind::kwinPicker: return QStringLiteral("kwin-picker");
    case WindowSourceKind::portalPicker: return QStringLiteral("portal-picker");
    case WindowSourceKind::none: break;
    }
    return QStringLiteral("none");
}

QString name(ClipboardRoute route)
{
    switch (route) {
    case ClipboardRoute::qt: return QStringLiteral("qt");
    case ClipboardRoute::dataControl: return QStringLiteral("data-control");
    case ClipboardRoute::none: break;
    }
    return QStringLiteral("after-input-only");
}

QString name(RegionStreamKind kind)
{
    switch (kind) {
    case RegionStreamKind::x11: return QStringLiteral("x11-shm");
    case RegionStreamKind::screencopy: return QStringLiteral("screencopy");
    case RegionStreamKind::portal: return QStringLiteral("screencast");
    case RegionStreamKind::none: break;
    }
    return QStringLiteral("none");
}

QString name(SyntheticScrollKind kind)
{
    switch (kind) {
    case SyntheticScrollKind::xtest: return QStringLiteral("xtest");
    case SyntheticScrollKind::virtualPointer: return QStringLiteral("virtual-pointer");
    case SyntheticScrollKind::remoteDesktop: return QStringLiteral("remote-desktop");
    case SyntheticScrollKind::none: break;
    }
    return QStringLiteral("manual only");
}

QString name(const char* interface, std::optional<unsigned> version)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(interface),
                                       version ? QString::number(*version) : QStringLiteral("none"));
}

} // namespace

SessionBackends SessionBackends::choose(const SessionProbe& probe)
{
    SessionBackends b;
    b.portals = {probe.screenshotPortalVersion, probe.screenCastPortalVersion, probe.remoteDesktopPortalVersion,
                 probe.globalShortcutsPortalVersion};
    if (probe.platformName == QLatin1String("xcb")) {
        b.screen = ScreenSourceKind::x11;
        b.windows = WindowSourceKind::x11;
        b.clipboard = ClipboardRoute::qt;
        b.xwaylandWarning = probe.waylandSession;
        b.regionStream = RegionStreamKind::x11;
        b.syntheticScroll = SyntheticScrollKind::xtest;
        b.inputMonitor = true;
        b.capabilities = {true, true, true, true, true, true};
        return b;
    }
    if (probe.platformName != QLatin1String("wayland")) {
        return b;
    }
    b.wayland = true;
    b.portalShortcuts = probe.globalShortcutsPortalVersion.has_value();
    const bool portal = probe.screenshotPortalVersion.has_value();
    if (probe.grim && probe.globals.contains(QLatin1String(screencopyGlobal))) {
        b.screen = ScreenSourceKind::screencopy;
    } else if (probe.kwinScreenShotVersion) {
        // KDE's Screenshot portal asks KWin itself and answers 1 whenever KWin refuses it; KWin
        // serves us directly once our desktop entry declares the interface.
        b.screen = ScreenSourceKind::kwin;
    } else if (portal) {
        b.screen = ScreenSourceKind::portal;
    }
    // sway's frames are cut from a frozen screen, which needs a screen source; the portal's
    // picker takes its own shot, and only portals that take the interactive option show one.
    if (probe.swayIpc && b.screen != ScreenSourceKind::none) {
        b.windows = WindowSourceKind::swayIpc;
    } else if (b.screen == ScreenSourceKind::kwin) {
        b.windows = WindowSourceKind::kwinPicker;
    } else if (portal && *probe.screenshotPortalVersion >= Portal::screenshotInteractiveVersion) {
        b.windows = WindowSourceKind::portalPicker;
    }
    // The scrolling capture speaks both wlroots protocols itself: no helper program needed.
    // Without screencopy the region stream comes from the ScreenCast portal, and remote control
    // rides on the same session where the portal has RemoteDesktop.
    if (probe.globals.contains(QLatin1String(screencopyGlobal))) {
        b.regionStream = RegionStreamKind::screencopy;
    } else if (probe.screenCastPortalVersion) {
        b.regionStream = RegionStreamKind::portal;
    }
    if (probe.globals.contains(QLatin1String(virtualPointerGlobal))) {
        b.syntheticScroll = SyntheticScrollKind::virtualPointer;
    } else if (b.regionStream == RegionStreamKind::portal && probe.remoteDesktopPortalVersion) {
        b.syntheticScroll = SyntheticScrollKind::remoteDesktop;
    }
    if (probe.wlCopy && offersDataControl(probe.globals)) {
        b.clipboard = ClipboardRoute::dataControl;
    }
    b.capabilities.area = b.screen != ScreenSourceKind::none;
    b.capabilities.fullScreen = b.screen != ScreenSourceKind::none;
    b.capabilities.window = b.windows != WindowSourceKind::none;
    // The portal's shot never shows the pointer.
    b.capabilities.cursor = b.screen == ScreenSourceKind::screencopy;
    b.capabilities.clipboardWithoutFocus = b.clipboard == ClipboardRoute::dataControl;
    return b;
}

QString SessionBackends::summary() const
{
    return QStringLiteral("capture: %1; windows: %2; clipboard: %3; cursor: %4; panels: %5; scrolling: %6, %7; "
                          "portals: %8, %9, ")
               .arg(name(screen), name(windows), name(clipboard),
                    capabilities.cursor ? QStringLiteral("yes") : QStringLiteral("no"),
                    capabilities.panelPlacement ? QStringLiteral("placed") : QStringLiteral("compositor"),
                    name(regionStream), name(syntheticScroll), name("Screenshot", portals.screenshot),
                    name("ScreenCast", portals.screenCast))
           + name("RemoteDesktop", portals.remoteDesktop) + QStringLiteral(", ")
           + name("GlobalShortcuts", portals.globalShortcuts);
}

const SessionBackends& SessionBackends::shared()
{
    static const SessionBackends backends = [] {
        const SessionProbe probe = probeSession();
        SessionBackends chosen = choose(probe);
        if (chosen.xwaylandWarning) {
            std::fprintf(stderr, "quillora: Wayland session seen through XWayland: only X clients can be captured\n");
        }
        std::fprintf(stderr, "quillora: %s\n", qPrintable(chosen.summary()));
        return chosen;
    }();
    return backends;
}

} // namespace quillora
