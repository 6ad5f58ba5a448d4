// The screen-cast session the loader builds for the program, against a fake portal on a private
// bus that stands in for the session bus.
#include "FakeScreenCastPortal.h"
#include "FakeShortcutsPortal.h"

#include "Platform/Loader/BackendLoader.h"
#include "Platform/RegionFrameStream.h"
#include "Platform/SessionPlatform.h"
#include "Support/ExpectedMatchers.h"

#include <QTest>

#include <gtest/gtest.h>

namespace quillora::test {

// The consent token the settings kept from the last run is the one the first capture's session
// offers the desktop (so it grants without asking again), and the token the desktop hands back
// is kept for the next run.
TEST(SessionPlatformScreenCast, TheFirstCaptureOffersTheKeptConsentTokenAndKeepsTheNewOne)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << "no private dbus-daemon";
    // Before anything opens the session bus, which the loader's portal backends use.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    FakeScreenCastPortal portal(bus.connect(QStringLiteral("portal")));

    SessionBackends backends;
    backends.wayland = true;
    backends.regionStream = RegionStreamKind::portal;
    QString kept = QStringLiteral("token-from-last-run");
    SessionPlatform platform = BackendLoader::load(
        backends, [&kept] { return kept; }, [&kept](const QString& token) { kept = token; });

    std::optional<Expected<void>> prepared;
    platform.regionStream->prepare([&prepared](Expected<void> result) { prepared = std::move(result); });
    ASSERT_TRUE(QTest::qWaitFor([&prepared] { return prepared.has_value(); }, 10000));
    EXPECT_THAT(*prepared, IsOk());
    EXPECT_EQ(portal.last(QStringLiteral("ScreenCast.SelectSources"))
                  .options.value(QStringLiteral("restore_token"))
                  .toString(),
              QStringLiteral("token-from-last-run"));
    EXPECT_EQ(kept, QStringLiteral("token-%1").arg(portal.tokensGiven()));
    platform.regionStream->stop();
}

} // namespace quillora::test
