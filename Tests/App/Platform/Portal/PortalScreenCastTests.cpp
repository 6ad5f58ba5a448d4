// The ScreenCast and RemoteDesktop adapters against a fake portal on a bus of the test's own.
#include "FakeScreenCastPortal.h"
#include "FakeShortcutsPortal.h"

#include "Platform/Portal/PortalRegionFrameStream.h"
#include "Platform/Portal/PortalScreenCastSession.h"
#include "Platform/Portal/PortalSyntheticScroller.h"
#include "Support/Error.h"
#include "Support/ExpectedMatchers.h"
#include "Support/FakeCapturePlatform.h"

#include <QDBusObjectPath>
#include <QTest>

#include <gtest/gtest.h>

namespace quillora::test {
namespace {

using namespace std::chrono_literals;

// Each test gets its own bus, with the fake portal on one connection and the client on another, so
// every request crosses D-Bus as it would on a desktop. Tests set the fake's answers first, then
// start a session from session() and read the calls the fake recorded. Replies only arrive while
// an event loop runs, so the tests wait with qWaitFor. The sessions of one test share storedToken.
class PortalScreenCastTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // bus.
        ASSERT_TRUE(bus.isRunning()) << "no private dbus-daemon";
        portal = std::make_unique<FakeScreenCastPortal>(bus.connect(QStringLiteral("portal")));
        client = bus.connect(QStringLiteral("client"));
        ASSERT_TRUE(client.isConnected());
    }

    // The token callbacks capture the fixture and read or write storedToken when called, so a
    // token saved by one start is there for the next, even in another session object.
    std::shared_ptr<PortalScreenCastSession> session(bool remoteDesktop)
    {
        auto made = std::make_shared<PortalScreenCastSession>(
            client, remoteDesktop,
            RestoreTokenStore{[this] { return storedToken; }, [this](const QString& t) { storedToken = t; }});
        // Both limits are well below the 10000 startAndWait allows, so a silent portal ends in the
        // session's own error before the helper gives up.
        made->setTimeouts(3000, 400);
        return made;
    }

    // Starts and waits for the answer.
    static Expected<void> startAndWait(PortalScreenCastSession& cast)
    {
        // The optional tells "no answer yet" apart from an answer that is an error.
        std::optional<Expected<void>> answer;
        cast.start([&answer](Expected<void> result) { answer = std::move(result); });
        if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 10000)) {
            // The fallback error has the same code a silent portal is expected to give, so only
            // this recorded failure tells a hung session from a correct timeout.
            ADD_FAILURE() << "the session gave no answer";
            return Error(ErrorCode::screenCastTimedOut, QStringLiteral("no answer"));
        }
        return std::move(*answer);
    }

    // Declared first so that it is destroyed last, after the portal and the client connection that
    // use it.
    PrivateBus bus;
    std::unique_ptr<FakeScreenCastPortal> portal;
    // QDBusConnection has no default constructor, so this is a placeholder until SetUp assigns the
    // real connection.
    QDBusConnection client{QString()};
    QString storedToken;
};

