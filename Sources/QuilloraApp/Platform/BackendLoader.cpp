/*
 * Turns the choices held in SessionBackends::shared() into concrete backend objects. Grabbers,
 * window lists, streams, scrollers and monitors are made anew for each call and owned by the
 * caller, with a null implementation standing in where nothing fits, so callers need no null
 * check. The clipboard, its hand-over and the compositor detector are instead function-local
 * statics, made on first use and returned by reference. The portal stream and the portal scroller
 * meet in one shared screen-cast session, which draws on one token store.
 */
#include "Platform/BackendLoader.h"

#include "Platform/Clipboard.h"
#include "Platform/ClipboardHandOver.h"

#include "Platform/KWin/KWinScreenGrabber.h"
#include "Platform/NullInputMonitor.h"
#include "Platform/NullKeyGrabber.h"
#include "Platform/NullRegionFrameStream.h"
#include "Platform/NullSyntheticScroller.h"
#include "Platform/NullWindowList.h"
#include "Platform/Portal/PortalGlobalShortcuts.h"
#include "Platform/Portal/PortalRegionFrameStream.h"
#include "Platform/Portal/PortalScreenCastSession.h"
#include "Platform/Portal/PortalScreenGrabber.h"
#include "Platform/Portal/PortalSyntheticScroller.h"
#include "Platform/QtClipboard.h"
#include "Platform/QtDisplaySource.h"
#include "Platform/SessionBackends.h"
#include "Platform/Wayland/GrimScreenGrabber.h"
#include "Platform/Wayland/SwayIpc.h"
#include "Platform/Wayland/SwayWindowList.h"
#include "Platform/Wayland/WaylandClipboard.h"
#include "Platform/Wayland/WaylandRegionFrameStream.h"
#include "Platform/Wayland/WaylandSyntheticScroller.h"
#include "Platform/X11/X11ClipboardHandOver.h"
#include "Platform/X11/X11ClipboardReader.h"
#include "Platform/X11/X11CompositorDetector.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11InputMonitor.h"
#include "Platform/X11/X11KeyGrabber.h"
#include "Platform/X11/X11RegionFrameStream.h"
#include "Platform/X11/X11ScreenGrabber.h"
#include "Platform/X11/X11SyntheticScroller.h"
#include "Platform/X11/X11WindowList.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>

