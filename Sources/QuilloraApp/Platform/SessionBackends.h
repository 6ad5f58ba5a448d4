#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillora {

// What the session offers, gathered once at start-up.
struct SessionProbe {
    // QGuiApplication::platformName(): "xcb", "wayland", "offscreen", …
    QString platformName;
    // XDG_CURRENT_DESKTOP, split at ':'.
    QStringList desktops;
    // QUILLORA_BACKENDS: "null" for no backend at all, or "service=kind" pairs separated by commas
    // ("screen=none,keys=none"), with the kinds as summary() names them. Tests pick backends so.
    QString backendOverride;
    // A Wayland compositor runs the session (WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland), even
    // when Qt talks X11 to its XWayland server.
    bool waylandSession = false;
    // The interface names of the compositor's globals; empty off Wayland.
    QSet<QString> globals;
    // The versions of the portal interfaces we use; none when the portal or the interface is missing.
    std::optional<unsigned> screenshotPortalVersion;
    std::optional<unsigned> screenCastPortalVersion;
    std::optional<unsigned> remoteDesktopPortalVersion;
    std::optional<unsigned> globalShortcutsPortalVersion;
    // KWin's own org.kde.KWin.ScreenShot2 (KDE Plasma); none elsewhere.
    std::optional<unsigned> kwinScreenShotVersion;
    // SWAYSOCK names a socket: sway's IPC tells the window frames.
    bool swayIpc = false;
    // The helpers we run, found on PATH.
    bool grim = false;
    bool wlCopy = false;
};

enum class ScreenSourceKind { x11, screencopy, kwin, portal, none };
enum class WindowSourceKind { x11, swayIpc, kwinPicker, portalPicker, none };
// Qt's clipboard always serves copies made while a window of ours has had input; the route is
// the one for copies made without one (a hot key's full screen, a repeated area).
enum class ClipboardRoute { qt, dataControl, none };
// The scrolling capture's region stream and wheel.
// The portal ones share one ScreenCast session (RemoteDesktop where the portal has it).
enum class RegionStreamKind { x11, screencopy, portal, kwin, none };
enum class SyntheticScrollKind { xtest, virtualPointer, remoteDesktop, none };
// Session-wide key grabs: X11's own, the GlobalShortcuts portal (a Wayland session that has it),
// or none (the actions are then reachable as "quillora --action NAME").
enum class KeyGrabKind { x11, portal, none };

// What the user can do in this session; views hide or explain what is false.
struct SessionCapabilities {
    bool area = false;
    bool window = false;
    bool fullScreen = false;
    bool cursor = false;
    bool clipboardWithoutFocus = false;
    // Panels go where we put them (X11); on Wayland the compositor places them.
    bool panelPlacement = false;
    friend bool operator==(const SessionCapabilities&, const SessionCapabilities&) = default;
};

// The backends of this session, chosen once from the probe.
struct SessionBackends {
    ScreenSourceKind screen = ScreenSourceKind::none;
    WindowSourceKind windows = WindowSourceKind::none;
    ClipboardRoute clipboard = ClipboardRoute::none;
    // Qt talks Wayland: the clipboard needs our focus or data-control.
    bool wayland = false;
    // Qt talks X11 inside a Wayland session: only X clients are seen.
    bool xwaylandWarning = false;
    KeyGrabKind keys = KeyGrabKind::none;
    RegionStreamKind regionStream = RegionStreamKind::none;
    SyntheticScrollKind syntheticScroll = SyntheticScrollKind::none;
    // The user's own wheel and keys can be watched in every program (X11 only): elsewhere the
    // scrolling capture sees the user's scrolling in its frames alone.
    bool inputMonitor = false;
    SessionCapabilities capabilities;
    // The desktops the session names (XDG_CURRENT_DESKTOP), for advice worded for them.
    QStringList desktops;
    // The portal interfaces' versions as probed, for the backends that depend on them.
    struct PortalVersions {
        std::optional<unsigned> screenshot;
        std::optional<unsigned> screenCast;
        std::optional<unsigned> remoteDesktop;
        std::optional<unsigned> globalShortcuts;
        friend bool operator==(const PortalVersions&, const PortalVersions&) = default;
    } portals;
    friend bool operator==(const SessionBackends&, const SessionBackends&) = default;

    // The probe's override, where it has one, replaces the choice service by service.
    static SessionBackends choose(const SessionProbe& probe);
    // One line for the log: "capture: screencopy; windows: sway-ipc; clipboard: data-control; …;
    // portals: Screenshot 2, ScreenCast 4, RemoteDesktop none, GlobalShortcuts none".
    QString summary() const;

    // This process's session, probed, chosen and logged on each call, after the application
    // object exists: the program asks once, where it is wired, and hands the answer down.
    static SessionBackends detect();
};

} // namespace quillora
