#include "Platform/KWin/KWinScreenGrabber.h"

#include "Platform/DisplaySource.h"
#include "Platform/NativeRegion.h"
#include "Platform/OutputSplit.h"

#include <QTimer>

#include <cstdio>

namespace quillora {

KWinScreenGrabber::KWinScreenGrabber(const DisplaySource& displays, QDBusConnection bus)
    : m_displays(displays)
    , m_kwin(std::move(bus))
{
}

std::optional<QImage> KWinScreenGrabber::grab(const QRect& nativeRect, bool)
{
    const std::vector<DisplayInfo> displays = m_displays.displays();
    const std::optional<NativeRegion> region = locateNativeRegion(displays, nativeRect);
    if (!region) {
        return std::nullopt;
    }
    if (m_pieces.size() != displays.size()) {
        Expected<QImage> shot = m_kwin.workspace();
        if (!shot) {
            m_lastError = shot.error();
            std::fprintf(stderr, "quillora: KWin gave no picture: %s\n", qPrintable(shot.error().message));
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
        QTimer::singleShot(0, &m_kwin, [this] {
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

ScreenGrabFailure KWinScreenGrabber::lastFailure() const
{
    if (!m_lastError) {
        return ScreenGrabFailure::noPicture;
    }
    // KWin asks nobody: every failure is the desktop's, never a refusal by the user.
    return m_lastError->is(ErrorCode::kwinNotAuthorized) ? ScreenGrabFailure::desktopEntryMissing
                                                         : ScreenGrabFailure::portalFailed;
}

} // namespace quillora
