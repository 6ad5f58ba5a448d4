#include "Platform/Portal/PortalScreenGrabber.h"

#include "Platform/DisplaySource.h"
#include "Platform/NativeRegion.h"
#include "Platform/OutputSplit.h"

#include <QTimer>

namespace quillora {

PortalScreenGrabber::PortalScreenGrabber(const DisplaySource& displays, QDBusConnection bus)
    : m_displays(displays)
    , m_portal(std::move(bus))
{
}

std::optional<QImage> PortalScreenGrabber::grab(const QRect& nativeRect, bool)
{
    const std::vector<DisplayInfo> displays = m_displays.displays();
    const std::optional<NativeRegion> region = locateNativeRegion(displays, nativeRect);
    if (!region) {
        return std::nullopt;
    }
    if (m_pieces.size() != displays.size()) {
        Expected<QImage> shot = m_portal.takeAndWait(false);
        if (!shot) {
            m_lastError = shot.error();
            return std::nullopt;
        }
        std::vector<OutputSplit::Screen> screens;
        for (const DisplayInfo& d : displays) {
            screens.push_back(OutputSplit::Screen{d.logicalGeometry, d.scaleFactor});
        }
        m_pieces = OutputSplit::split(shot.value(), screens);
        m_lastError.reset();
    }
    if (!m_clearQueued) {
        m_clearQueued = true;
        QTimer::singleShot(0, &m_portal, [this] {
            m_pieces.clear();
            m_clearQueued = false;
        });
    }
    const QImage& piece = m_pieces[region->display];
    if (piece.isNull()) {
        return std::nullopt;
    }
    return piece.copy(region->local);
}

ScreenGrabFailure PortalScreenGrabber::lastFailure() const
{
    if (!m_lastError) {
        return ScreenGrabFailure::noPicture;
    }
    return m_lastError->is(ErrorCode::screenshotCancelled) ? ScreenGrabFailure::refused
                                                           : ScreenGrabFailure::portalFailed;
}

} // namespace quillora
