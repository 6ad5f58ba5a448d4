// The ScreenCast portal under headless sway: portal-wlr shares the output without a chooser and
// the region's frames arrive through the session's PipeWire.
#include "Platform/Portal/PortalRegionFrameStream.h"
#include "Platform/Portal/PortalScreenCastSession.h"
#include "Platform/Portal/PortalSyntheticScroller.h"
#include "Platform/QtDisplaySource.h"
#include "Platform/SessionProbe.h"
#include "Platform/Wayland/GrimScreenGrabber.h"
#include "Support/ExpectedMatchers.h"
#include "Support/TestEnvironment.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;

namespace {

// A full-screen page: red left half, blue right half, a white square at 100, 100.
class ColourPage : public QRasterWindow {
public:
    // Lets the test wait until the page has been drawn at least once.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width() / 2, height()), QColor(200, 0, 0));
        // The width is taken as the rest, not as another half, so that an odd width leaves no
        // column unpainted. At 1920 the blue starts at x 960.
        p.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), QColor(0, 0, 200));
        p.fillRect(QRect(100, 100, 50, 50), Qt::white);
        ++paints;
    }
};

// Turns the callback of prepare into a return value. An empty optional means no answer yet, while
// a refusal is an answer and ends the wait at once; a timeout comes back as an Error too, so
// callers check a single result.
Expected<void> startAndWait(PortalRegionFrameStream& stream)
{
    std::optional<Expected<void>> answer;
    stream.prepare([&answer](Expected<void> ready) { answer = std::move(ready); });
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 30000))
        return Error{QStringLiteral("test"), 0, QStringLiteral("no answer from the portal")};
    return std::move(*answer);
}

} // namespace

TEST(ScreenCastWaylandTest, TheRegionsFramesArriveThroughPipeWire)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    const SessionProbe probe = probeSession();
    ASSERT_TRUE(probe.screenCastPortalVersion.has_value()) << "portal-wlr offers ScreenCast";

    QtDisplaySource displays;
    ColourPage page;
    page.setScreen(QGuiApplication::primaryScreen());
    page.showFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isExposed() && page.paints > 0; }, 10000));
    GrimScreenGrabber grim(displays);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Exposed and painted does not yet mean shown: this waits until the compositor's own
            // picture has the blue half, before any frame is taken from it.
            const std::optional<QImage> shot = grim.grab(QRect(0, 0, 1920, 1080), false);
            return shot && QColor(shot->pixel(1800, 900)) == QColor(0, 0, 200);
        },
        10000));

    // Both lambdas hold this by reference, so it is declared before the session and outlives it.
    // What one start stores, a later start can read back.
    QString token;
    auto session = std::make_shared<PortalScreenCastSession>(
        QDBusConnection::sessionBus(), false,
        RestoreTokenStore{[&token] { return token; }, [&token](const QString& t) { token = t; }});
    PortalRegionFrameStream stream(session, [&displays] { return displays.displays(); });
    QElapsedTimer clock;
    clock.start();
    ASSERT_THAT(startAndWait(stream), IsOk());
    std::printf("screen-cast session started in %lld ms\n", static_cast<long long>(clock.elapsed()));
    ASSERT_FALSE(session->streams().isEmpty());
    EXPECT_FALSE(PortalSyntheticScroller(session, {}).isAvailable()) << "portal-wlr has no RemoteDesktop";

    ASSERT_THAT(stream.start(QRect(90, 90, 40, 30)), IsOk());
    std::optional<QImage> frame;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Kept only when there is a frame. The wait also ends when the stream stops, so a
            // failure is reported with its message at once and not after ten seconds.
            if (std::optional<QImage> next = stream.takeFrame())
                frame = std::move(next);
            return frame.has_value() || !stream.isRunning();
        },
        10000));
    ASSERT_TRUE(frame.has_value()) << (stream.failure() ? stream.failure()->message.toStdString() : "");
    saveForInspection(*frame, QStringLiteral("wayland-screencast-region"));
    EXPECT_EQ(frame->size(), QSize(40, 30));
    EXPECT_EQ(frame->format(), QImage::Format_RGB32);
    // The region starts at 90, 90, so this is 95, 95 on the page, still red; pixel 15, 15 is 105,
    // 105, inside the white square that starts at 100.
    EXPECT_EQ(QColor(frame->pixel(5, 5)), QColor(200, 0, 0));
    EXPECT_EQ(QColor(frame->pixel(15, 15)), QColor(Qt::white));
    EXPECT_EQ(qAlpha(frame->pixel(5, 5)), 255);

    // Frames keep coming, at most 20 a second.
    int frames = 0;
    clock.restart();
    while (clock.elapsed() < 1000 && stream.isRunning()) {
        if (stream.takeFrame())
            ++frames;
        // Runs the event loop between polls, and at 10 ms polls about five times for each frame at
        // the highest rate.
        QTest::qWait(10);
    }
    EXPECT_TRUE(stream.isRunning());
    // Twenty for the second, and one more that may already be waiting when the clock starts.
    EXPECT_LE(frames, 21);
    std::printf("screen-cast frames in one second: %d\n", frames);

    stream.stop();
    EXPECT_FALSE(stream.isRunning());
    // Stopping the stream ends the session as well, although the test still holds a pointer to it.
    EXPECT_FALSE(session->isStarted());
    // A second capture opens a new session.
    ASSERT_THAT(startAndWait(stream), IsOk());
    ASSERT_THAT(stream.start(QRect(1800, 900, 50, 50)), IsOk());
    // Unlike the first wait, this assigns empty results too, which drops the first capture's
    // frame; otherwise that old frame would end the wait at once.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (frame = stream.takeFrame()).has_value() || !stream.isRunning(); }, 10000));
    ASSERT_TRUE(frame.has_value());
    // This is 1825, 925 on the page, in the blue half. In the first region the same pixel was 115,
    // 115, which is white, so a frame left from there would fail here.
    EXPECT_EQ(QColor(frame->pixel(25, 25)), QColor(0, 0, 200));
    stream.stop();
}
