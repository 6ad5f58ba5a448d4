/*
 * Pins down what an error shows to the outside: its domain, its number and its message. The first
 * test holds the fixed pairs for the listed codes, the second covers file errors, whose number
 * comes from Qt, and the wrapping of messages in context. The last one tests the matchers that
 * other tests use on Expected, including the text they print when they fail.
 */
#include "Support/Error.h"

#include "Support/ExpectedMatchers.h"

#include <QFileDevice>

#include <gtest/gtest.h>

using namespace quillora;

// Only domain and number together identify an error, since the numbers start again at 1 in each
// domain: typeMismatch and importUndecodable are both 1. The loop sees just the rows listed, so a
// new code is checked only once it has a row here.
TEST(Error, EachCodeShowsTheDomainAndNumberEarlierVersionsReported)
{
    struct Case {
        ErrorCode code;
        const char* domain;
        int number;
    };
    // The numbers are written out, not derived from the enumeration, so moving or inserting a code
    // in ErrorCode cannot shift them unnoticed.
    const Case cases[] = {
        {ErrorCode::typeMismatch, "Quillora.Decoding", 1},
        {ErrorCode::keyNotFound, "Quillora.Decoding", 2},
        {ErrorCode::valueNotFound, "Quillora.Decoding", 3},
        {ErrorCode::dataCorrupted, "Quillora.Decoding", 4},
        {ErrorCode::nonFiniteNumber, "Quillora.JSON", 1},
        {ErrorCode::invalidHotKeyBinding, "Quillora.HotKeyBinding", 1},
        {ErrorCode::invalidHotKeyOverrides, "Quillora.HotKeyOverrides", 1},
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
    for (const Case& c : cases) {
        // The message has no part in the domain or the number, so any text will do.
        const Error error(c.code, QStringLiteral("m"));
        EXPECT_EQ(error.domain(), QLatin1String(c.domain)) << c.domain << c.number;
        EXPECT_EQ(error.number(), c.number) << c.domain;
    }
}

TEST(Error, FileErrorsKeepQtsCodeAndContextGoesInFront)
{
    // File errors share the single code fileOperation. What went wrong is told by number(), which
    // carries Qt's own value, so is() alone cannot tell a failed write from a failed read.
    const Error file = Errors::fileError(QFileDevice::WriteError, QStringLiteral("disk full"));
    EXPECT_EQ(file.domain(), QStringLiteral("Quillora.File"));
    EXPECT_EQ(file.number(), int(QFileDevice::WriteError));
    EXPECT_TRUE(file.is(ErrorCode::fileOperation));

    const Error inner(ErrorCode::keyNotFound, QStringLiteral("No value"));
    // Each call puts its text in front of the message so far, so context is added from the inside
    // out: first "style: No value", then "annotations[0]: style: No value". The code stays that of
    // the inner error, and callers can still test for it.
    const Error outer = inner.inContext(QStringLiteral("style")).inContext(QStringLiteral("annotations[0]"));
    EXPECT_EQ(outer.message, QStringLiteral("annotations[0]: style: No value"));
    EXPECT_TRUE(outer.is(ErrorCode::keyNotFound));
}

TEST(ExpectedMatchers, NameTheErrorOnFailure)
{
    // An Error converts to a failed Expected by itself, so functions can simply return one.
    const Expected<int> failed = Error(ErrorCode::dataCorrupted, QStringLiteral("bad date"));
    EXPECT_THAT(failed, test::HasError(ErrorCode::dataCorrupted));
    // HasError has to look at the code: a failure with another code must not match, or tests would
    // pass on the wrong error.
    EXPECT_THAT(failed, ::testing::Not(test::HasError(ErrorCode::typeMismatch)));
    EXPECT_THAT(failed, ::testing::Not(test::IsOk()));
    EXPECT_THAT(Expected<int>(3), test::IsOk());
    // On a success there is no error to compare; the matcher must answer no instead of reaching
    // for one.
    EXPECT_THAT(Expected<int>(3), ::testing::Not(test::HasError(ErrorCode::dataCorrupted)));
    ::testing::StringMatchResultListener listener;
    // Runs the matcher by hand to catch its explanation, which would otherwise appear only in a
    // failing test. The text is built from domain, number and message; dataCorrupted is number 4
    // in its domain.
    EXPECT_FALSE(::testing::ExplainMatchResult(test::IsOk(), failed, &listener));
    EXPECT_EQ(listener.str(), "failed with Quillora.Decoding 4: bad date");
}
