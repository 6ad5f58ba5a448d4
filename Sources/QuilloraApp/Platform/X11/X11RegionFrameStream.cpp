#include "Platform/X11/X11RegionFrameStream.h"

#include "Platform/X11/X11RegionGrabber.h"

#include <memory>

namespace quillora {

Expected<void> X11RegionFrameStream::start(const QRect& rootPixels)
{
    stop();
    // Opened here so that a region off screen or a missing server is an error of the start.
    Expected<std::unique_ptr<X11RegionGrabber>> grabber = X11RegionGrabber::open(rootPixels);
    if (!grabber)
        return grabber.error();
    launch([shared = std::shared_ptr<X11RegionGrabber>(std::move(*grabber))] { return shared->grab(); });
    return {};
}

} // namespace quillora
