#include "Scrolling/ScrollCaptureGeometry.h"

#include "Capture/CaptureError.h"
#include "Platform/DisplaySource.h"
#include "Scrolling/ScrollingCaptureError.h"
#include "Scrolling/ScrollingPanelPlacement.h"

#include <cmath>

namespace quillora {

namespace {

constexpr double minWidth = 40;
constexpr double minHeight = 80;

// The clipped region (global logical pixels) in root-window device pixels of its screen.
QRect toRootPixels(const DisplayInfo& screen, const Rect& region)
{
    const double s = screen.scaleFactor;
    const auto x = int(std::lround(screen.deviceFrame.x() + (region.minX() - screen.qtFrame().x()) * s));
    const auto y = int(std::lround(screen.deviceFrame.y() + (region.minY() - screen.qtFrame().y()) * s));
    const QRect pixels(x, y, int(std::lround(region.width() * s)), int(std::lround(region.height() * s)));
    return pixels.intersected(screen.deviceFrame);
}

} // namespace

bool ScrollCaptureGeometry::largeEnough(const Rect& r)
{
    return std::isfinite(r.width()) && std::isfinite(r.height()) && r.width() >= minWidth && r.height() >= minHeight;
}

Expected<ScrollCaptureGeometry> ScrollCaptureGeometry::place(const std::vector<DisplayInfo>& displays, const Rect& rect,
                                                             QSizeF panelSize)
{
    const Rect region = rect.standardized();
    const DisplayInfo* screen = Displays::largestOverlap(displays, region);
    if (screen == nullptr)
        return captureError(ErrorCode::captureNoDisplayFound);
    const Rect clipped = region.intersected(screen->frame);
    if (clipped.isNull() || !largeEnough(clipped))
        return captureError(ErrorCode::captureInvalidSelection);
    // A panel over the region would be stitched into the image.
    const std::optional<Rect> hudFrame =
        ScrollingPanelPlacement::hudFrame(displays, std::size_t(screen - displays.data()), clipped, panelSize);
    if (!hudFrame)
        return scrollingCaptureError(ErrorCode::scrollingNoRoomForPanel);

    ScrollCaptureGeometry geometry;
    geometry.m_region = clipped;
    geometry.m_panel = *hudFrame;
    geometry.m_scaleFactor = screen->scaleFactor;
    geometry.m_regionPixels = toRootPixels(*screen, clipped);
    // A region filling its screen has the panel on another, maybe of another scale.
    const DisplayInfo* panelScreen = Displays::largestOverlap(displays, *hudFrame);
    geometry.m_panelPixels = toRootPixels(panelScreen != nullptr ? *panelScreen : *screen, *hudFrame);
    geometry.m_screenPixels = screen->deviceFrame;
    return geometry;
}

} // namespace quillora
