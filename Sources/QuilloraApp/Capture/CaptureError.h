#pragma once

#include "Support/Error.h"

#include <QString>

#include <optional>

namespace quillora {

enum class CaptureError {
    noDisplayFound,
    windowNotFound,
    invalidSelection,
    permissionDenied,
    cropFailed,
    screenshotPortalFailed,
    // KDE Plasma refuses programs whose desktop entry does not allow its screenshots.
    desktopEntryMissing,
};

inline constexpr char captureErrorDomain[] = "Quillora.Capture";

// The error's text in the active language (safe on any thread).
QString localizedDescription(CaptureError error);
// An Error of the capture domain with that text.
Error makeError(CaptureError error);
// The capture error an Error carries, if it is one.
std::optional<CaptureError> captureErrorOf(const Error& error);

} // namespace quillora
