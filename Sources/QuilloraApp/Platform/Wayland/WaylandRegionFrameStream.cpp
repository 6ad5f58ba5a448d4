#include "Platform/Wayland/WaylandRegionFrameStream.h"

#include "Platform/Common/NativeRegion.h"
#include "Platform/Wayland/WaylandRegionGrabber.h"
#include "Support/Error.h"

#include <memory>

namespace quillora {

Expected<void> WaylandRegionFrameStream::start(const QRect& rootPixels)
{
    stop();
    const std::optional<NativeRegion> region = locateNativeRegion(m_displays.displays(), rootPixels);
    if (!region)
        return Error(ErrorCode::regionStreamRegionOffScreen, QStringLiteral("the region is on no screen"));
    // Opened here so that a missing compositor or a region off its outputs is an error of the start.
    Expected<std::unique_ptr<WaylandRegionGrabber>> grabber = WaylandRegionGrabber::open(region->logical);
    if (!grabber)
        return grabber.error();
    // The connection closes with the grabber, on the stream's thread.
    launch([shared = std::shared_ptr<WaylandRegionGrabber>(std::move(*grabber))] { return shared->grab(); });
    return {};
}

} // namespace quillora
