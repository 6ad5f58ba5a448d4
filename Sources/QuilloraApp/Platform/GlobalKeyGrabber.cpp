#include "Platform/GlobalKeyGrabber.h"

#include "Platform/BackendLoader.h"

namespace quillora {

std::unique_ptr<GlobalKeyGrabber> GlobalKeyGrabber::createForSession()
{
    return BackendLoader::keyGrabber();
}

} // namespace quillora
