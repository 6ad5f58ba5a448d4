#include "Scrolling/ScrollingCaptureError.h"

#include "Localization/L10n.h"

namespace quillora {

namespace {

L10nKey messageKey(ScrollingCaptureError error)
{
    switch (error) {
    case ScrollingCaptureError::noRoomForPanel: return L10nKey::scrollNoRoomForPanel;
    case ScrollingCaptureError::screenSharingRefused: return L10nKey::scrollScreenSharingRefused;
    case ScrollingCaptureError::streamFailed: break;
    }
    return L10nKey::scrollStreamFailed;
}

} // namespace

Error makeError(ScrollingCaptureError error)
{
    return Error{QString::fromLatin1(scrollingCaptureErrorDomain), int(error), L10n::t(messageKey(error))};
}

} // namespace quillora
