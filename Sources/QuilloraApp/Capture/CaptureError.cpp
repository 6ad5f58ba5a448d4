/*
 * Carries capture errors inside the general Error type and back. makeError() stores the enum
 * position plus one as the code under the capture domain, and captureErrorOf() checks both before
 * undoing it, so an error of another domain gives none.
 */
#include "Capture/CaptureError.h"

#include "Localization/L10n.h"

namespace quillora {

QString localizedDescription(CaptureError error)
{
    switch (error) {
    case CaptureError::noDisplayFound: return L10n::resolve(L10nKey::captureErrorNoDisplayFound);
    case CaptureError::windowNotFound: return L10n::resolve(L10nKey::captureErrorWindowNotFound);
    case CaptureError::invalidSelection: return L10n::resolve(L10nKey::captureErrorInvalidSelection);
    case CaptureError::permissionDenied: return L10n::resolve(L10nKey::captureErrorPermissionDenied);
    case CaptureError::cropFailed: return L10n::resolve(L10nKey::captureErrorCropFailed);
    case CaptureError::screenshotPortalFailed: return L10n::resolve(L10nKey::captureErrorPortalFailed);
    case CaptureError::desktopEntryMissing: return L10n::resolve(L10nKey::captureErrorDesktopEntryMissing);
    }
    // Reached only by a value outside the enum, as the switch covers each declared case.
    return {};
}

Error makeError(CaptureError error)
{
    return Error{QString::fromLatin1(captureErrorDomain), static_cast<int>(error) + 1, localizedDescription(error)};
}

std::optional<CaptureError> captureErrorOf(const Error& error)
{
    // Codes run from 1 for noDisplayFound to 7 for desktopEntryMissing. The upper bound names the
    // last enumerator, so a case added after that one must take its place here.
    if (error.domain != QLatin1String(captureErrorDomain) || error.code < 1
        || error.code > static_cast<int>(CaptureError::desktopEntryMissing) + 1) {
        return std::nullopt;
    }
    return static_cast<CaptureError>(error.code - 1);
}

} // namespace quillora
