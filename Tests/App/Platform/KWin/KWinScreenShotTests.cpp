/*
 * Runs the KWin screenshot client, and the grabber, window picker and region stream on top of it,
 * against a fake KWin on a D-Bus bus. A test calls publish(), sets the fake's answer, lets the
 * client ask through its own connection, then checks the picture or the error code and what the
 * fake recorded. The answer stays as it was set until a test changes it, so later steps in a test
 * inherit earlier fields. Workspace shots and grabs return their result directly, while picks and
 * the stream need the event loop to run.
 */
#include "Capture/CaptureError.h"
#include "Capture/Engine/ScreenCaptureEngine.h"
#include "Capture/Selection/DesktopWindowPicker.h"
#include "FakeKWinBus.h"
#include "FakeKWinScreenShot.h"
#include "Platform/KWin/KWinInteractiveShot.h"
#include "Platform/KWin/KWinRegionFrameStream.h"
#include "Platform/KWin/KWinScreenGrabber.h"
#include "Platform/KWin/KWinScreenShot.h"
#include "Support/FakeCapturePlatform.h"
#include "Support/ManualScheduler.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;

namespace {

// A picture whose every pixel differs from its neighbours, in the given format.
QImage pattern(int width, int height, QImage::Format format, int alpha = 255)
{
    // The format must have four bytes a pixel, as each row is written as QRgb. Pixel (5, 3) gets
    // red 5, green 3 and blue 5 * 7 + 3 = 38. For RGBA8888 the same bytes name other channels,
    // which does no harm because results are compared with this very image, not with these
    // numbers.
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = qRgba(x % 256, y % 256, (x * 7 + y) % 256, alpha);
        }
    }
    return image;
}

// Gives nullopt for a picture, so comparing with an expected code fails the test instead of
// reading an error from a result that has none.
std::optional<ErrorCode> errorCode(const Expected<QImage>& result)
{
    if (result)
        return std::nullopt;
    return result.error().code();
}

// The fake answers on m_kwinBus and the clients ask on m_clientBus. Publishing is a separate call,
// so a test that leaves it out sees a bus without KWin.
class KWinScreenShotTest : public FakeKWinBus<FakeKWinScreenShot> {
protected:
    KWinScreenShotTest() : FakeKWinBus(KWinScreenShot::path) {}

    FakeKWinScreenShot& publish()
    {
        // EXPECT, not ASSERT: gtest's fatal checks can only stand in functions that return void.
        EXPECT_TRUE(m_kwinBus.registerService(QString::fromLatin1(KWinScreenShot::service)));
        EXPECT_TRUE(m_kwinBus.registerObject(QString::fromLatin1(KWinScreenShot::path), m_fake.get(),
                                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        return *m_fake;
    }

    // The window pick's outcome, waited for with the event loop running.
    Expected<QImage> pick(int timeoutMs = 5000)
    {
        // The client and the result must both live until the wait below ends, since the callback
        // writes to the result by reference.
        KWinScreenShot kwin(m_clientBus);
        std::optional<Expected<QImage>> result;
        kwin.pickWindow([&](Expected<QImage> r) { result = std::move(r); }, timeoutMs);
        // Waits 2000 ms longer than the client's own limit, so a client that times out can still
        // report that itself.
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, timeoutMs + 2000));
        // The check above has already failed when there is no result; the made-up error only keeps
        // callers from reading an empty optional.
        return result ? *result : Error(ErrorCode::kwinFailed, QStringLiteral("no answer"));
    }
};

} // namespace

