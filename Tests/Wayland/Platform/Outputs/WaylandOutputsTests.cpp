// A session of two outputs with the focus on the second; its own program, so that the other
// Wayland tests keep their single output.
#include "Capture/Engine/ScreenCaptureEngine.h"
#include "Platform/Qt/QtDisplaySource.h"
#include "Platform/Qt/QtOwnWindowHider.h"
#include "Platform/Wayland/GrimScreenGrabber.h"
#include "Platform/Wayland/SwayIpc.h"
#include "Platform/Wayland/SwayWindowList.h"
#include "Support/PlainWindow.h"
#include "Support/Scheduler.h"
#include "Support/TestDesktopWindows.h"
#include "Support/TestEnvironment.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quillora;
using test::PlainWindow;

namespace {

// Sends one command over sway's IPC socket and judges it by the first entry of the reply array
// alone, so a call should carry a single command. No answer at all counts as a failure.
bool sway(const QByteArray& command)
{
    const std::optional<QJsonDocument> answer =
        SwayIpc::ask(qEnvironmentVariable("SWAYSOCK"), SwayIpc::runCommand, command);
    return answer && answer->array().first().toObject().value(QStringLiteral("success")).toBool();
}

// Empty when sway gives no answer, and an empty optional never equals a rectangle, so a comparison
// with it fails rather than passes.
std::optional<QRect> focusedOutput()
{
    const std::optional<QJsonDocument> outputs = SwayIpc::ask(qEnvironmentVariable("SWAYSOCK"), SwayIpc::getOutputs);
    return outputs ? SwayIpc::focusedOutput(*outputs) : std::nullopt;
}

} // namespace

TEST(WaylandOutputsTest, FullScreenTakesTheFocusedOutputNotTheFirst)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    ASSERT_TRUE(sway("create_output"));
    // Placed right of the first output, it covers x 1920 to 3199. Its size differs from the first
    // one's, so the size of a picture alone tells which output was taken.
    ASSERT_TRUE(sway("output HEADLESS-2 mode 1280x720 position 1920 0 scale 1"));
    // Qt hears of the new output through its own Wayland connection, not through the IPC answer,
    // so the screen count has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::screens().size() == 2; }, 10000));

    // A red page on the first output, a green one on the second, which keeps the focus.
    ASSERT_TRUE(sway("focus output HEADLESS-1"));
    PlainWindow first(QColor(200, 0, 0));
    first.show();
    // The width shows that sway has laid the window out over the first output; a paint alone could
    // still be at an earlier size.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.paints > 0 && first.width() == 1920; }, 10000));
    ASSERT_TRUE(sway("focus output HEADLESS-2"));
    PlainWindow second(QColor(0, 160, 0));
    second.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.paints > 0 && second.width() == 1280; }, 10000));
    ASSERT_EQ(focusedOutput(), QRect(1920, 0, 1280, 720));

    QtDisplaySource displays{&test::desktopWindows()};
    GrimScreenGrabber grim(displays);
    SwayWindowList windows(displays, qEnvironmentVariable("SWAYSOCK"), 0);
    QtOwnWindowHider hider{test::desktopWindows()};
    ScreenCaptureEngine engine(displays, grim, windows, hider, Scheduler::system());
    // The compositor shows the buffers a moment later.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Pixel 600, 300 of this picture is 2520, 300 in the layout, well inside the second
            // page.
            const std::optional<QImage> shot = grim.grab(QRect(1920, 0, 1280, 720), false);
            return shot && QColor(shot->pixel(600, 300)) == QColor(0, 160, 0);
        },
        10000));

    // The outer optional says whether the callback has run, the Expected whether the capture
    // worked; hence the two checks after the call.
    std::optional<Expected<CapturedResult>> result;
    engine.captureFullscreen(std::nullopt, {}, false, [&](Expected<CapturedResult> r) { result = std::move(r); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    ASSERT_TRUE(*result);
    const QImage& image = result->value().image;
    test::saveForInspection(image, QStringLiteral("wayland-sway-focused-output"));
    EXPECT_EQ(image.size(), QSize(1280, 720));
    // Opposite corners, 10 pixels in: a picture starting at x 1900 would show the first page's red
    // here, as its pixel 10 is 1910 in the layout.
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(0, 160, 0));
    EXPECT_EQ(QColor(image.pixel(1270, 710)), QColor(0, 160, 0));
}
