// Global hot keys against a real X server (Xvfb + openbox), driven by xdotool.
#include "Actions/HotKeyRecordingAction.h"
#include "HotKeys/HotKeyManager.h"
#include "HotKeys/HotKeyRecorderRow.h"
#include "Preferences/AppSettings.h"
#include "SessionAccess/PermissionsManager.h"
#include "Support/SessionPlatformFixture.h"

#include "Localization/LocalizationManager.h"
#include "Platform/Loader/BackendLoader.h"
#include "Platform/SyntheticScroller.h"
#include "Platform/X11/X11KeyCodes.h"
#include "Support/Xdotool.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace quillora;
using quillora::test::xdotool;

namespace {

constexpr std::uint32_t xKeycode6 = 15; // evdev 7 + 8
// Evdev 8 + 8. The conflict test hands this code to the grab helper, so it must be the physical
// key behind shift+super+7; with any other key no registration would clash.
constexpr std::uint32_t xKeycode7 = 16;
// The helper grabs with this mask as it stands, so it has to be the X state value: Shift 1 | Mod4
// 64 = 65.
constexpr std::uint32_t shiftSuper = X11KeyCodes::shiftMask | X11KeyCodes::mod4Mask;

// Qt owns this connection, so callers must not disconnect it. The native interface exists only on
// the xcb platform, which SetUp asserts before its first use.
xcb_connection_t* connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

// The keyboard's lock and modifier state as the server holds it.
std::uint32_t serverModifierState()
{
    // Waiting for the reply makes a round trip to the server. xcb allocates replies with malloc,
    // hence std::free as the deleter.
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(connection(), xcb_query_pointer(connection(), root()), nullptr), &std::free);
    return reply ? reply->mask : 0;
}

// Counts the raw presses of one key that reach the application, repeats included.
class RawPressCounter final : public QAbstractNativeEventFilter {
public:
    // The filter is active exactly as long as the object lives, so a counter must be created
    // before the key goes down.
    explicit RawPressCounter(std::uint32_t xKeycode) : m_keycode(xKeycode) { qApp->installNativeEventFilter(this); }
    ~RawPressCounter() override { qApp->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
    {
        // Every xcb event starts with response_type, so it can be read through this cast; detail
        // is a keycode only once the type matches. The 0x7f drops the top bit, which marks events
        // sent by another client.
        const auto* event = static_cast<const xcb_key_press_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS && event->detail == m_keycode) {
            ++presses;
        }
        // Returning false passes the event on, so counting does not take the key away from the hot
        // keys under test.
        return false;
    }
    int presses = 0;

private:
    std::uint32_t m_keycode;
};

class HotKeysX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
        // Holding a key must auto-repeat for the repeat test to mean anything.
        const std::uint32_t on = XCB_AUTO_REPEAT_MODE_ON;
        // xcb only queues the request; without the flush it could still sit in the buffer when the
        // key is held.
        xcb_change_keyboard_control(connection(), XCB_KB_AUTO_REPEAT_MODE, &on);
        xcb_flush(connection());
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<AppSettings>(dir.filePath("Quillora.conf"));
        settings->setHotKeyRegistrar(&manager());
        // The callback keeps a pointer to this fixture, while the manager is shared by the
        // session. TearDown therefore has to replace it before the fixture goes away.
        manager().registerAll(*settings, [this](GlobalHotKeyAction action) { triggered.push_back(action); });
    }

    void TearDown() override
    {
        // Events still queued are delivered while the settings and the callback exist. Then an
        // empty callback replaces the one holding this fixture, and last the keys are released.
        QCoreApplication::sendPostedEvents();
        manager().registerAll(*settings, {});
        manager().unregisterAll();
        LocalizationManager::shared().setPreference(AppLanguagePreference::system());
    }

    static HotKeyManager& manager() { return test::sessionHotKeys(); }

    // Waits for the first call and then a little longer, so that a second call would be seen.
    std::vector<GlobalHotKeyAction> triggeredAfter(const QStringList& keys)
    {
        // Results are appended to what is already there. A caller that has triggered something
        // before must clear the vector first, or the wait ends at once. A timeout needs no check
        // here: the caller then compares against an empty vector.
        xdotool(keys);
        static_cast<void>(QTest::qWaitFor([&] { return !triggered.empty(); }, 5000));
        QTest::qWait(300);
        return triggered;
    }

    // Declared before the settings so that it is destroyed after them: their file lives in this
    // directory.
    QTemporaryDir dir;
    std::unique_ptr<AppSettings> settings;
    std::vector<GlobalHotKeyAction> triggered;
};

} // namespace

TEST_F(HotKeysX11Test, ShortcutReachesItsActionOnce)
{
    EXPECT_TRUE(manager().failedRegistrations().empty());
    EXPECT_EQ(triggeredAfter({"key", "shift+super+6"}), std::vector{GlobalHotKeyAction::captureArea});
}

TEST_F(HotKeysX11Test, LockKeysDoNotChangeTheShortcut)
{
    // A grab matches the modifier state exactly, and locks are part of that state. Shift+Super is
    // 65; NumLock (16) makes it 81, CapsLock (2) makes it 67 and both make it 83, so a grab for 65
    // alone would miss all three cases.
    const std::vector<std::pair<QStringList, std::uint32_t>> cases{
        {{"Num_Lock"}, XCB_MOD_MASK_2},
        {{"Caps_Lock"}, XCB_MOD_MASK_LOCK},
        {{"Num_Lock", "Caps_Lock"}, XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK},
    };
    for (const auto& [locks, mask] : cases) {
        triggered.clear();
        xdotool(QStringList{"key"} + locks);
        // Proves the locks are really on; otherwise the case could pass without testing anything.
        ASSERT_EQ(serverModifierState() & mask, mask) << locks.join('+').toStdString();
        EXPECT_EQ(triggeredAfter({"key", "shift+super+6"}), std::vector{GlobalHotKeyAction::captureArea})
            << locks.join('+').toStdString();
        // A second press toggles the locks off. Their state lives in the server and would leak
        // into the next case and the tests after it.
        xdotool(QStringList{"key"} + locks);
        ASSERT_EQ(serverModifierState() & mask, 0u);
    }
}

