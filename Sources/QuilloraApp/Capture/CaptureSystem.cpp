/*
 * Builds the objects that take screenshots, connects them and hands out references to them. Parts
 * owns them in one block: the display source comes first, then the backends that suit the session,
 * then the controllers built on these. The coordinator comes last because it is given most of the
 * others as its services. Callbacks capture the settings by reference, so the settings must
 * outlive this object.
 */
#include "Capture/CaptureSystem.h"

#include "Capture/CaptureCoordinator.h"
#include "Capture/CountdownOverlayController.h"
#include "Capture/FloatingToastController.h"
#include "Capture/KWinWindowPicker.h"
#include "Capture/PortalWindowPicker.h"
#include "Capture/ScreenCaptureEngine.h"
#include "Capture/ScrollingCaptureCoordinator.h"
#include "Capture/SelectionOverlayController.h"
#include "Capture/TwoStepPasteHUDController.h"
#include "Platform/AlertPresenter.h"
#include "Platform/BackendLoader.h"
#include "Platform/CompositorDetector.h"
#include "Platform/OwnWindowHider.h"
#include "Platform/QtDisplaySource.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/SessionBackends.h"
#include "Platform/SoundPlayer.h"
#include "Platform/WindowListSource.h"
#include "System/AppSettings.h"
#include "System/PermissionsManager.h"
#include "System/TemporaryEscapeKey.h"

namespace quillora {

// Declaration order is construction order, whatever the initialiser list says, and destruction
// runs backwards. A member may therefore rely on those above it: with displays moved below
// grabber, the loader would be handed an object not yet constructed.
struct CaptureSystem::Parts {
    QtDisplaySource displays;
    std::unique_ptr<ScreenGrabber> grabber = BackendLoader::screenGrabber(displays);
    std::unique_ptr<WindowListSource> windows = BackendLoader::windowList(displays);
    // The session has one window source kind, so at most one of the two pickers exists; for other
    // kinds both stay null.
    std::unique_ptr<PortalWindowPicker> picker = SessionBackends::shared().windows == WindowSourceKind::portalPicker
                                                     ? std::make_unique<PortalWindowPicker>(displays)
                                                     : nullptr;
    std::unique_ptr<KWinWindowPicker> kwinPicker = SessionBackends::shared().windows == WindowSourceKind::kwinPicker
                                                       ? std::make_unique<KWinWindowPicker>(displays)
                                                       : nullptr;
    QtOwnWindowHider hider;
    const CompositorDetector& compositor = BackendLoader::compositor();
    CanberraSoundPlayer sounds;
    QtAlertPresenter alerts;
    HotKeyEscapeKey escapeKey;
    FloatingToastController toast;
    TwoStepPasteHUDController strip;
    ScreenCaptureEngine engine;
    SelectionOverlayController overlay;
    CountdownOverlayController countdown;
    ScrollingCaptureCoordinator scrolling;
    CaptureCoordinator coordinator;

    // The scale callbacks read the settings when called, not here, so a later change of scale
    // shows at the next call. The callbacks that capture this rely on Parts keeping its address,
    // which holding it through a unique_ptr ensures.
    Parts(CaptureLibraryStore& library, AppSettings& settings, Clipboard& clipboard, Scheduler& scheduler)
        : toast(displays, scheduler, compositor, [&settings] { return settings.uiScale(); })
        , strip(displays, scheduler, clipboard, compositor, [&settings] { return settings.uiScale(); })
        , engine(displays, *grabber, *windows, hider, scheduler)
        , overlay(displays, escapeKey, scheduler, clipboard, compositor)
        , countdown(displays, scheduler, escapeKey, compositor, [&settings] { return settings.uiScale(); })
        , scrolling(scheduler, displays, escapeKey, [&settings] { return settings.uiScale(); })
        , coordinator(library, settings,
                      CaptureCoordinator::Services{
                          engine, overlay, countdown, scrolling, toast, sounds, alerts, clipboard,
                          [] { return PermissionsManager::hasScreenRecordingPermission(); },
                          [] { static_cast<void>(PermissionsManager::requestScreenRecordingPermission()); },
                          [] { PermissionsManager::showPermissionAlert(); },
                          [this] {
                              // Built anew on each call, as the strip's window can come and go;
                              // the set is empty while the strip has no active window.
                              std::set<std::uint32_t> ids;
                              if (const auto id = strip.activeWindowID()) {
                                  ids.insert(*id);
                              }
                              return ids;
                          },
                          pickWindowThroughPortal()})
    {
        // The notice before a repeat without a stored area is shown while the overlay opens.
        overlay.setKeptAbove([this] { return std::vector<QWidget*>{toast.panel()}; });
        // Qt's Wayland overlay is opaque without a compositor it can see: it shows only the snapshot.
        overlay.setFrozenOnly(SessionBackends::shared().wayland && !compositor.isCompositing());
        toast.followLook(settings);
        strip.followLook(settings);
        countdown.followLook(settings);
    }

    // Runs while coordinator is being initialised, which works because both pickers are declared
    // above it and are ready by then. A session without a picker gets an empty function, which can
    // be tested but throws if called.
    std::function<void(PortalWindowPicker::Handler)> pickWindowThroughPortal()
    {
        if (kwinPicker) {
            // The wrapper takes the KWin picker's handler type and is stored under the portal
            // picker's signature, so the coordinator gets one kind of function for either picker.
            return [this](KWinWindowPicker::Handler done) { kwinPicker->pick(std::move(done)); };
        }
        if (!picker) {
            return nullptr;
        }
        return [this](PortalWindowPicker::Handler done) { picker->pick(std::move(done)); };
    }
};

CaptureSystem::CaptureSystem(CaptureLibraryStore& library, AppSettings& settings, Clipboard& clipboard,
                             Scheduler& scheduler)
    : m_parts(std::make_unique<Parts>(library, settings, clipboard, scheduler))
{
}

// Defined here, where Parts is complete, because the unique_ptr needs the full type to delete it.
CaptureSystem::~CaptureSystem() = default;

// Like the accessors below, returns a reference into Parts, valid until this object is destroyed.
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
