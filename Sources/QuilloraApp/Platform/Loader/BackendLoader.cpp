/*
 * Turns the choice held in SessionBackends into live objects. Small helpers read its fields and
 * build the matching backend, and load() calls them in order and gathers the results in a
 * SessionPlatform. The desktop windows come first, the display source is built on them, and later
 * backends are built on the display source. A kind of none ends in a null backend, as do X11 keys
 * and X11 scrolling without an X connection, so these members are set whatever the session offers.
 * The portal's screen-cast session is made only when the stream or the scroller needs it.
 */
#include "Platform/Loader/BackendLoader.h"

#include "Platform/Canberra/CanberraSoundPlayer.h"
#include "Platform/Clipboard.h"
#include "Platform/DesktopWindows.h"
#include "Platform/InputMonitor.h"
#include "Platform/InteractiveShot.h"
#include "Platform/KeyGrabberShare.h"
#include "Platform/Null/NullClipboardHandOver.h"
#include "Platform/Null/NullScreenAccessCheck.h"
#include "Platform/RegionFrameStream.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/SyntheticScroller.h"
#include "Platform/WindowListSource.h"

#include "Platform/KWin/KWinDesktopWindows.h"
#include "Platform/KWin/KWinInteractiveShot.h"
#include "Platform/KWin/KWinPanelScript.h"
#include "Platform/KWin/KWinRegionFrameStream.h"
#include "Platform/KWin/KWinScreenGrabber.h"
#include "Platform/Null/NullInputMonitor.h"
#include "Platform/Null/NullKeyGrabber.h"
#include "Platform/Null/NullRegionFrameStream.h"
#include "Platform/Null/NullScreenGrabber.h"
#include "Platform/Null/NullSyntheticScroller.h"
#include "Platform/Null/NullWindowList.h"
#include "Platform/Portal/PortalGlobalShortcuts.h"
#include "Platform/Portal/PortalInteractiveShot.h"
#include "Platform/Portal/PortalRegionFrameStream.h"
#include "Platform/Portal/PortalScreenAccessCheck.h"
#include "Platform/Portal/PortalScreenCastSession.h"
#include "Platform/Portal/PortalScreenGrabber.h"
#include "Platform/Portal/PortalSyntheticScroller.h"
#include "Platform/Qt/QtAlertPresenter.h"
#include "Platform/Qt/QtDisplaySource.h"
#include "Platform/Qt/QtOwnWindowHider.h"
#include "Platform/QtClipboard.h"
#include "Platform/SessionBackends.h"
#include "Platform/Wayland/GrimScreenGrabber.h"
#include "Platform/Wayland/SwayDesktopWindows.h"
#include "Platform/Wayland/SwayIpc.h"
#include "Platform/Wayland/SwayWindowList.h"
#include "Platform/Wayland/WaylandClipboard.h"
#include "Platform/Wayland/WaylandRegionFrameStream.h"
#include "Platform/Wayland/WaylandSyntheticScroller.h"
#include "Platform/X11/SystemTrayHostProbe.h"
#include "Platform/X11/X11Clipboard.h"
#include "Platform/X11/X11ClipboardHandOver.h"
#include "Platform/X11/X11ClipboardReader.h"
#include "Platform/X11/X11CompositorDetector.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11DesktopWindows.h"
#include "Platform/X11/X11InputMonitor.h"
#include "Platform/X11/X11KeyGrabber.h"
#include "Platform/X11/X11RegionFrameStream.h"
#include "Platform/X11/X11ScreenGrabber.h"
#include "Platform/X11/X11SyntheticScroller.h"
#include "Platform/X11/X11WindowList.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>

namespace quillora {

// Defaulted here, where the backends' headers are included: destroying or moving the owning
// pointers needs their complete types. A move leaves the backends where they are on the heap, so
// references between them stay valid.
SessionPlatform::SessionPlatform() = default;
SessionPlatform::~SessionPlatform() = default;
SessionPlatform::SessionPlatform(SessionPlatform&&) noexcept = default;
SessionPlatform& SessionPlatform::operator=(SessionPlatform&&) noexcept = default;

} // namespace quillora

