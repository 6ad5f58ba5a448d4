/*
 * Turns a capture error code into its text in the active language and wraps code and text together
 * in an Error. The text is resolved when the Error is made.
 */
#include "Capture/CaptureError.h"

#include "Localization/L10n.h"

namespace quillora {

QString localizedDescription(ErrorCode code)
{
    switch (code) {
    case ErrorCode::captureNoDisplayFound: return L10n::resolve(L10nKey::captureErrorNoDisplayFound);
    case ErrorCode::captureWindowNotFound: return L10n::resolve(L10nKey::captureErrorWindowNotFound);
    case ErrorCode::captureInvalidSelection: return L10n::resolve(L10nKey::captureErrorInvalidSelection);
    case ErrorCode::capturePermissionDenied: return L10n::resolve(L10nKey::captureErrorPermissionDenied);
    case ErrorCode::captureCropFailed: return L10n::resolve(L10nKey::captureErrorCropFailed);
    case ErrorCode::captureScreenshotPortalFailed: return L10n::resolve(L10nKey::captureErrorPortalFailed);
    case ErrorCode::captureDesktopEntryMissing: return L10n::resolve(L10nKey::captureErrorDesktopEntryMissing);
    // A code without a case gets an empty text, and captureError then builds an Error with no
    // description, so a new capture code needs its case here.
    default: return {};
    }
}

Error captureError(ErrorCode code)
{
    return Error(code, localizedDescription(code));
}

} // namespace quillora