TEST_F(PortalScreenCastTest, ARemoteDesktopSessionSharesTheMonitorsAndScrollsInTheRegionsStream)
{
    portal->streams = {{41, QPoint(0, 0), QSize(1920, 1080)}, {42, QPoint(1920, 0), QSize(1280, 720)}};
    const auto cast = session(true);
    ASSERT_THAT(startAndWait(*cast), IsOk());
    // The whole call list is compared, so an extra, missing or reordered request fails. The
    // sources are selected through ScreenCast even though RemoteDesktop creates and starts the
    // session.
    EXPECT_EQ(portal->names(),
              QStringList({"RemoteDesktop.CreateSession", "RemoteDesktop.SelectDevices", "ScreenCast.SelectSources",
                           "RemoteDesktop.Start", "ScreenCast.OpenPipeWireRemote"}));
    const QVariantMap devices = portal->last(QStringLiteral("RemoteDesktop.SelectDevices")).options;
    EXPECT_EQ(devices.value(QStringLiteral("types")).toUInt(), 2u);
    EXPECT_EQ(devices.value(QStringLiteral("persist_mode")).toUInt(), 2u);
    // Nothing has been stored yet, so the option must be left out.
    EXPECT_FALSE(devices.contains(QStringLiteral("restore_token")));
    EXPECT_EQ(portal->last(QStringLiteral("ScreenCast.SelectSources")).options.value(QStringLiteral("types")).toUInt(),
              1u);
    EXPECT_TRUE(cast->isStarted());
    EXPECT_TRUE(cast->pointerGranted());
    EXPECT_TRUE(cast->pipeWireRemote().isValid());
    ASSERT_EQ(cast->streams().size(), 2);
    EXPECT_EQ(cast->streams().at(1), (PortalScreenCastSession::Stream{42, QPoint(1920, 0), QSize(1280, 720)}));

    PortalSyntheticScroller scroller(cast, screenBesideATwiceScaledOne);
    EXPECT_TRUE(scroller.isAvailable());
    // The scroller can move the pointer but does not report where it is, even while it is
    // available.
    EXPECT_EQ(scroller.pointerPosition(), std::nullopt);
    // Device pixel (2560, 200) of the 2x screen is its point (320, 100).
    scroller.movePointer(QPoint(2560, 200));
    scroller.wheelDown();
    // Calls reach the fake asynchronously. The wheel step was asked for after the move, so once it
    // has arrived the motion is looked up without a wait of its own.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return portal->names().contains("RemoteDesktop.NotifyPointerAxisDiscrete"); }, 5000));
    const FakeScreenCastPortal::Call motion = portal->last(QStringLiteral("RemoteDesktop.NotifyPointerMotionAbsolute"));
    ASSERT_EQ(motion.arguments.size(), 5);
    // The motion must name the same session handle that Start was given.
    EXPECT_EQ(motion.arguments.at(0).value<QDBusObjectPath>().path(),
              portal->last(QStringLiteral("RemoteDesktop.Start")).arguments.at(0).value<QDBusObjectPath>().path());
    EXPECT_EQ(motion.arguments.at(2).toUInt(), 42u);
    // The second screen begins at device pixel 1920 and is scaled by two, so x is (2560 - 1920) /
    // 2 = 320 and y is 200 / 2 = 100, counted from the corner of stream 42 and not of the desktop.
    EXPECT_DOUBLE_EQ(motion.arguments.at(3).toDouble(), 320.0);
    EXPECT_DOUBLE_EQ(motion.arguments.at(4).toDouble(), 100.0);
    const FakeScreenCastPortal::Call axis = portal->last(QStringLiteral("RemoteDesktop.NotifyPointerAxisDiscrete"));
    // This call names no stream, so the motion before it decides what gets scrolled.
    ASSERT_EQ(axis.arguments.size(), 4);
    EXPECT_EQ(axis.arguments.at(2).toUInt(), 0u) << "the vertical axis";
    EXPECT_EQ(axis.arguments.at(3).toInt(), 1) << "one step down";

    cast->close();
    // The scroller holds on to the session but follows its current state, so closing the session
    // ends scrolling at once.
    EXPECT_FALSE(scroller.isAvailable());
    ASSERT_TRUE(QTest::qWaitFor([this] { return portal->names().contains("Session.Close"); }, 5000));
}

TEST_F(PortalScreenCastTest, WithoutRemoteDesktopTheScreenCastIsPersistedAndScrollingIsNotOffered)
{
    const auto cast = session(false);
    ASSERT_THAT(startAndWait(*cast), IsOk());
    EXPECT_EQ(portal->names(), QStringList({"ScreenCast.CreateSession", "ScreenCast.SelectSources", "ScreenCast.Start",
                                            "ScreenCast.OpenPipeWireRemote"}));
    const QVariantMap sources = portal->last(QStringLiteral("ScreenCast.SelectSources")).options;
    EXPECT_EQ(sources.value(QStringLiteral("types")).toUInt(), 1u);
    // There is no SelectDevices call in this kind of session, so the request to persist goes with
    // the sources instead.
    EXPECT_EQ(sources.value(QStringLiteral("persist_mode")).toUInt(), 2u);
    PortalSyntheticScroller scroller(cast, screenBesideATwiceScaledOne);
    EXPECT_FALSE(scroller.isAvailable());
    EXPECT_EQ(scroller.absence(), SyntheticScroller::Absence::notOffered);
    scroller.wheelDown();
    // A call that must not come gives nothing to wait for, so the test allows a short time for a
    // stray one to arrive.
    QTest::qWait(100);
    EXPECT_FALSE(portal->names().contains("RemoteDesktop.NotifyPointerAxisDiscrete"));
}

TEST_F(PortalScreenCastTest, ControlLeftUnticked_SharesTheScreenButLeavesScrollingToTheUser)
{
    // The fake grants no device, yet the start still succeeds. The absence is then "refused",
    // unlike the "notOffered" of a session that never asked for control.
    portal->devices = 0;
    const auto cast = session(true);
    ASSERT_THAT(startAndWait(*cast), IsOk());
    PortalSyntheticScroller scroller(cast, screenBesideATwiceScaledOne);
    EXPECT_FALSE(scroller.isAvailable());
    EXPECT_EQ(scroller.absence(), SyntheticScroller::Absence::refused);
}

