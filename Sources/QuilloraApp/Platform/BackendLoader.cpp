#include "Platform/BackendLoader.h"

#include "Platform/Clipboard.h"

#include "Platform/NullKeyGrabber.h"
#include "Platform/NullWindowList.h"
#include "Platform/Portal/PortalGlobalShortcuts.h"
#include "Platform/Portal/PortalScreenGrabber.h"
#include "Platform/SessionBackends.h"
#include "Platform/Wayland/GrimScreenGrabber.h"
#include "Platform/Wayland/SwayWindowList.h"
#include "Platform/Wayland/WaylandClipboard.h"
#include "Platform/X11/X11CompositorDetector.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11KeyGrabber.h"
#include "Platform/X11/X11ScreenGrabber.h"
#include "Platform/X11/X11WindowList.h"

#include <QCoreApplication>
#include <QDBusConnection>

namespace quillora::BackendLoader {

std::unique_ptr<ScreenGrabber> screenGrabber(const DisplaySource& displays)
{
    switch (SessionBackends::shared().screen) {
    case ScreenSourceKind::x11: return std::make_unique<X11ScreenGrabber>();
    case ScreenSourceKind::screencopy: return std::make_unique<GrimScreenGrabber>(displays);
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
    case WindowSourceKind::portalPicker:
    case WindowSourceKind::none: break;
    }
    return std::make_unique<NullWindowList>();
}

std::unique_ptr<GlobalKeyGrabber> keyGrabber()
{
    if (X11Connection::application() != nullptr)
        return std::make_unique<X11KeyGrabber>();
    if (SessionBackends::shared().portalShortcuts)
        return std::make_unique<PortalGlobalShortcuts>(QDBusConnection::sessionBus());
    return std::make_unique<NullKeyGrabber>();
}

Clipboard& clipboard()
{
    const SessionBackends& session = SessionBackends::shared();
    if (!session.wayland) {
        return Clipboard::system();
    }
    static WaylandClipboard wayland(Clipboard::system(), session.clipboard == ClipboardRoute::dataControl);
    return wayland;
}

const CompositorDetector& compositor()
{
    // With no X connection the X11 detector answers no.
    static const X11CompositorDetector detector;
    return detector;
}

} // namespace quillora::BackendLoader
