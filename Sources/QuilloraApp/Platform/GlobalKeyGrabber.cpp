#include "Platform/GlobalKeyGrabber.h"

#include "Platform/X11KeyGrabber.h"

namespace quillora {

std::unique_ptr<GlobalKeyGrabber> GlobalKeyGrabber::createForSession()
{
    // Without an X connection (Wayland, offscreen) the X11 backend refuses every grab, which is
    // what a session without global shortcuts must report.
    return std::make_unique<X11KeyGrabber>();
}

} // namespace quillora