TEST_F(KWinScreenShotTest, TheWorkspacePictureArrivesWholeInEveryFormKWinWritesIt)
{
    // Each row is one way of sending the pixels. The large one has 400 * 300 * 4 = 480000 bytes,
    // while a Linux pipe holds 65536 by default, so its writer can finish only if someone reads
    // before the answer comes.
    const struct Row {
        const char* what;
        QImage image;
        int padding;
        bool writeBeforeReply;
    } rows[] = {
        {"premultiplied, written after the answer", pattern(64, 32, QImage::Format_ARGB32_Premultiplied), 0, false},
        // Larger than a pipe's buffer: a reader that starts only after the answer would stall KWin.
        {"larger than the pipe, written before the answer", pattern(400, 300, QImage::Format_ARGB32_Premultiplied), 0,
         true},
        {"rows padded beyond their width", pattern(50, 20, QImage::Format_ARGB32_Premultiplied), 24, false},
        {"RGBA bytes", pattern(33, 17, QImage::Format_RGBA8888_Premultiplied), 0, false},
    };
    FakeKWinScreenShot& fake = publish();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts from a default answer, so that one row's padding or write order does not carry
        // over to the next.
        fake.answer = KWinAnswer{};
        fake.answer.image = row.image;
        fake.answer.padding = row.padding;
        fake.answer.writeBeforeReply = row.writeBeforeReply;
        const Expected<QImage> shot = KWinScreenShot(m_clientBus).workspace(5000);
        ASSERT_TRUE(shot) << shot.error().message.toStdString();
        EXPECT_EQ(shot->size(), row.image.size());
        // Both sides are brought to one format first, because QImage's comparison also fails on
        // equal pixels in different formats.
        EXPECT_EQ(shot->convertToFormat(QImage::Format_ARGB32), row.image.convertToFormat(QImage::Format_ARGB32));
    }
    // The fake keeps the options of its last call, so these two checks look at the last row's
    // request.
    EXPECT_EQ(fake.lastOptions.value(QStringLiteral("native-resolution")), QVariant(true));
    EXPECT_EQ(fake.lastOptions.value(QStringLiteral("include-cursor")), QVariant(false));
}

TEST_F(KWinScreenShotTest, OpaquePixelsWithAnEmptyFourthByteComeBackOpaque)
{
    // KWin's RGB32 pixels need not hold 0xFF in their fourth byte, which RGB32 promises.
    QImage raw = pattern(16, 8, QImage::Format_RGB32, 0);
    // Reads the memory itself: QImage::pixel() reports RGB32 pixels as opaque whatever their
    // fourth byte holds, and would hide a fixture that lost its zeros.
    ASSERT_EQ(qAlpha(reinterpret_cast<const QRgb*>(raw.constScanLine(0))[0]), 0) << "the fixture keeps the zero byte";
    publish().answer.image = raw;
    const Expected<QImage> shot = KWinScreenShot(m_clientBus).workspace(5000);
    ASSERT_TRUE(shot);
    const QImage argb = shot->convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            ASSERT_EQ(qAlpha(argb.pixel(x, y)), 255) << x << "," << y;
    // The colour must survive as well as the alpha: red equals x in the pattern, so pixel (5, 3)
    // has red 5.
    EXPECT_EQ(qRed(argb.pixel(5, 3)), 5);
}

TEST_F(KWinScreenShotTest, RefusalsAndBrokenAnswersAreTypedFailures)
{
    // A D-Bus error name decides the first three codes; in the others KWin answers, but with
    // unusable data. The short picture needs 20 * 10 * 4 = 800 bytes and is cut to 700. Fields a
    // row does not name keep their defaults.
    const struct Row {
        const char* what;
        KWinAnswer answer;
        ErrorCode expected;
    } rows[] = {
        {"the desktop entry does not declare the interface",
         {.errorName = QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized")},
         ErrorCode::kwinNotAuthorized},
        {"cancelled",
         {.errorName = QStringLiteral("org.kde.KWin.ScreenShot2.Error.Cancelled")},
         ErrorCode::kwinCancelled},
        {"another refusal",
         {.errorName = QStringLiteral("org.kde.KWin.ScreenShot2.Error.InvalidScreen")},
         ErrorCode::kwinFailed},
        {"fewer bytes than the answer's size",
         {.image = pattern(20, 10, QImage::Format_ARGB32), .cutTo = 700},
         ErrorCode::kwinBadImage},
        {"not raw pixels",
         {.image = pattern(20, 10, QImage::Format_ARGB32), .type = QStringLiteral("png")},
         ErrorCode::kwinBadImage},
        {"a format of another depth",
         {.image = pattern(20, 10, QImage::Format_ARGB32), .format = QImage::Format_RGB16},
         ErrorCode::kwinBadImage},
        {"a pipe never closed",
         {.image = pattern(4, 4, QImage::Format_ARGB32), .neverClose = true},
         ErrorCode::kwinTimedOut},
    };
    FakeKWinScreenShot& fake = publish();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fake.answer = row.answer;
        // The 1500 ms limit is what ends the row whose pipe stays open: no end of data ever comes
        // there, so that row takes the whole time.
        EXPECT_EQ(errorCode(KWinScreenShot(m_clientBus).workspace(1500)), row.expected);
    }
}

