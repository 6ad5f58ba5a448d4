#pragma once

#include "Support/Error.h"

namespace quillora {

// Why a scrolling capture could not start or run, beside the errors all captures share.
enum class ScrollingCaptureError {
    noRoomForPanel = 1, // the heads-up panel would cover the region on every screen
    streamFailed = 2, // the region could not be streamed, or its stream stopped by itself
    screenSharingRefused = 3, // the desktop's consent to share the screen was refused
};

inline constexpr const char* scrollingCaptureErrorDomain = "Quillora.ScrollingCapture";

// An Error of this domain with its text in the active language.
Error makeError(ScrollingCaptureError error);

} // namespace quillora
