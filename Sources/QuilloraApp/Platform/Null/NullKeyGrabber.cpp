/*
 * Refuses every grab, so an ungrab has nothing to release.
 */
#include "Platform/Null/NullKeyGrabber.h"

namespace quillora {

bool NullKeyGrabber::grab(QKeyCombination)
{
    return false;
}

void NullKeyGrabber::ungrab(QKeyCombination) {}

} // namespace quillora
