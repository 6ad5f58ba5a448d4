/*
 * Wires one session's platform services into a scrolling capture coordinator. The finish-key
 * client and the panels are created here first; the rest is borrowed from the session platform, so
 * those objects must outlive this one.
 */
#include "Scrolling/SessionScrollingCapture.h"

#include "Platform/GlobalKeyGrabber.h"
#include "Platform/KeyGrabberShare.h"
#include "Platform/SessionPlatform.h"
#include "Scrolling/ScrollingCapturePanels.h"
#include "Widgets/WindowActivation.h"

#include <utility>

namespace quillora {

namespace {

ScrollingCaptureCoordinator::Services sessionServices(SessionPlatform& platform, GlobalKeyGrabber& finishKeys,
                                                      ScrollingCapturePanels& panels, TemporaryEscapeKey& escapeKey,
                                                      std::function<double()> uiScale)
{
    // The activation callback binds the desktop object itself, not the platform struct that points
    // to it.
    return ScrollingCaptureCoordinator::Services{
        *platform.displays,
        *platform.regionStream,
        *platform.scroller,
        *platform.input,
        finishKeys,
        escapeKey,
        panels,
        std::move(uiScale),
        {},
        platform.windows.get(),
        [&desktop = *platform.desktop](std::uint32_t window) { WindowActivation::requestActivation(desktop, window); },
        platform.ownWindows.get()};
}

} // namespace

// Members initialise in declaration order, so the client and the panels exist before they are
// dereferenced for the coordinator.
SessionScrollingCapture::SessionScrollingCapture(Scheduler& scheduler, SessionPlatform& platform,
                                                 TemporaryEscapeKey& escapeKey, std::function<double()> uiScale)
    : m_finishKeys(platform.keys->client())
    , m_panels(ScrollingCapturePanels::createForSession(platform))
    , m_coordinator(sessionServices(platform, *m_finishKeys, *m_panels, escapeKey, std::move(uiScale)), scheduler)
{
}

// Defaulted here because unique_ptr needs the complete grabber and panel types, which the header
// only declares.
SessionScrollingCapture::~SessionScrollingCapture() = default;

} // namespace quillora