TEST_F(KWinScreenShotTest, NoKWinOnTheBusIsNoService)
{
    // publish() is left out on purpose here, so nobody owns the service name.
    EXPECT_EQ(errorCode(KWinScreenShot(m_clientBus).workspace(2000)), ErrorCode::kwinNoService);
}

TEST_F(KWinScreenShotTest, TheWindowPickAsksForAWindowAndWaitsForTheUser)
{
    FakeKWinScreenShot& fake = publish();
    fake.answer.image = pattern(120, 80, QImage::Format_ARGB32_Premultiplied);
    // The user takes a moment; the event loop runs meanwhile.
    fake.answer.delayMs = 300;
    const Expected<QImage> shot = pick();
    ASSERT_TRUE(shot) << shot.error().message.toStdString();
    EXPECT_EQ(shot->size(), QSize(120, 80));
    EXPECT_EQ(fake.lastKind, 0U) << "kind 0 is a window";
    EXPECT_EQ(fake.lastOptions.value(QStringLiteral("include-decoration")), QVariant(true));

    // Only the error name changes; the picture and the delay are still set, and the refusal must
    // win over them.
    fake.answer.errorName = QStringLiteral("org.kde.KWin.ScreenShot2.Error.Cancelled");
    EXPECT_EQ(errorCode(pick()), ErrorCode::kwinCancelled);
}

TEST_F(KWinScreenShotTest, ASecondPickEndsTheFirstAsCancelled)
{
    FakeKWinScreenShot& fake = publish();
    fake.answer.image = pattern(10, 10, QImage::Format_ARGB32_Premultiplied);
    fake.answer.delayMs = 200;
    KWinScreenShot kwin(m_clientBus);
    std::optional<Expected<QImage>> first, second;
    // The fake holds its answer back for 200 ms, so this pick is still open when the next line
    // starts another on the same client.
    kwin.pickWindow([&](Expected<QImage> r) { first = std::move(r); });
    kwin.pickWindow([&](Expected<QImage> r) { second = std::move(r); });
    // Waits for both callbacks: a first pick dropped without an answer would fail here, not only
    // one with the wrong code.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first && second; }, 5000));
    EXPECT_EQ(errorCode(*first), ErrorCode::kwinCancelled);
    EXPECT_TRUE(*second);
}

TEST_F(KWinScreenShotTest, TheGrabberAsksOncePerTurnAndSplitsTheDesktopPerScreen)
{
    // The second screen is 100 x 50 at scale 2. Together the screens span 300 x 100, which at
    // scale 2 makes the 600 x 200 picture below.
    FakeDisplaySource displays;
    displays.add(QRect(0, 0, 200, 100));
    displays.add(QRect(200, 0, 100, 50), 2);
    // One picture of both screens at the highest scale: 600 x 200 device pixels.
    QImage desktop(600, 200, QImage::Format_ARGB32_Premultiplied);
    desktop.fill(Qt::red);
    // The right screen starts at 200, so at 200 * 2 = 400 in the picture, and covers 200 x 100
    // pixels there. The temporary painter ends with this statement, before the image is handed to
    // the fake.
    QPainter(&desktop).fillRect(QRect(400, 0, 200, 100), Qt::blue);
    FakeKWinScreenShot& fake = publish();
    fake.answer.image = desktop;
    KWinScreenGrabber grabber(displays, m_clientBus);
    const std::vector<DisplayInfo> screens = displays.displays();
    // No event loop runs between the two grabs, so they belong to one turn and must share one
    // shot.
    const std::optional<QImage> left = grabber.grab(screens[0].deviceFrame, false);
    const std::optional<QImage> right = grabber.grab(screens[1].deviceFrame, false);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(fake.workspaceCalls, 1) << "one shot serves every screen of one snapshot";
    // The left screen fills 400 x 200 of the picture but has scale 1, so it is shrunk to its own
    // 200 x 100. The right one already has its device size.
    EXPECT_EQ(left->size(), QSize(200, 100));
    EXPECT_EQ(right->size(), QSize(200, 100));
    EXPECT_EQ(QColor(left->pixel(10, 10)), QColor(Qt::red));
    EXPECT_EQ(QColor(right->pixel(10, 10)), QColor(Qt::blue));
    // Running the event loop ends the turn; without it the next grab would still be served from
    // the first picture.
    QTest::qWait(10);
    ASSERT_TRUE(grabber.grab(screens[0].deviceFrame, false));
    EXPECT_EQ(fake.workspaceCalls, 2) << "the next turn takes a fresh picture";
}