namespace quillora::BackendLoader {

namespace {

// The stream and the scroller of one capture share the portal's session: one consent for both.
std::shared_ptr<PortalScreenCastSession> screenCastSession(const SessionBackends& backends, RestoreTokenStore tokens)
{
    // The flag is true only when scrolling goes through the remote desktop portal; for a capture
    // that takes just the stream from the portal it is false.
    return std::make_shared<PortalScreenCastSession>(QDBusConnection::sessionBus(),
                                                     backends.syntheticScroll == SyntheticScrollKind::remoteDesktop,
                                                     std::move(tokens));
}

std::vector<DisplayInfo> screens()
{
    // Asks a new display source on each call. The portal backends get this function instead of a
    // finished list, so they can ask for the screens at the time they need them.
    return QtDisplaySource().displays();
}

std::unique_ptr<ScreenGrabber> screenGrabber(const SessionBackends& backends, const DisplaySource& displays)
{
    // There is no default label, so a compiler that checks switches over enums can point out a
    // kind added later without a case. The other switches here are built the same way.
    switch (backends.screen) {
    case ScreenSourceKind::x11: return std::make_unique<X11ScreenGrabber>();
    case ScreenSourceKind::screencopy: return std::make_unique<GrimScreenGrabber>(displays);
    case ScreenSourceKind::kwin: return std::make_unique<KWinScreenGrabber>(displays);
    case ScreenSourceKind::portal: return std::make_unique<PortalScreenGrabber>(displays);
    case ScreenSourceKind::none: break;
    }
    return std::make_unique<NullScreenGrabber>();
}

std::unique_ptr<WindowListSource> windowList(const SessionBackends& backends, const DisplaySource& displays)
{
    switch (backends.windows) {
    case WindowSourceKind::x11: return std::make_unique<X11WindowList>();
    case WindowSourceKind::swayIpc:
        return std::make_unique<SwayWindowList>(displays, qEnvironmentVariable("SWAYSOCK"),
                                                QCoreApplication::applicationPid());
    // The picker kinds have no list to offer, so they get the null one; load() gives them a
    // windowPicker instead.
    case WindowSourceKind::kwinPicker:
    case WindowSourceKind::portalPicker:
    case WindowSourceKind::none: break;
    }
    return std::make_unique<NullWindowList>();
}

std::unique_ptr<GlobalKeyGrabber> keyGrabber(const SessionBackends& backends)
{
    switch (backends.keys) {
    case KeyGrabKind::x11:
        // Without an X connection this falls through to the null grabber, which refuses each grab,
        // so the caller still gets an object it can use.
        if (X11Connection::application() != nullptr)
            return std::make_unique<X11KeyGrabber>();
        break;
    // The desktop's name has to match a whole entry, in upper or lower case: "kde" counts,
    // "KDE-test" does not.
    case KeyGrabKind::portal: {
        // KDE lists a shortcut's description as an action's text, dropping "&" as a mnemonic mark.
        const bool kde = backends.desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
        return std::make_unique<PortalGlobalShortcuts>(QDBusConnection::sessionBus(),
                                                       kde ? PortalGlobalShortcuts::Descriptions::mnemonics
                                                           : PortalGlobalShortcuts::Descriptions::plain);
    }
    case KeyGrabKind::none: break;
    }
    return std::make_unique<NullKeyGrabber>();
}

std::unique_ptr<RegionFrameStream> regionStream(const SessionBackends& backends, const DisplaySource& displays,
                                                const std::shared_ptr<PortalScreenCastSession>& screenCast)
{
    switch (backends.regionStream) {
    case RegionStreamKind::x11: return std::make_unique<X11RegionFrameStream>();
    case RegionStreamKind::screencopy: return std::make_unique<WaylandRegionFrameStream>(displays);
    // The session is set here, because load() makes one whenever the stream's kind is portal.
    case RegionStreamKind::portal: return std::make_unique<PortalRegionFrameStream>(screenCast, screens);
    // This kind alone does not make load() open a session: screenCast is set only when the
    // scroller's kind is remoteDesktop. Then a portal stream on that same session goes along;
    // otherwise the second argument is null.
    case RegionStreamKind::kwin:
        // The portal's session is opened only for the remote control riding on it.
        return std::make_unique<KWinRegionFrameStream>(
            displays, screenCast ? std::make_unique<PortalRegionFrameStream>(screenCast, screens) : nullptr);
    case RegionStreamKind::none: break;
    }
    return std::make_unique<NullRegionFrameStream>();
}

std::unique_ptr<SyntheticScroller> syntheticScroller(const SessionBackends& backends, const DisplaySource& displays,
                                                     const std::shared_ptr<PortalScreenCastSession>& screenCast)
{
    switch (backends.syntheticScroll) {
    case SyntheticScrollKind::xtest:
        // Like the key grabber, the scroller falls back to the null one when there is no X
        // connection.
        if (xcb_connection_t* connection = X11Connection::application())
            return std::make_unique<X11SyntheticScroller>(connection);
        break;
    case SyntheticScrollKind::virtualPointer: return std::make_unique<WaylandSyntheticScroller>(displays);
    // The session is set here too: remoteDesktop is the other kind for which load() makes one.
    case SyntheticScrollKind::remoteDesktop: return std::make_unique<PortalSyntheticScroller>(screenCast, screens);
    case SyntheticScrollKind::none: break;
    }
    return std::make_unique<NullSyntheticScroller>();
}

std::unique_ptr<InputMonitor> inputMonitor(const SessionBackends& backends)
{
    if (backends.inputMonitor)
        return std::make_unique<X11InputMonitor>();
    return std::make_unique<NullInputMonitor>();
}

std::unique_ptr<ScreenAccessCheck> screenAccessCheck(const SessionBackends& backends)
{
    // Follows the kind of the screen grabber alone. A session that uses the portal only for its
    // region stream gets the null check.
    if (backends.screen == ScreenSourceKind::portal)
        return std::make_unique<PortalScreenAccessCheck>();
    return std::make_unique<NullScreenAccessCheck>();
}

// Another program's clipboard is read under one deadline, off the event loop.
Clipboard& withX11Reader(Clipboard& clipboard)
{
    // Changes the clipboard it is given and returns the same one, so the readers stay set for
    // other users of that object. A clipboard that is not Qt's, or a Qt platform other than xcb
    // (offscreen, for example), passes through unchanged.
    if (auto* qt = dynamic_cast<QtClipboard*>(&clipboard); qt && QGuiApplication::platformName() == u"xcb")
        qt->setForeignReader([](const auto& wanted) { return X11ClipboardReader::read(wanted); },
                             [](const auto& wanted) { return X11ClipboardReader::readBlocking(wanted); });
    return clipboard;
}

// The session's clipboard over Qt's (main thread).
std::unique_ptr<Clipboard> clipboard(const SessionBackends& session)
{
    if (!session.wayland)
        return std::make_unique<X11Clipboard>(withX11Reader(Clipboard::system()));
    // The flag is true only for the dataControl route; any other route passes false.
    return std::make_unique<WaylandClipboard>(Clipboard::system(), session.clipboard == ClipboardRoute::dataControl);
}

// How the clipboard's contents outlive the program at quit (main thread).
std::unique_ptr<ClipboardHandOver> clipboardHandOver(const SessionBackends& session)
{
    // The null one calls back at once, so a quit that waits for the hand-over goes on without
    // delay.
    if (session.wayland)
        return std::make_unique<NullClipboardHandOver>();
    return std::make_unique<X11ClipboardHandOver>();
}

// Whether windows are composited, as the overlay and the panels ask it. Only X11 answers: on
// Wayland the overlay always shows a frozen picture and panels stay opaque.
const CompositorDetector& compositor()
{
    // With no X connection the X11 detector answers no.
    static const X11CompositorDetector detector;
    // Being static, the detector is made on the first call and lives until the program ends, so
    // the bare pointer kept in SessionPlatform stays valid however often that is moved.
    return detector;
}

// Whether the session's window manager tiles windows (sway): a new window may get half the screen.
bool tilingSession()
{
    return !SwayIpc::sessionSocket().isEmpty();
}

} // namespace

std::unique_ptr<DesktopWindows> desktopWindows()
{
    // The order decides where several answers fit. When Qt runs on X11 inside a sway or KWin
    // session, the X connection is found first and X11's requests are used.
    if (xcb_connection_t* connection = X11Connection::application())
        return std::make_unique<X11DesktopWindows>(connection);
    if (const QString sway = SwayIpc::sessionSocket(); !sway.isEmpty())
        return std::make_unique<SwayDesktopWindows>(sway);
    // The interface is null when there is no session bus, hence the test before the call. A failed
    // reply reads as false and leads on to the base class below.
    if (QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        bus != nullptr && bus->isServiceRegistered(QString::fromLatin1(KWinPanelScript::service)).value())
        return std::make_unique<KWinDesktopWindows>();
    return std::make_unique<DesktopWindows>();
}

SessionPlatform load(const SessionBackends& backends, std::function<QString()> loadToken,
                     std::function<void(const QString&)> saveToken)
{
    SessionPlatform platform;
    platform.backends = backends;
    platform.desktop = desktopWindows();
    // Takes the bare pointer from the line above, so desktop has to be made first and must live as
    // long as the display source uses it.
    platform.displays = std::make_unique<QtDisplaySource>(platform.desktop.get());
    platform.screenGrabber = screenGrabber(backends, *platform.displays);
    platform.windows = windowList(backends, *platform.displays);
    // The share takes over the one real grabber; the parts that hold keys get their clients from
    // it and never see the backend.
    platform.keys = std::make_unique<KeyGrabberShare>(keyGrabber(backends));
    // The stream and the scroller share the portal's session: one consent for both. It keeps the
    // token stores it is given, so they are handed over before it is made.
    std::shared_ptr<PortalScreenCastSession> screenCast;
    // One of the two kinds is enough. If neither applies, screenCast stays null and the loaders
    // are left unused.
    if (backends.regionStream == RegionStreamKind::portal
        || backends.syntheticScroll == SyntheticScrollKind::remoteDesktop) {
        // Both functions may be left out by the caller, and calling an empty std::function throws.
        // These replacements read an empty token and drop the one to be saved.
        if (!loadToken)
            loadToken = [] { return QString(); };
        if (!saveToken)
            saveToken = [](const QString&) {};
        screenCast = screenCastSession(backends, RestoreTokenStore{std::move(loadToken), std::move(saveToken)});
    }
    // Both calls get the same shared pointer, so the session lives on in the backends that keep it
    // after this function returns.
    platform.regionStream = regionStream(backends, *platform.displays, screenCast);
    platform.scroller = syntheticScroller(backends, *platform.displays, screenCast);
    platform.input = inputMonitor(backends);
    platform.screenAccess = screenAccessCheck(backends);
    // For the other window kinds load() sets no windowPicker, so test it before use.
    if (backends.windows == WindowSourceKind::portalPicker)
        platform.windowPicker = std::make_unique<PortalInteractiveShot>();
    else if (backends.windows == WindowSourceKind::kwinPicker)
        platform.windowPicker = std::make_unique<KWinInteractiveShot>();
    platform.trayHost = std::make_unique<SystemTrayHostProbe>();
    platform.sounds = std::make_unique<CanberraSoundPlayer>();
    platform.alerts = std::make_unique<QtAlertPresenter>();
    platform.ownWindows = std::make_unique<QtOwnWindowHider>(*platform.desktop);
    platform.clipboard = clipboard(backends);
    platform.clipboardHandOver = clipboardHandOver(backends);
    // The platform does not own this one, unlike the backends above.
    platform.compositor = &compositor();
    platform.tilingSession = tilingSession();
    return platform;
}

} // namespace quillora::BackendLoader
