#pragma once

#include <QString>

namespace quillora {

// Every kind of failure the program reports, in one space. Each code belongs to a domain with a
// number in it (the pair a message or a log shows), both derived from the code in one table
// (Error.cpp).
enum class ErrorCode {
    // "Quillora.Decoding": stored data that does not read.
    typeMismatch, // a value of the wrong form
    keyNotFound, // a required member is missing
    valueNotFound, // a required member is null
    dataCorrupted, // a malformed identifier, date or Base64 string, or an unknown case name
    // "Quillora.JSON"
    nonFiniteNumber, // JSON has no form for infinities and NaN
    // "Quillora.HotKeyBinding", "Quillora.HotKeyOverrides"
    invalidHotKeyBinding,
    invalidHotKeyOverrides,
    // "Quillora.File": a file read or write; the number is Qt's QFileDevice::FileError.
    fileOperation,
    // "Quillora.Import"
    importUndecodable,
    importTooLarge,
    importUnreadableFile,
    // "Quillora.Library"
    libraryEncodePng,
    libraryFolderTaken, // the library's folder was replaced and another program writes it now
    // "Quillora.Demo"
    demoImageUnavailable,
    // "Quillora.Capture": why a capture gave no picture.
    captureNoDisplayFound,
    captureWindowNotFound,
    captureInvalidSelection,
    capturePermissionDenied,
    captureCropFailed,
    captureScreenshotPortalFailed,
    // KDE Plasma refuses programs whose desktop entry does not allow its screenshots.
    captureDesktopEntryMissing,
    // "Quillora.ScrollingCapture": why a scrolling capture could not start or run, beside the
    // capture errors all captures share.
    scrollingNoRoomForPanel, // the heads-up panel would cover the region on every screen
    scrollingStreamFailed, // the region could not be streamed, or its stream stopped by itself
    scrollingScreenSharingRefused, // the desktop's consent to share the screen was refused
    // "Quillora.RegionStream": why a region stream could not start or stopped by itself.
    regionStreamNoDisplay, // no X server to connect to, or no screen-cast session
    regionStreamRegionOffScreen, // the region is empty or leaves the desktop
    regionStreamUnsupportedPixelFormat,
    regionStreamGrabFailed, // the server refused a grab: the screen changed or the region left it
    regionStreamRefused, // the desktop or the user refused to share the screen
    regionStreamPortalFailed, // the screen-cast portal is missing, failed or did not answer in time
    regionStreamStreamFailed, // the screen-cast stream could not be read, or the desktop ended it
    regionStreamNeverStarted, // the screen-cast stream sent no frame within its time limit
    // "Quillora.ScrollInput": why the input monitor of a scrolling capture could not start.
    scrollInputNoDisplay, // no X server to connect to
    scrollInputNoXInput2, // the server lacks XInput 2.2
    scrollInputRefused, // the server refused the raw-event selection
    scrollInputUnsupported, // the session lets no program watch the input of others
    // "Quillora.PortalScreenCast": why a screen-cast session gave no stream.
    screenCastNoPortal, // no portal, or one without the interface, or a call it refused outright
    screenCastRefused, // the user (or the desktop) said no: answer 1
    screenCastFailed, // answer 2 or any other
    screenCastTimedOut, // no answer within the time limit
    screenCastNoStream, // the session started without a stream
    screenCastNoRemote, // no PipeWire remote for the session
    // "Quillora.PortalScreenshot": why the Screenshot portal gave no picture.
    screenshotNoPortal, // no portal, or one without the Screenshot interface
    screenshotCancelled, // the user (or the desktop's consent dialog) said no: answer 1
    screenshotFailed, // answer 2 or any other
    screenshotTimedOut, // no answer within the time limit
    screenshotNotAFile, // the answer's address is not a local file
    screenshotUnreadable,
    screenshotTooLarge,
    screenshotUndecodable,
    // "Quillora.KWinScreenShot": why KWin's own screenshot interface gave no picture.
    kwinNoService, // no KWin on the bus, or one without ScreenShot2
    kwinNotAuthorized, // KWin found no desktop entry of this program that declares the interface
    kwinCancelled, // the user ended the pick (Escape, or a click on no window)
    kwinFailed, // any other refusal or a broken answer
    kwinTimedOut,
    kwinBadImage, // the answer's size, format or pixels do not make a picture
};

class Error;

// Factories for the errors whose number or message is not just the code's.
namespace Errors {
// A file operation that failed with Qt's QFileDevice::FileError `fileError`.
Error fileError(int fileError, QString message);
Error nonFiniteNumber();
} // namespace Errors

// A failure handed across module borders instead of an exception.
class Error {
public:
    Error(ErrorCode code, QString message);

    ErrorCode code() const { return m_code; }
    bool is(ErrorCode code) const { return m_code == code; }
    // The domain and the number in it that messages and logs show.
    QString domain() const;
    int number() const;
    // The same error with "<context>: " in front of its message, so a failure names where it happened.
    Error inContext(const QString& context) const;

    QString message;

    friend bool operator==(const Error&, const Error&) = default;

private:
    friend Error Errors::fileError(int, QString);

    ErrorCode m_code;
    int m_fileError = 0; // Qt's QFileDevice::FileError, for fileOperation
};

} // namespace quillora
