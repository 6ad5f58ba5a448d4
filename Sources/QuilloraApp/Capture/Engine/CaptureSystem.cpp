/*
 * Builds the capture parts over one session and hands out references to them. CaptureSystem is a
 * thin shell: its constructor makes a single Parts object, and its accessors return that object's
 * members. Parts wires the engine, overlay, countdown, scrolling capture, toast and strip to the
 * same displays and scheduler, then gives the coordinator a set of services that reach them
 * through references and small callbacks. The callbacks ask permissions, settings and panels at
 * the time of each call, so later changes are seen.
 */
#include "Capture/Engine/CaptureSystem.h"

#include "Capture/Engine/CaptureCoordinator.h"
#include "Capture/Engine/ScreenCaptureEngine.h"
#include "Capture/Panels/CountdownOverlayController.h"
#include "Capture/Panels/FloatingToastController.h"
#include "Capture/Panels/TwoStepPasteHUDController.h"
#include "Capture/Selection/DesktopWindowPicker.h"
#include "Capture/Selection/SelectionOverlayController.h"
#include "HotKeys/TemporaryEscapeKey.h"
#include "Platform/CompositorDetector.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/SessionPlatform.h"
#include "Platform/WindowListSource.h"
#include "Preferences/AppSettings.h"
#include "Scrolling/SessionScrollingCapture.h"
#include "SessionAccess/PermissionsManager.h"

namespace quillora {

// Members are built in the order they are declared here, whatever the constructor's list says, and
// destroyed in reverse. Each one must therefore stand below those it takes a reference to. The
// callbacks hold this object's address, which stays put because CaptureSystem keeps it on the
// heap.
struct CaptureSystem::Parts {
    SessionPlatform& platform;
    DisplaySource& displays;
    // Reads platform and displays, so it must stay below both. It stays null where the session
    // offers no window picker.
    std::unique_ptr<DesktopWindowPicker> picker =
        platform.windowPicker ? std::make_unique<DesktopWindowPicker>(displays, *platform.windowPicker) : nullptr;
    const CompositorDetector& compositor;
    // One key object serves the overlay, the countdown and the scrolling capture, so it has to
    // outlive all three.
    HotKeyEscapeKey escapeKey;
    FloatingToastController toast;
    TwoStepPasteHUDController strip;
    ScreenCaptureEngine engine;
    SelectionOverlayController overlay;
    CountdownOverlayController countdown;
    SessionScrollingCapture scrolling;
    // Last because its services refer to the members above; it is also the first to be destroyed,
    // while they still exist.
    CaptureCoordinator coordinator;

    // Only the session's windowPicker may be null. The displays, compositor, desktop, grabber,
    // window list, window hider, sounds and alerts are dereferenced here without a check.
    Parts(SessionPlatform& session, HotKeyManager& hotKeys, PermissionsManager& permissions,
          CaptureLibraryStore& library, AppSettings& settings, Clipboard& clipboard, Scheduler& scheduler)
        : platform(session)
        , displays(*session.displays)
        , compositor(*session.compositor)
        , escapeKey(hotKeys)
        , toast(displays, scheduler, compositor, *session.desktop, [&settings] { return settings.uiScale(); })
        , strip(displays, scheduler, clipboard, compositor, *session.desktop,
                [&settings] { return settings.uiScale(); })
        , engine(displays, *platform.screenGrabber, *platform.windows, *platform.ownWindows, scheduler)
        , overlay(displays, escapeKey, scheduler, clipboard, compositor, [&settings] { return settings.uiScale(); })
        , countdown(displays, scheduler, escapeKey, compositor, *session.desktop,
                    [&settings] { return settings.uiScale(); })
        , scrolling(scheduler, platform, escapeKey, [&settings] { return settings.uiScale(); })
        , coordinator(library, settings,
                      CaptureCoordinator::Services{
                          engine, overlay, countdown, scrolling.coordinator(), toast, *platform.sounds,
                          *platform.alerts, clipboard,
                          [&permissions] { return permissions.hasScreenRecordingPermission(); },
                          [&permissions] { static_cast<void>(permissions.requestScreenRecordingPermission()); },
                          [&permissions] { permissions.showPermissionAlert(); },
                          [this] {
                              // Looked up again at each call, since the strip's window comes and
                              // goes; the set is empty while the strip has none.
                              std::set<std::uint32_t> ids;
                              if (const auto id = strip.activeWindowID()) {
                                  ids.insert(*id);
                              }
                              return ids;
                          },
                          pickWindowThroughTheDesktop(), platform.backends.wayland})
    {
        // The notice before a repeat without a stored area is shown while the overlay opens.
        overlay.setKeptAbove([this] { return std::vector<QWidget*>{toast.panel()}; });
        // Qt's Wayland overlay is opaque without a compositor it can see: it shows only the snapshot.
        overlay.setFrozenOnly(platform.backends.wayland && !compositor.isCompositing());
    }

    std::function<void(DesktopWindowPicker::Handler)> pickWindowThroughTheDesktop()
    {
        // An empty function, rather than one that does nothing, lets the receiver test whether the
        // desktop can pick a window.
        if (!picker) {
            return nullptr;
        }
        return [this](DesktopWindowPicker::Handler done) { picker->pick(std::move(done)); };
    }
};

CaptureSystem::CaptureSystem(SessionPlatform& platform, HotKeyManager& hotKeys, PermissionsManager& permissions,
                             CaptureLibraryStore& library, AppSettings& settings, Clipboard& clipboard,
                             Scheduler& scheduler)
    : m_parts(std::make_unique<Parts>(platform, hotKeys, permissions, library, settings, clipboard, scheduler))
{
}

// Defined here because the unique_ptr can delete Parts only where that type is complete, and the
// header merely declares it.
CaptureSystem::~CaptureSystem() = default;

void CaptureSystem::prepareFirstSelection()
{
    // A Wayland panel finds its output only as it is shown, and its grabs go through the desktop.
    if (m_parts->platform.backends.wayland) {
        return;
    }
    m_parts->overlay.prepare();
    m_parts->engine.prepare();
}

// This reference, like those from the accessors below, is valid only as long as the CaptureSystem
// itself.
CaptureCoordinator& CaptureSystem::coordinator()
{
    return m_parts->coordinator;
}

SelectionOverlayController& CaptureSystem::overlay()
{
    return m_parts->overlay;
}

ScreenCaptureEngine& CaptureSystem::engine()
{
    return m_parts->engine;
}

DisplaySource& CaptureSystem::displays()
{
    return m_parts->displays;
}

const CompositorDetector& CaptureSystem::compositor()
{
    return m_parts->compositor;
}

FloatingToastController& CaptureSystem::toast()
{
    return m_parts->toast;
}

TwoStepPasteHUDController& CaptureSystem::twoStepStrip()
{
    return m_parts->strip;
}

CountdownOverlayController& CaptureSystem::countdown()
{
    return m_parts->countdown;
}

} // namespace quillora
