/*
 * Passes the session factories of four platform interfaces on to BackendLoader, so that callers
 * need to know just the interface and not the backend behind it. The caller owns what it gets.
 */
#include "Platform/GlobalKeyGrabber.h"

#include "Platform/BackendLoader.h"
#include "Platform/InputMonitor.h"
#include "Platform/RegionFrameStream.h"
#include "Platform/SyntheticScroller.h"

namespace quillora {

std::unique_ptr<GlobalKeyGrabber> GlobalKeyGrabber::createForSession()
{
    return BackendLoader::keyGrabber();
}

std::unique_ptr<RegionFrameStream> RegionFrameStream::createForSession()
{
    return BackendLoader::regionStream();
}

std::unique_ptr<SyntheticScroller> SyntheticScroller::createForSession()
{
    return BackendLoader::syntheticScroller();
}

std::unique_ptr<InputMonitor> InputMonitor::createForSession()
{
    return BackendLoader::inputMonitor();
}

} // namespace quillora
