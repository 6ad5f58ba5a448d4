#include "Platform/Null/NullKeyGrabber.h"

namespace quillora {

bool NullKeyGrabber::grab(std::uint32_t, std::uint32_t)
{
    return false;
}

void NullKeyGrabber::ungrab(std::uint32_t, std::uint32_t) {}

} // namespace quillora
