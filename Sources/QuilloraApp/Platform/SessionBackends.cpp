#include "Platform/SessionBackends.h"

#include "Support/EnumNameTable.h"

#include <cstdio>

namespace quillora {

namespace {

// The Screenshot portal takes the interactive option (the desktop's picker) from this version on.
constexpr unsigned screenshotInteractiveVersion = 2;
constexpr char screencopyGlobal[] = "zwlr_screencopy_manager_v1";
constexpr char virtualPointerGlobal[] = "zwlr_virtual_pointer_manager_v1";

bool offersDataControl(const QSet<QString>& globals)
{
    return globals.contains(QStringLiteral("zwlr_data_control_manager_v1"))
           || globals.contains(QStringLiteral("ext_data_control_manager_v1"));
}

// Each kind's name, as the start-up log prints it and QUILLORA_BACKENDS names it: one table a kind.
constexpr EnumNameTable::NameRow<ScreenSourceKind> screenNames[] = {
    {ScreenSourceKind::x11, "x11-shm"},
    {ScreenSourceKind::screencopy, "screencopy"},
    {ScreenSourceKind::kwin, "kwin-screenshot2"},
    {ScreenSourceKind::portal, "portal"},
    {ScreenSourceKind::none, "none"},
};
constexpr EnumNameTable::NameRow<WindowSourceKind> windowNames[] = {
    {WindowSourceKind::x11, "x11"},
    {WindowSourceKind::swayIpc, "sway-ipc"},
    {WindowSourceKind::kwinPicker, "kwin-picker"},
    {WindowSourceKind::portalPicker, "portal-picker"},
    {WindowSourceKind::none, "none"},
};
constexpr EnumNameTable::NameRow<ClipboardRoute> clipboardNames[] = {
    {ClipboardRoute::qt, "qt"},
    {ClipboardRoute::dataControl, "data-control"},
    {ClipboardRoute::none, "after-input-only"},
};
constexpr EnumNameTable::NameRow<RegionStreamKind> streamNames[] = {
    {RegionStreamKind::x11, "x11-shm"},       {RegionStreamKind::screencopy, "screencopy"},
    {RegionStreamKind::portal, "screencast"}, {RegionStreamKind::kwin, "kwin-screenshot2"},
    {RegionStreamKind::none, "none"},
};
constexpr EnumNameTable::NameRow<SyntheticScrollKind> scrollNames[] = {
    {SyntheticScrollKind::xtest, "xtest"},
    {SyntheticScrollKind::virtualPointer, "virtual-pointer"},
    {SyntheticScrollKind::remoteDesktop, "remote-desktop"},
    {SyntheticScrollKind::none, "manual only"},
};
constexpr EnumNameTable::NameRow<KeyGrabKind> keyNames[] = {
    {KeyGrabKind::x11, "x11"},
    {KeyGrabKind::portal, "portal"},
    {KeyGrabKind::none, "none"},
};

} // namespace

template <>
struct NameTableOf<ScreenSourceKind> {
    static constexpr const auto& rows = screenNames;
};
template <>
struct NameTableOf<WindowSourceKind> {
    static constexpr const auto& rows = windowNames;
};
template <>
struct NameTableOf<ClipboardRoute> {
    static constexpr const auto& rows = clipboardNames;
};
template <>
struct NameTableOf<RegionStreamKind> {
    static constexpr const auto& rows = streamNames;
};
template <>
struct NameTableOf<SyntheticScrollKind> {
    static constexpr const auto& rows = scrollNames;
};
template <>
struct NameTableOf<KeyGrabKind> {
    static constexpr const auto& rows = keyNames;
};

namespace {

QString name(const char* interface, std::optional<unsigned> version)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(interface),
                                       version ? QString::number(*version) : QStringLiteral("none"));
}

// What the user can do follows from the backends (and where Qt places windows), so an override
// keeps it true.
SessionCapabilities capabilitiesOf(const SessionBackends& b, bool qtOnX11)
{
    SessionCapabilities can;
    can.area = b.screen != ScreenSourceKind::none;
    can.fullScreen = b.screen != ScreenSourceKind::none;
    can.window = b.windows != WindowSourceKind::none;
    // The portal's shot never shows the pointer.
    can.cursor = b.screen == ScreenSourceKind::x11 || b.screen == ScreenSourceKind::screencopy;
    can.clipboardWithoutFocus =
        b.clipboard == ClipboardRoute::dataControl || (!b.wayland && b.clipboard == ClipboardRoute::qt);
    can.panelPlacement = qtOnX11;
    return can;
}

// Sets `kind` to the value named `wanted`; false when no value has that name.
template <typename Kind>
bool pick(Kind& kind, const QString& wanted)
{
    // Every kind has its "none", whatever the log calls it ("manual only").
    if (wanted == QLatin1String("none")) {
        kind = Kind::none;
        return true;
    }
    if (const std::optional<Kind> named = fromRawValue<Kind>(wanted)) {
        kind = *named;
        return true;
    }
    return false;
}

