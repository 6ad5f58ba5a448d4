/*
 * Serves grabs of single regions from one shot of the whole desktop. The first grab takes the shot
 * and splits it by screen; further grabs in the same event loop turn reuse the pieces.
 */
#include "Platform/Common/WholeDesktopGrabber.h"

#include "Platform/Common/NativeRegion.h"
#include "Platform/Common/OutputSplit.h"
#include "Platform/DisplaySource.h"

#include <QTimer>

namespace quillora {

WholeDesktopGrabber::WholeDesktopGrabber(const DisplaySource& displays) : m_displays(displays) {}

std::optional<QImage> WholeDesktopGrabber::grab(const QRect& nativeRect, bool)
{
    const std::vector<DisplayInfo> displays = m_displays.displays();
    const std::optional<NativeRegion> region = locateNativeRegion(displays, nativeRect);
    if (!region) {
        return std::nullopt;
    }
    // A failed shot leaves the pieces empty, so the next grab tries again.
    if (m_pieces.size() != displays.size()) {
        Expected<QImage> shot = takeWholeDesktop();
        if (!shot) {
            m_lastError = shot.error();
            return std::nullopt;
        }
        std::vector<OutputSplit::Screen> screens;
        for (const DisplayInfo& d : displays) {
            screens.push_back(OutputSplit::Screen{d.qtFrame(), d.scaleFactor});
        }
        m_pieces = OutputSplit::split(shot.value(), screens);
        m_lastError.reset();
    }
    if (!m_clearQueued) {
        m_clearQueued = true;
        // Runs once control returns to the event loop, so later grabs see a fresh picture. The
        // flag keeps it to one pending timer.
        QTimer::singleShot(0, &m_turn, [this] {
            m_pieces.clear();
            m_clearQueued = false;
        });
    }
    const QImage& piece = m_pieces[region->display];
    if (piece.isNull()) {
        return std::nullopt;
    }
    // The piece is already at the screen's own pixel size, so local needs no scaling.
    return piece.copy(region->local);
}

} // namespace quillora
