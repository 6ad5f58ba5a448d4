/*
 * Takes one shortcut from a key press through to the action callback, then clears its binding and
 * checks that the same keys no longer do anything. Settings, the hot key manager and a fake
 * grabber are joined by connectShortcuts, which has to run before the first press.
 */
#include "Preferences/AppSettings.h"
#include "Shell/ShortcutWiring.h"
#include "Support/FakeKeyGrabber.h"
#include "Support/TestHotKeys.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillora {
namespace {

TEST(ShortcutWiring, AShortcutClearedInTheSettingsNoLongerCaptures)
{
    QTemporaryDir folder;
    AppSettings settings(folder.filePath(QStringLiteral("Quillora.conf")));
    test::FakeKeyGrabber& grabber = *test::installFakeKeyGrabber();
    HotKeyManager& hotKeys = test::hotKeys();
    std::vector<GlobalHotKeyAction> fired;
    connectShortcuts(settings, hotKeys, [&](GlobalHotKeyAction action) { fired.push_back(action); });

    const auto binding = settings.binding(GlobalHotKeyAction::captureArea);
    ASSERT_TRUE(binding);
    const QKeyCombination keys = binding->keys;
    ASSERT_TRUE(grabber.press(keys));
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, std::vector<GlobalHotKeyAction>{GlobalHotKeyAction::captureArea});

    settings.setBinding(std::nullopt, GlobalHotKeyAction::captureArea);
    EXPECT_FALSE(grabber.press(keys)) << "the key is no longer grabbed";
    // Events are drained before the count is read, so a late delivery from the second press would
    // still show up as an extra entry.
    QCoreApplication::processEvents();
    EXPECT_EQ(fired.size(), 1u);
    hotKeys.unregisterAll();
    settings.setHotKeyRegistrar(nullptr);
}

} // namespace
} // namespace quillora