TEST_F(KWinScreenShotTest, AGrabKWinRefusesIsTheDesktopsFailureNeverAMissingDisplay)
{
    // Each KWin error is followed through two layers: the failure the grabber keeps, and the code
    // the capture engine tells its caller.
    const struct Row {
        const char* error;
        ScreenGrabFailure failure;
        ErrorCode told;
    } rows[] = {
        {"org.kde.KWin.ScreenShot2.Error.NoAuthorized", ScreenGrabFailure::desktopEntryMissing,
         ErrorCode::captureDesktopEntryMissing},
        {"org.kde.KWin.ScreenShot2.Error.InvalidScreen", ScreenGrabFailure::portalFailed,
         ErrorCode::captureScreenshotPortalFailed},
    };
    FakeDisplaySource displays;
    displays.add(QRect(0, 0, 200, 100));
    FakeKWinScreenShot& fake = publish();
    FakeWindowList windows;
    FakeOwnWindowHider hider;
    ManualScheduler scheduler;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        fake.answer.errorName = QString::fromLatin1(row.error);
        KWinScreenGrabber grabber(displays, m_clientBus);
        // A failed grab returns only an empty optional; the reason has to be read from
        // lastFailure().
        EXPECT_FALSE(grabber.grab(QRect(0, 0, 200, 100), false));
        EXPECT_EQ(grabber.lastFailure(), row.failure);

        // The engine uses the same grabber and grabs again, so the fake's refusal must still be
        // set.
        ScreenCaptureEngine engine(displays, grabber, windows, hider, scheduler);
        std::optional<Expected<CapturedResult>> out;
        engine.captureFullscreen(std::nullopt, {}, false, [&](Expected<CapturedResult> r) { out = std::move(r); });
        // The scheduler runs nothing by itself; this carries out the steps the engine has queued,
        // so that the callback has been called by the check below.
        scheduler.runAll();
        ASSERT_TRUE(out && !*out);
        EXPECT_EQ(out->error().code(), row.told);
    }
}