TEST_F(HotKeysX11Test, HeldShortcutFiresOnceDespiteAutoRepeat)
{
    RawPressCounter raw(xKeycode6);
    xdotool({"keydown", "shift+super+6"});
    // Must outlast the server's delay before repeating; the raw press count below confirms that it
    // did.
    QTest::qWait(1000);
    xdotool({"keyup", "shift+super+6"});
    static_cast<void>(QTest::qWaitFor([&] { return !triggered.empty(); }, 5000));
    QTest::qWait(300);
    // Only with more than one raw press does a single trigger show that repeats were filtered.
    ASSERT_GT(raw.presses, 1) << "the server did not auto-repeat the held key";
    EXPECT_EQ(triggered, std::vector{GlobalHotKeyAction::captureArea});

    // The next real press counts again.
    triggered.clear();
    EXPECT_EQ(triggeredAfter({"key", "shift+super+6"}), std::vector{GlobalHotKeyAction::captureArea});
}

TEST_F(HotKeysX11Test, KeysAnotherClientHoldsAreReportedAsFailed)
{
    manager().unregisterAll(); // lets the other client grab first
    QProcess helper;
    helper.start(QCoreApplication::applicationDirPath() + "/X11HotKeysGrabHelper",
                 {QString::number(xKeycode7), QString::number(shiftSuper)});
    ASSERT_TRUE(helper.waitForStarted(5000));
    // Also ends when the helper exits, so a refused grab fails at once with its error text instead
    // of using up the timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return helper.canReadLine() || helper.state() != QProcess::Running; }, 5000));
    ASSERT_EQ(helper.readLine().trimmed(), "ready") << helper.readAllStandardError().toStdString();

    manager().reloadAll(*settings);
    // X lets only one client hold a given key and modifier combination on a window. The helper
    // holds 7, so just that action fails, and the next check shows that 6 still works.
    EXPECT_EQ(manager().failedRegistrations(), HotKeyManager::ActionSet{GlobalHotKeyAction::captureWindow});
    EXPECT_EQ(triggeredAfter({"key", "shift+super+6"}), std::vector{GlobalHotKeyAction::captureArea});

    // End of input makes the helper leave its read loop and disconnect, which releases its grabs.
    // Reloading before it has finished could still meet them.
    helper.closeWriteChannel();
    ASSERT_TRUE(helper.waitForFinished(5000));
    manager().reloadAll(*settings);
    EXPECT_TRUE(manager().failedRegistrations().empty());
    triggered.clear();
    EXPECT_EQ(triggeredAfter({"key", "shift+super+7"}), std::vector{GlobalHotKeyAction::captureWindow});
}

TEST_F(HotKeysX11Test, TemporaryEscapeReachesItsHandler)
{
    int escapes = 0;
    manager().registerTemporaryEscape([&] { ++escapes; });
    xdotool({"key", "Escape"});
    static_cast<void>(QTest::qWaitFor([&] { return escapes > 0; }, 5000));
    QTest::qWait(300);
    // The handler refers to a local counter, so it must be gone before this function returns.
    manager().unregisterTemporaryEscape();
    EXPECT_EQ(escapes, 1);
}

TEST_F(HotKeysX11Test, RecorderRowRecordsRealKeysAndItsHiddenWindowResumesTheHotKeys)
{
    // The row receives this by reference. Being declared before the window, it outlives the row,
    // which the window deletes as its child.
    HotKeyRecordingAction recordingAction;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* row = new HotKeyRecorderRow(GlobalHotKeyAction::captureArea, *settings, manager(), recordingAction, &window);
    layout->addWidget(row);
    window.show();
    window.activateWindow();
    // Synthetic keys go to the focused window, so recording can start only once this one is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // While recording, the shortcut keys reach the window instead of starting a capture.
    row->recorderButton()->click();
    xdotool({"key", "shift+super+4"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row->isRecording(); }, 5000));
    EXPECT_EQ(settings->binding(GlobalHotKeyAction::captureArea),
              (HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_4, {}}));
    // Leaves time for a wrongly started capture to show up before the vector is checked for being
    // empty.
    QTest::qWait(300);
    EXPECT_TRUE(triggered.empty());

    // Hiding the settings window ends a recording; the hot keys work again at once.
    row->recorderButton()->click();
    // Without this check, the one after hiding would also pass if recording had never begun.
    ASSERT_TRUE(manager().isRecordingShortcut());
    window.hide();
    EXPECT_FALSE(manager().isRecordingShortcut());
    EXPECT_EQ(triggeredAfter({"key", "shift+super+4"}), std::vector{GlobalHotKeyAction::captureArea});
}

TEST(PermissionsX11, CaptureNeedsNoConsentAndXTestGivesSyntheticInput)
{
    PermissionsManager& permissions = test::sessionPermissions();
    EXPECT_TRUE(permissions.hasScreenRecordingPermission());
    EXPECT_TRUE(permissions.requestScreenRecordingPermission());
    EXPECT_TRUE(test::sessionPlatform().scroller->isAvailable());
}