void applyOverride(SessionBackends& b, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    if (trimmed == QLatin1String("null")) {
        b.screen = ScreenSourceKind::none;
        b.windows = WindowSourceKind::none;
        b.clipboard = ClipboardRoute::none;
        b.keys = KeyGrabKind::none;
        b.regionStream = RegionStreamKind::none;
        b.syntheticScroll = SyntheticScrollKind::none;
        b.inputMonitor = false;
        return;
    }
    for (const QString& pair : trimmed.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString service = pair.section(QLatin1Char('='), 0, 0).trimmed();
        const QString kind = pair.section(QLatin1Char('='), 1).trimmed();
        bool known = false;
        if (service == QLatin1String("screen"))
            known = pick(b.screen, kind);
        else if (service == QLatin1String("windows"))
            known = pick(b.windows, kind);
        else if (service == QLatin1String("clipboard"))
            known = pick(b.clipboard, kind);
        else if (service == QLatin1String("keys"))
            known = pick(b.keys, kind);
        else if (service == QLatin1String("stream"))
            known = pick(b.regionStream, kind);
        else if (service == QLatin1String("scroll"))
            known = pick(b.syntheticScroll, kind);
        else if (service == QLatin1String("input") && (kind == QLatin1String("x11") || kind == QLatin1String("none"))) {
            b.inputMonitor = kind == QLatin1String("x11");
            known = true;
        }
        if (!known)
            std::fprintf(stderr, "quillora: QUILLORA_BACKENDS: no backend \"%s\"\n", qPrintable(pair));
    }
}

SessionBackends chooseFromProbe(const SessionProbe& probe);

} // namespace

SessionBackends SessionBackends::choose(const SessionProbe& probe)
{
    SessionBackends b = chooseFromProbe(probe);
    b.desktops = probe.desktops;
    applyOverride(b, probe.backendOverride);
    b.capabilities = capabilitiesOf(b, probe.platformName == QLatin1String("xcb"));
    return b;
}

namespace {

SessionBackends chooseFromProbe(const SessionProbe& probe)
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
        b.keys = KeyGrabKind::x11;
        return b;
    }
    if (probe.platformName != QLatin1String("wayland")) {
        return b;
    }
    b.wayland = true;
    if (probe.globalShortcutsPortalVersion)
        b.keys = KeyGrabKind::portal;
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
    } else if (portal && *probe.screenshotPortalVersion >= screenshotInteractiveVersion) {
        b.windows = WindowSourceKind::portalPicker;
    }
    // The scrolling capture speaks both wlroots protocols itself: no helper program needed.
    // Without screencopy the region stream comes from the ScreenCast portal, and remote control
    // rides on the same session where the portal has RemoteDesktop. On KWin its own screenshots,
    // which serve us already, are the frames: its screen cast also needs a PipeWire daemon.
    if (probe.globals.contains(QLatin1String(screencopyGlobal))) {
        b.regionStream = RegionStreamKind::screencopy;
    } else if (b.screen == ScreenSourceKind::kwin) {
        b.regionStream = RegionStreamKind::kwin;
    } else if (probe.screenCastPortalVersion) {
        b.regionStream = RegionStreamKind::portal;
    }
    if (probe.globals.contains(QLatin1String(virtualPointerGlobal))) {
        b.syntheticScroll = SyntheticScrollKind::virtualPointer;
    } else if ((b.regionStream == RegionStreamKind::portal
                || (b.regionStream == RegionStreamKind::kwin && probe.screenCastPortalVersion))
               && probe.remoteDesktopPortalVersion) {
        b.syntheticScroll = SyntheticScrollKind::remoteDesktop;
    }
    if (probe.wlCopy && offersDataControl(probe.globals)) {
        b.clipboard = ClipboardRoute::dataControl;
    }
    return b;
}

} // namespace

QString SessionBackends::summary() const
{
    return QStringLiteral("capture: %1; windows: %2; clipboard: %3; cursor: %4; panels: %5; scrolling: %6, %7; "
                          "portals: %8, %9, ")
               .arg(rawValue(screen), rawValue(windows), rawValue(clipboard),
                    capabilities.cursor ? QStringLiteral("yes") : QStringLiteral("no"),
                    capabilities.panelPlacement ? QStringLiteral("placed") : QStringLiteral("compositor"),
                    rawValue(regionStream), rawValue(syntheticScroll), name("Screenshot", portals.screenshot),
                    name("ScreenCast", portals.screenCast))
           + name("RemoteDesktop", portals.remoteDesktop) + QStringLiteral(", ")
           + name("GlobalShortcuts", portals.globalShortcuts);
}

} // namespace quillora
