#pragma once

#include "Support/Error.h"

namespace quillora {

// Why a region stream could not start or stopped by itself.
enum class RegionStreamError {
    noDisplay = 1, // no X server to connect to
    regionOffScreen = 2, // the region is empty or leaves the root window
    unsupportedPixelFormat = 3,
    grabFailed = 4, // the server refused a grab: the screen changed or the region left it
};

inline constexpr const char* regionStreamErrorDomain = "Quillora.RegionStream";

inline Error regionStreamError(RegionStreamError code, const QString& message)
{
    return Error{QString::fromLatin1(regionStreamErrorDomain), int(code), message};
}

} // namespace quillora
