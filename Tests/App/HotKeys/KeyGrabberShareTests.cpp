// The one session key grabber shared by the hot keys and the scrolling capture's finishing keys.
#include "Platform/KeyGrabberShare.h"
#include "Support/FakeKeyGrabber.h"
#include "System/AppSettings.h"
#include "System/HotKeyManager.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace quillora;
using test::FakeKeyGrabber;

namespace {

constexpr std::uint32_t returnKey = 28;
constexpr std::uint32_t keyFour = 5;
constexpr std::uint32_t shiftSuper = XModifier::shift | XModifier::mod4;

struct Shared {
    FakeKeyGrabber* backend = nullptr;
    std::unique_ptr<KeyGrabberShare> share;
    std::unique_ptr<GlobalKeyGrabber> hotKeys;
    std::unique_ptr<GlobalKeyGrabber> finishKeys;
    std::vector<const char*> heard;

    Shared()
    {
        auto fake = std::make_unique<FakeKeyGrabber>();
        backend = fake.get();
        share = std::make_unique<KeyGrabberShare>(std::move(fake));
        hotKeys = share->client();
        finishKeys = share->client();
        hotKeys->setPressedCallback([this](std::uint32_t, std::uint32_t) { heard.push_back("hot keys"); });
        finishKeys->setPressedCallback([this](std::uint32_t, std::uint32_t) { heard.push_back("finish keys"); });
    }
};

} // namespace

TEST(KeyGrabberShareTest, KeysTwoPartsHoldStayGrabbedUntilTheLastLetsGo)
{
    Shared s;
    ASSERT_TRUE(s.hotKeys->grab(returnKey, 0));
    ASSERT_TRUE(s.finishKeys->grab(returnKey, 0));
    EXPECT_EQ(s.backend->grabLog().size(), 1u) << "grabbed once for both";

    s.finishKeys->ungrab(returnKey, 0);
    EXPECT_TRUE(s.backend->grabbed().contains({returnKey, 0})) << "the hot keys still hold it";
    ASSERT_TRUE(s.backend->press(returnKey, 0));
    EXPECT_EQ(s.heard, std::vector<const char*>{"hot keys"}) << "a part that let go hears nothing";

    s.finishKeys->ungrab(returnKey, 0);
    EXPECT_TRUE(s.backend->grabbed().contains({returnKey, 0})) << "a second release by the same part counts once";
    s.hotKeys->ungrab(returnKey, 0);
    EXPECT_TRUE(s.backend->grabbed().empty());
}

TEST(KeyGrabberShareTest, APressReachesOnlyThePartsHoldingThoseKeys)
{
    Shared s;
    ASSERT_TRUE(s.hotKeys->grab(keyFour, shiftSuper));
    ASSERT_TRUE(s.finishKeys->grab(returnKey, 0));
    const struct {
        std::uint32_t key, mask;
        std::vector<const char*> heard;
    } rows[] = {
        {keyFour, shiftSuper, {"hot keys"}},
        {returnKey, 0, {"finish keys"}},
        {keyFour, 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.key << "/" << row.mask);
        s.heard.clear();
        static_cast<void>(s.backend->press(row.key, row.mask));
        EXPECT_EQ(s.heard, row.heard);
    }
}

TEST(KeyGrabberShareTest, APartThatGoesReleasesItsKeysAndARefusedGrabHoldsNothing)
{
    Shared s;
    ASSERT_TRUE(s.finishKeys->grab(returnKey, 0));
    s.finishKeys.reset();
    EXPECT_TRUE(s.backend->grabbed().empty()) << "the scrolling capture's keys go with it";

    s.backend->refuse(keyFour, shiftSuper);
    EXPECT_FALSE(s.hotKeys->grab(keyFour, shiftSuper));
    s.backend->clearLog();
    auto other = s.share->client();
    EXPECT_FALSE(other->grab(keyFour, shiftSuper)) << "the share asks the session again";
}

// The hot-key manager on one client and another part on a second: that part letting go of the
// same keys leaves the hot key working.
TEST(KeyGrabberShareTest, AnotherPartLettingGoLeavesAHotKeyOnTheSameKeysWorking)
{
    QTemporaryDir dir;
    AppSettings settings(dir.filePath(QStringLiteral("Quillora.conf")));
    Shared s;
    HotKeyManager::shared().replaceGrabber(s.share->client());
    for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases)
        settings.setBinding(std::nullopt, action);
    settings.setBinding(HotKeyBinding{21, HotKeyBinding::commandMask | HotKeyBinding::shiftMask},
                        GlobalHotKeyAction::captureArea); // Shift+Super+4
    std::vector<GlobalHotKeyAction> triggered;
    HotKeyManager::shared().registerAll(settings, [&](GlobalHotKeyAction a) { triggered.push_back(a); });

    ASSERT_TRUE(s.finishKeys->grab(keyFour, shiftSuper));
    s.finishKeys->ungrab(keyFour, shiftSuper);
    ASSERT_TRUE(s.backend->press(keyFour, shiftSuper)) << "still grabbed for the hot key";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(triggered, std::vector{GlobalHotKeyAction::captureArea});

    HotKeyManager::shared().unregisterAll();
    HotKeyManager::shared().replaceGrabber(std::make_unique<FakeKeyGrabber>());
}
