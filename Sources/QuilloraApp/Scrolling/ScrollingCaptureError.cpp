/*
 * Builds the Error for a scrolling capture code by picking a catalogue key and translating it at
 * the call; codes without their own case get the general stream failure text.
 */
#include "Scrolling/ScrollingCaptureError.h"

#include "Localization/L10n.h"

namespace quillora {

namespace {

L10nKey messageKey(ErrorCode code)
{
    switch (code) {
    case ErrorCode::scrollingNoRoomForPanel: return L10nKey::scrollNoRoomForPanel;
    case ErrorCode::scrollingScreenSharingRefused: return L10nKey::scrollScreenSharingRefused;
    default: return L10nKey::scrollStreamFailed;
    }
}

} // namespace

Error scrollingCaptureError(ErrorCode code)
{
    return Error(code, L10n::t(messageKey(code)));
}

} // namespace quillora