namespace quillora::BackendLoader {

std::unique_ptr<ScreenGrabber> screenGrabber(const DisplaySource& displays)
{
    // No default label, so a compiler can warn about an unhandled kind; none breaks out to the
    // null grabber below.
    switch (SessionBackends::shared().screen) {
    case ScreenSourceKind::x11: return std::make_unique<X11ScreenGrabber>();
    case ScreenSourceKind::screencopy: return std::make_unique<GrimScreenGrabber>(displays);
    case ScreenSourceKind::kwin: return std::make_unique<KWinScreenGrabber>(displays);
    case ScreenSourceKind::portal: return std::make_unique<PortalScreenGrabber>(displays);
    case ScreenSourceKind::none: break;
    }
    return std::make_unique<NullScreenGrabber>();
}

std::unique_ptr<WindowListSource> windowList(const DisplaySource& displays)
{
    switch (SessionBackends::shared().windows) {
    case WindowSourceKind::x11: return std::make_unique<X11WindowList>();
    case WindowSourceKind::swayIpc:
        return std::make_unique<SwayWindowList>(displays, qEnvironmentVariable("SWAYSOCK"),
                                                QCoreApplication::applicationPid());
    // The picker kinds supply no list to read here, so they share the null list with none.
    case WindowSourceKind::kwinPicker:
    case WindowSourceKind::portalPicker:
    case WindowSourceKind::none: break;
    }
    return std::make_unique<NullWindowList>();
}

std::unique_ptr<GlobalKeyGrabber> keyGrabber()
{
    // Decided by the live X connection, not by a kind in SessionBackends. X11 grabs therefore win
    // even when portalShortcuts is set too, and the portal is considered only without a
    // connection.
    if (X11Connection::application() != nullptr)
        return std::make_unique<X11KeyGrabber>();
    if (SessionBackends::shared().portalShortcuts)
        return std::make_unique<PortalGlobalShortcuts>(QDBusConnection::sessionBus());
    return std::make_unique<NullKeyGrabber>();
}

namespace {

RestoreTokenStore& screenCastTokens()
{
    // The initial store remembers nothing: its save function discards the token.
    // keepScreenCastTokens puts working functions in its place.
    static RestoreTokenStore tokens{[] { return QString(); }, [](const QString&) {}};
    return tokens;
}

// The stream and the scroller of one capture share the portal's session: one consent for both.
std::shared_ptr<PortalScreenCastSession> screenCastSession()
{
    // Held weakly, so this static does not keep the session alive. While a stream or scroller
    // still owns it, the next caller gets the same session; once the last owner lets go, lock()
    // yields null and a new one is made.
    static std::weak_ptr<PortalScreenCastSession> current;
    std::shared_ptr<PortalScreenCastSession> session = current.lock();
    if (!session) {
        // Whether remote desktop is wanted comes from the session's scroll kind, not from the
        // caller. The stream may ask first, and the session it creates must already suit the
        // scroller that joins later.
        session = std::make_shared<PortalScreenCastSession>(
            QDBusConnection::sessionBus(),
            SessionBackends::shared().syntheticScroll == SyntheticScrollKind::remoteDesktop, screenCastTokens());
        current = session;
    }
    return session;
}

// Handed to the portal backends as a function rather than a list, so each call reads the current
// screens.
std::vector<DisplayInfo> screens()
{
    return QtDisplaySource().displays();
}

} // namespace

std::unique_ptr<RegionFrameStream> regionStream()
{
    switch (SessionBackends::shared().regionStream) {
    case RegionStreamKind::x11: return std::make_unique<X11RegionFrameStream>();
    case RegionStreamKind::screencopy: return std::make_unique<WaylandRegionFrameStream>();
    case RegionStreamKind::portal: return std::make_unique<PortalRegionFrameStream>(screenCastSession(), screens);
    case RegionStreamKind::none: break;
    }
    return std::make_unique<NullRegionFrameStream>();
}

std::unique_ptr<SyntheticScroller> syntheticScroller()
{
    switch (SessionBackends::shared().syntheticScroll) {
    case SyntheticScrollKind::xtest:
        // The scroller needs a connection to work on; without one, xtest falls through to the null
        // scroller.
        if (xcb_connection_t* connection = X11Connection::application())
            return std::make_unique<X11SyntheticScroller>(connection);
        break;
    case SyntheticScrollKind::virtualPointer: return std::make_unique<WaylandSyntheticScroller>();
    case SyntheticScrollKind::remoteDesktop:
        return std::make_unique<PortalSyntheticScroller>(screenCastSession(), screens);
    case SyntheticScrollKind::none: break;
    }
    return std::make_unique<NullSyntheticScroller>();
}

std::unique_ptr<InputMonitor> inputMonitor()
{
    if (SessionBackends::shared().inputMonitor)
        return std::make_unique<X11InputMonitor>();
    return std::make_unique<NullInputMonitor>();
}

namespace {

// Another program's clipboard is read under one deadline, off the event loop.
Clipboard& withX11Reader(Clipboard& clipboard)
{
    // Does nothing unless the clipboard is a QtClipboard and Qt runs on its xcb platform. The two
    // functions installed are the ordinary read and its blocking counterpart.
    if (auto* qt = dynamic_cast<QtClipboard*>(&clipboard); qt && QGuiApplication::platformName() == u"xcb")
        qt->setForeignReader([](const auto& wanted) { return X11ClipboardReader::read(wanted); },
                             [](const auto& wanted) { return X11ClipboardReader::readBlocking(wanted); });
    return clipboard;
}

} // namespace

Clipboard& clipboard()
{
    const SessionBackends& session = SessionBackends::shared();
    if (!session.wayland) {
        // The static reference makes the reader installation run once, on the first call, however
        // often the clipboard is asked for.
        static Clipboard& system = withX11Reader(Clipboard::system());
        return system;
    }
    // Wraps the system clipboard rather than replacing it; the flag tells the wrapper whether the
    // data-control route was chosen. Both arguments are evaluated on the first call only.
    static WaylandClipboard wayland(Clipboard::system(), session.clipboard == ClipboardRoute::dataControl);
    return wayland;
}

ClipboardHandOver& clipboardHandOver()
{
    // Same test as in clipboard(), so the hand-over matches the clipboard in use: a Wayland
    // session gets the null one.
    if (SessionBackends::shared().wayland) {
        static NullClipboardHandOver none;
        return none;
    }
    static X11ClipboardHandOver x11;
    return x11;
}

const CompositorDetector& compositor()
{
    // With no X connection the X11 detector answers no.
    static const X11CompositorDetector detector;
    return detector;
}

bool tilingSession()
{
    return !SwayIpc::sessionSocket().isEmpty();
}

void keepScreenCastTokens(std::function<QString()> load, std::function<void(const QString&)> save)
{
    // Assigns into the existing static, so the store's address stays the same and later sessions
    // are given the new functions.
    screenCastTokens() = RestoreTokenStore{std::move(load), std::move(save)};
}

} // namespace quillora::BackendLoader
