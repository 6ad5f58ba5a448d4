#pragma once

#include "Support/Error.h"

namespace quillora {

// Why a region stream could not start or stopped by itself.
enum class RegionStreamError {
    noDisplay = 1, // no X server to connect to, or no screen-cast session
    regionOffScreen = 2, // the region is empty or leaves the desktop
    unsupportedPixelFormat = 3,
    grabFailed = 4, // the server refused a grab: the screen changed or the region left it
    refused = 5, // the desktop or the user refused to share the screen
    portalFailed = 6, // the screen-cast portal is missing, failed or did not answer in time
    streamFailed = 7, // the screen-cast stream could not be read, or the desktop ended it
    neverStarted = 8, // the screen-cast stream sent no frame within its time limit
};

inline constexpr const char* regionStreamErrorDomain = "Quillora.RegionStream";

inline Error regionStreamError(RegionStreamError code, const QString& message)
{
    return Error{QString::fromLatin1(regionStreamErrorDomain), int(code), message};
}

} // namespace quillora