TEST_F(KWinScreenShotTest, TheWindowPickerTurnsTheUsersChoiceIntoAWindowCapture)
{
    FakeDisplaySource displays;
    displays.add(QRect(0, 0, 200, 100), 2);
    FakeKWinScreenShot& fake = publish();
    KWinInteractiveShot shot(m_clientBus);
    DesktopWindowPicker picker(displays, shot);
    const auto run = [&] {
        // The outer optional tells whether the callback came at all. The inner one is empty when
        // the user cancelled, and otherwise holds a capture or an error.
        std::optional<std::optional<Expected<CapturedResult>>> outcome;
        picker.pick([&](std::optional<Expected<CapturedResult>> r) { outcome = std::move(r); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
        // A missing callback also comes out as empty, like a cancelled pick, but the check above
        // has then already failed.
        return outcome.value_or(std::nullopt);
    };
    fake.answer.image = pattern(40, 30, QImage::Format_ARGB32_Premultiplied);
    const auto taken = run();
    ASSERT_TRUE(taken && *taken);
    EXPECT_EQ((*taken)->image.size(), QSize(40, 30));
    // The picture carries no scale of its own here; 2 is the scale of the only display.
    EXPECT_EQ((*taken)->scaleFactor, 2);
    EXPECT_EQ((*taken)->suggestedTitle, std::nullopt) << "KWin named no window: the default title";

    // KWin names the window it took; the capture is titled by it, as one from the window list is
    // on sway and X11 ("foot — foot"), not "Screenshot …".
    FakeKWinWindows windows;
    windows.windows.insert(QStringLiteral("{7d1c}"), {{QStringLiteral("resourceClass"), QStringLiteral("foot")},
                                                      {QStringLiteral("caption"), QStringLiteral("~/src: vim")}});
    ASSERT_TRUE(m_kwinBus.registerObject(QStringLiteral("/KWin"), &windows, QDBusConnection::ExportAllSlots));
    fake.answer.windowId = QStringLiteral("{7d1c}");
    const auto named = run();
    ASSERT_TRUE(named && *named);
    EXPECT_EQ((*named)->suggestedTitle, QStringLiteral("foot — ~/src: vim"));
    // One lookup, for the named window alone: the first pick had no window id to ask about.
    EXPECT_EQ(windows.asked, QStringList{"{7d1c}"});
    fake.answer.windowId = QStringLiteral("{gone}");
    const auto unknown = run();
    ASSERT_TRUE(unknown && *unknown) << "a window KWin no longer knows still gives its picture";
    EXPECT_EQ((*unknown)->suggestedTitle, std::nullopt);
    // Takes the window object and the id away again, so that the error name alone decides the
    // picks below.
    m_kwinBus.unregisterObject(QStringLiteral("/KWin"));
    fake.answer.windowId.clear();

    fake.answer.errorName = QStringLiteral("org.kde.KWin.ScreenShot2.Error.Cancelled");
    EXPECT_FALSE(run()) << "Escape ends the pick without an alert";

    fake.answer.errorName = QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized");
    const auto refused = run();
    // Unlike a cancelled pick, a refusal reaches the caller as an error it can show.
    ASSERT_TRUE(refused && !*refused);
    EXPECT_EQ(refused->error().code(), ErrorCode::captureDesktopEntryMissing) << "not a vanished window";
}

TEST_F(KWinScreenShotTest, TheScrollingStreamsFramesAreKWinsPicturesOfTheRegion)
{
    // Frames need neither KWin's screen cast nor a PipeWire daemon: each is a picture of the area.
    FakeDisplaySource displays;
    displays.add(QRect(0, 0, 1000, 800));
    FakeKWinScreenShot& fake = publish();
    fake.answer.image = pattern(300, 200, QImage::Format_ARGB32_Premultiplied);
    KWinRegionFrameStream stream(displays, nullptr, m_clientBus);
    // prepare() must answer before it returns: the flag is checked with no event loop run in
    // between.
    bool prepared = false;
    stream.prepare([&](Expected<void> ready) { prepared = bool(ready); });
    EXPECT_TRUE(prepared) << "nothing to ask without remote control";
    ASSERT_TRUE(stream.start(QRect(100, 150, 300, 200)));
    std::optional<QImage> frame;
    // takeFrame() is empty until a picture has arrived, so it is polled; the assignment keeps the
    // frame that ends the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (frame = stream.takeFrame()).has_value(); }, 5000));
    EXPECT_EQ(fake.lastArea, QRect(100, 150, 300, 200));
    EXPECT_EQ(frame->format(), QImage::Format_RGB32);
    // The frame has lost its alpha channel, yet still equals the source, as the pattern is opaque.
    EXPECT_EQ(frame->convertToFormat(QImage::Format_ARGB32), fake.answer.image.convertToFormat(QImage::Format_ARGB32));
    // Nobody takes frames during this wait, and the stream must go on asking KWin all the same.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.areaCalls >= 3; }, 5000)) << "one picture a frame";
    EXPECT_TRUE(stream.isRunning());
    stream.stop();
    EXPECT_FALSE(stream.isRunning());

    // A refusal ends the stream with KWin's error.
    fake.answer.errorName = QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized");
    // The same stream starts again after stop(). Starting succeeds even now, because the refusal
    // comes only with the first picture asked for.
    ASSERT_TRUE(stream.start(QRect(100, 150, 300, 200)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !stream.isRunning(); }, 5000));
    EXPECT_TRUE(stream.failure().has_value());
}
