#include "Support/Error.h"

namespace quillora {

namespace {

struct Row {
    ErrorCode value;
    const char* domain;
    int number;
};

// The numbers are the ones earlier versions reported, so logs and messages keep their meaning.
constexpr Row kCodes[] = {
    {ErrorCode::typeMismatch, "Quillora.Decoding", 1},
    {ErrorCode::keyNotFound, "Quillora.Decoding", 2},
    {ErrorCode::valueNotFound, "Quillora.Decoding", 3},
    {ErrorCode::dataCorrupted, "Quillora.Decoding", 4},
    {ErrorCode::nonFiniteNumber, "Quillora.JSON", 1},
    {ErrorCode::invalidHotKeyBinding, "Quillora.HotKeyBinding", 1},
    {ErrorCode::invalidHotKeyOverrides, "Quillora.HotKeyOverrides", 1},
    {ErrorCode::fileOperation, "Quillora.File", 0},
    {ErrorCode::importUndecodable, "Quillora.Import", 1},
    {ErrorCode::importTooLarge, "Quillora.Import", 2},
    {ErrorCode::importUnreadableFile, "Quillora.Import", 3},
    {ErrorCode::libraryEncodePng, "Quillora.Library", 1},
    {ErrorCode::libraryFolderTaken, "Quillora.Library", 2},
    {ErrorCode::demoImageUnavailable, "Quillora.Demo", 1},
    {ErrorCode::captureNoDisplayFound, "Quillora.Capture", 1},
    {ErrorCode::captureWindowNotFound, "Quillora.Capture", 2},
    {ErrorCode::captureInvalidSelection, "Quillora.Capture", 3},
    {ErrorCode::capturePermissionDenied, "Quillora.Capture", 4},
    {ErrorCode::captureCropFailed, "Quillora.Capture", 5},
    {ErrorCode::captureScreenshotPortalFailed, "Quillora.Capture", 6},
    {ErrorCode::captureDesktopEntryMissing, "Quillora.Capture", 7},
    {ErrorCode::scrollingNoRoomForPanel, "Quillora.ScrollingCapture", 1},
    {ErrorCode::scrollingStreamFailed, "Quillora.ScrollingCapture", 2},
    {ErrorCode::scrollingScreenSharingRefused, "Quillora.ScrollingCapture", 3},
    {ErrorCode::regionStreamNoDisplay, "Quillora.RegionStream", 1},
    {ErrorCode::regionStreamRegionOffScreen, "Quillora.RegionStream", 2},
    {ErrorCode::regionStreamUnsupportedPixelFormat, "Quillora.RegionStream", 3},
    {ErrorCode::regionStreamGrabFailed, "Quillora.RegionStream", 4},
    {ErrorCode::regionStreamRefused, "Quillora.RegionStream", 5},
    {ErrorCode::regionStreamPortalFailed, "Quillora.RegionStream", 6},
    {ErrorCode::regionStreamStreamFailed, "Quillora.RegionStream", 7},
    {ErrorCode::regionStreamNeverStarted, "Quillora.RegionStream", 8},
    {ErrorCode::scrollInputNoDisplay, "Quillora.ScrollInput", 1},
    {ErrorCode::scrollInputNoXInput2, "Quillora.ScrollInput", 2},
    {ErrorCode::scrollInputRefused, "Quillora.ScrollInput", 3},
    {ErrorCode::scrollInputUnsupported, "Quillora.ScrollInput", 4},
    {ErrorCode::screenCastNoPortal, "Quillora.PortalScreenCast", 1},
    {ErrorCode::screenCastRefused, "Quillora.PortalScreenCast", 2},
    {ErrorCode::screenCastFailed, "Quillora.PortalScreenCast", 3},
    {ErrorCode::screenCastTimedOut, "Quillora.PortalScreenCast", 4},
    {ErrorCode::screenCastNoStream, "Quillora.PortalScreenCast", 5},
    {ErrorCode::screenCastNoRemote, "Quillora.PortalScreenCast", 6},
    {ErrorCode::screenshotNoPortal, "Quillora.PortalScreenshot", 1},
    {ErrorCode::screenshotCancelled, "Quillora.PortalScreenshot", 2},
    {ErrorCode::screenshotFailed, "Quillora.PortalScreenshot", 3},
    {ErrorCode::screenshotTimedOut, "Quillora.PortalScreenshot", 4},
    {ErrorCode::screenshotNotAFile, "Quillora.PortalScreenshot", 5},
    {ErrorCode::screenshotUnreadable, "Quillora.PortalScreenshot", 6},
    {ErrorCode::screenshotTooLarge, "Quillora.PortalScreenshot", 7},
    {ErrorCode::screenshotUndecodable, "Quillora.PortalScreenshot", 8},
    {ErrorCode::kwinNoService, "Quillora.KWinScreenShot", 1},
    {ErrorCode::kwinNotAuthorized, "Quillora.KWinScreenShot", 2},
    {ErrorCode::kwinCancelled, "Quillora.KWinScreenShot", 3},
    {ErrorCode::kwinFailed, "Quillora.KWinScreenShot", 4},
    {ErrorCode::kwinTimedOut, "Quillora.KWinScreenShot", 5},
    {ErrorCode::kwinBadImage, "Quillora.KWinScreenShot", 6},
};

const Row& rowOf(ErrorCode code)
{
    for (const Row& row : kCodes)
        if (row.value == code)
            return row;
    return kCodes[0];
}

} // namespace

Error::Error(ErrorCode code, QString message) : message(std::move(message)), m_code(code) {}

QString Error::domain() const
{
    return QLatin1String(rowOf(m_code).domain);
}

int Error::number() const
{
    return m_code == ErrorCode::fileOperation ? m_fileError : rowOf(m_code).number;
}

Error Error::inContext(const QString& context) const
{
    Error error = *this;
    error.message = context + QStringLiteral(": ") + message;
    return error;
}

namespace Errors {

Error fileError(int fileError, QString message)
{
    Error error(ErrorCode::fileOperation, std::move(message));
    error.m_fileError = fileError;
    return error;
}

Error nonFiniteNumber()
{
    return Error(ErrorCode::nonFiniteNumber, QStringLiteral("Unable to encode a non-finite number in JSON."));
}

} // namespace Errors

} // namespace quillora