TEST_F(PortalScreenCastTest, RefusalCancelAndSilenceEachEndTheStartWithTheirError)
{
    // An empty response means the fake never answers Start. The stream's errors are coarser than
    // the session's: a failure and a timeout both become regionStreamPortalFailed, and only a
    // refusal keeps its own code.
    struct Row {
        const char* what;
        std::optional<unsigned> response;
        ErrorCode session;
        ErrorCode stream;
    } const rows[] = {
        {"refused", 1, ErrorCode::screenCastRefused, ErrorCode::regionStreamRefused},
        {"ended another way", 2, ErrorCode::screenCastFailed, ErrorCode::regionStreamPortalFailed},
        {"never answered", std::nullopt, ErrorCode::screenCastTimedOut, ErrorCode::regionStreamPortalFailed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The fake serves all rows, and a Session.Close left from an earlier row would satisfy the
        // wait below.
        portal->calls.clear();
        portal->startResponse = row.response;
        const auto cast = session(true);
        const Expected<void> started = startAndWait(*cast);
        EXPECT_THAT(started, HasError(row.session));
        EXPECT_FALSE(cast->isStarted());
        EXPECT_FALSE(portal->names().contains("ScreenCast.OpenPipeWireRemote"));
        // The half-made session is closed, not left for the desktop to show.
        EXPECT_TRUE(QTest::qWaitFor([this] { return portal->names().contains("Session.Close"); }, 5000));
        EXPECT_TRUE(storedToken.isEmpty());

        // The stream gets a fresh session, because the one above has already ended its start.
        PortalRegionFrameStream stream(session(true), screenBesideATwiceScaledOne);
        std::optional<Expected<void>> prepared;
        stream.prepare([&prepared](Expected<void> ready) { prepared = std::move(ready); });
        ASSERT_TRUE(QTest::qWaitFor([&prepared] { return prepared.has_value(); }, 10000));
        EXPECT_THAT(*prepared, HasError(row.stream));
        // The region lies on the first screen, so its position is not what makes the start fail.
        EXPECT_FALSE(stream.start(QRect(100, 100, 400, 300))) << "no stream without consent";
    }
}

TEST_F(PortalScreenCastTest, TheRestoreTokenIsKeptAndEachStartUsesTheNewestOne)
{
    for (const bool remoteDesktop : {true, false}) {
        SCOPED_TRACE(remoteDesktop ? "remote desktop" : "screen cast");
        // The second pass must also begin without a token, or its first start would offer the one
        // from the pass before.
        storedToken.clear();
        const QString selection = remoteDesktop ? "RemoteDesktop.SelectDevices" : "ScreenCast.SelectSources";
        const auto cast = session(remoteDesktop);
        ASSERT_THAT(startAndWait(*cast), IsOk());
        EXPECT_FALSE(portal->last(selection).options.contains(QStringLiteral("restore_token")));
        const QString first = storedToken;
        // The fake's count runs on across both passes, so the expected number is read from it and
        // not written out.
        EXPECT_EQ(first, QStringLiteral("token-%1").arg(portal->tokensGiven()));

        // A later capture starts a new session, which the desktop grants without asking again.
        ASSERT_THAT(startAndWait(*cast), IsOk());
        EXPECT_EQ(portal->last(selection).options.value(QStringLiteral("restore_token")).toString(), first);
        EXPECT_EQ(portal->last(selection).options.value(QStringLiteral("persist_mode")).toUInt(), 2u);
        // The desktop hands out a new token at each start, and the new one must replace the one
        // just used.
        EXPECT_NE(storedToken, first);
        EXPECT_EQ(storedToken, QStringLiteral("token-%1").arg(portal->tokensGiven()));
    }
}

TEST_F(PortalScreenCastTest, AStreamThatNeverSendsAFrameEndsWhenItsTimeIsUp)
{
    PortalRegionFrameStream stream(session(true), screenBesideATwiceScaledOne);
    stream.setFirstFrameTimeout(300ms);
    std::optional<Expected<void>> prepared;
    stream.prepare([&prepared](Expected<void> ready) { prepared = std::move(ready); });
    ASSERT_TRUE(QTest::qWaitFor([&prepared] { return prepared.has_value(); }, 10000));
    ASSERT_THAT(*prepared, IsOk());

    // The error comes straight from start() and leaves the prepared stream usable, as the next
    // start shows.
    EXPECT_THAT(stream.start(QRect(5000, 0, 100, 100)), HasError(ErrorCode::regionStreamRegionOffScreen));
    // The fake's remote is a socket no PipeWire answers on.
    ASSERT_THAT(stream.start(QRect(100, 100, 400, 300)), IsOk());
    // A successful start only means that the stream is waiting for frames; a missing first frame
    // shows up later through failure().
    EXPECT_TRUE(stream.isRunning());
    EXPECT_EQ(stream.failure(), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&stream] { return !stream.isRunning(); }, 5000));
    ASSERT_TRUE(stream.failure().has_value());
    EXPECT_TRUE(stream.failure()->is(ErrorCode::regionStreamNeverStarted));
    EXPECT_EQ(stream.takeFrame(), std::nullopt);

    // Stopping clears the failure as well as closing the session.
    stream.stop();
    EXPECT_EQ(stream.failure(), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([this] { return portal->names().contains("Session.Close"); }, 5000));
}

} // namespace
} // namespace quillora::test
