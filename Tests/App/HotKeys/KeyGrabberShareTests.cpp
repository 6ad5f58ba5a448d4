// The one session key grabber shared by the hot keys and the scrolling capture's finishing keys.
#include "HotKeys/HotKeyManager.h"
#include "Platform/KeyGrabberShare.h"
#include "Preferences/AppSettings.h"
#include "Support/FakeKeyGrabber.h"
#include "Support/TestHotKeys.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace quillora;
using test::FakeKeyGrabber;

namespace {

const QKeyCombination returnKey(Qt::Key_Return);
// Differs from shiftSuperFour only in its modifiers, so it shows that matching uses the whole
// combination and not just the key.
const QKeyCombination keyFour(Qt::Key_4);
const QKeyCombination shiftSuperFour(Qt::ShiftModifier | Qt::MetaModifier, Qt::Key_4);

// Two clients of one share, each noting its presses in the same list. The callbacks capture this,
// so an instance must stay where it was constructed. The clients are declared after the share and
// are therefore destroyed before it.
struct Shared {
    FakeKeyGrabber* backend = nullptr;
    std::unique_ptr<KeyGrabberShare> share;
    std::unique_ptr<GlobalKeyGrabber> hotKeys;
    std::unique_ptr<GlobalKeyGrabber> finishKeys;
    std::vector<const char*> heard;

    Shared()
    {
        auto fake = std::make_unique<FakeKeyGrabber>();
        // Taken before the move: the share owns the fake from then on, and this pointer is valid
        // only as long as the share lives.
        backend = fake.get();
        share = std::make_unique<KeyGrabberShare>(std::move(fake));
        hotKeys = share->client();
        finishKeys = share->client();
        hotKeys->setPressedCallback([this](QKeyCombination) { heard.push_back("hot keys"); });
        finishKeys->setPressedCallback([this](QKeyCombination) { heard.push_back("finish keys"); });
    }
};

} // namespace

TEST(KeyGrabberShareTest, KeysTwoPartsHoldStayGrabbedUntilTheLastLetsGo)
{
    Shared s;
    ASSERT_TRUE(s.hotKeys->grab(returnKey));
    ASSERT_TRUE(s.finishKeys->grab(returnKey));
    EXPECT_EQ(s.backend->grabLog().size(), 1u) << "grabbed once for both";

    s.finishKeys->ungrab(returnKey);
    EXPECT_TRUE(s.backend->grabbed().contains(returnKey)) << "the hot keys still hold it";
    ASSERT_TRUE(s.backend->press(returnKey));
    EXPECT_EQ(s.heard, std::vector<const char*>{"hot keys"}) << "a part that let go hears nothing";

    // Releasing twice must not use up the other client's hold. A plain counter would go from 2 to
    // 1 to 0 here and drop keys that the hot keys still need.
    s.finishKeys->ungrab(returnKey);
    EXPECT_TRUE(s.backend->grabbed().contains(returnKey)) << "a second release by the same part counts once";
    s.hotKeys->ungrab(returnKey);
    EXPECT_TRUE(s.backend->grabbed().empty());
}

TEST(KeyGrabberShareTest, APressReachesOnlyThePartsHoldingThoseKeys)
{
    Shared s;
    ASSERT_TRUE(s.hotKeys->grab(shiftSuperFour));
    ASSERT_TRUE(s.finishKeys->grab(returnKey));
    const struct {
        QKeyCombination keys;
        std::vector<const char*> heard;
    } rows[] = {
        {shiftSuperFour, {"hot keys"}},
        {returnKey, {"finish keys"}},
        {keyFour, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.keys.key()) << "/" << row.keys.keyboardModifiers().toInt());
        s.heard.clear();
        // The result is ignored because nobody has grabbed keyFour; what counts is who heard the
        // press.
        static_cast<void>(s.backend->press(row.keys));
        EXPECT_EQ(s.heard, row.heard);
    }
}

TEST(KeyGrabberShareTest, APartThatGoesReleasesItsKeysAndARefusedGrabHoldsNothing)
{
    Shared s;
    ASSERT_TRUE(s.finishKeys->grab(returnKey));
    // Destroying a client releases what it held, with no ungrab call.
    s.finishKeys.reset();
    EXPECT_TRUE(s.backend->grabbed().empty()) << "the scrolling capture's keys go with it";

    s.backend->refuse(shiftSuperFour);
    EXPECT_FALSE(s.hotKeys->grab(shiftSuperFour));
    s.backend->clearLog();
    auto other = s.share->client();
    EXPECT_FALSE(other->grab(shiftSuperFour)) << "the share asks the session again";
}

// The hot-key manager on one client and another part on a second: that part letting go of the
// same keys leaves the hot key working.
TEST(KeyGrabberShareTest, AnotherPartLettingGoLeavesAHotKeyOnTheSameKeysWorking)
{
    QTemporaryDir dir;
    AppSettings settings(dir.filePath(QStringLiteral("Quillora.conf")));
    Shared s;
    // The manager becomes an ordinary client of the share, beside finishKeys.
    test::hotKeys().replaceGrabber(s.share->client());
    // Removes the default bindings, so the only hot key left is the one set next.
    for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases)
        settings.setBinding(std::nullopt, action);
    settings.setBinding(HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_4, {}},
                        GlobalHotKeyAction::captureArea); // Shift+Super+4
    std::vector<GlobalHotKeyAction> triggered;
    // The handler refers to a local vector, so unregisterAll has to run before the test returns.
    test::hotKeys().registerAll(settings, [&](GlobalHotKeyAction a) { triggered.push_back(a); });

    ASSERT_TRUE(s.finishKeys->grab(shiftSuperFour));
    s.finishKeys->ungrab(shiftSuperFour);
    ASSERT_TRUE(s.backend->press(shiftSuperFour)) << "still grabbed for the hot key";
    // The manager's handler runs from a posted event, not inside press, so the queue is flushed
    // before the result is read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(triggered, std::vector{GlobalHotKeyAction::captureArea});

    test::hotKeys().unregisterAll();
    // Gives the manager a grabber of its own before the share is destroyed, because the manager
    // outlives this test.
    test::hotKeys().replaceGrabber(std::make_unique<FakeKeyGrabber>());
}
