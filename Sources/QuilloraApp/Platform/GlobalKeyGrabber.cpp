#include "Platform/GlobalKeyGrabber.h"

#include "Platform/NullKeyGrabber.h"
#include "Platform/X11Connection.h"
#include "Platform/X11KeyGrabber.h"

namespace quillora {

std::unique_ptr<GlobalKeyGrabber> GlobalKeyGrabber::createForSession()
{
    if (X11Connection::application() != nullptr)
        return std::make_unique<X11KeyGrabber>();
    return std::make_unique<NullKeyGrabber>();
}

} // namespace quillora
