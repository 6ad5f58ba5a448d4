/*
 * Drives the hot key manager through a fake grabber that logs grabs, can refuse a combination and
 * can simulate presses, then checks which actions reach the handler. The manager is shared between
 * tests, so SetUp gives it a new grabber and settings, and TearDown takes away whatever handlers
 * the test left. A press only queues the handler call, so a test has to call runLaterTurns()
 * between pressing and checking. Bindings change either directly through updateBinding() or
 * through the settings, which pass them on to the manager as their registrar. One test swaps the
 * fake for the session's real backend to see how registration fails without an X server.
 */
#include "HotKeys/HotKeyManager.h"

#include "Platform/KeyGrabberShare.h"
#include "Platform/Loader/BackendLoader.h"
#include "Platform/Null/NullKeyGrabber.h"
#include "Platform/SessionPlatform.h"
#include "Preferences/AppSettings.h"
#include "Support/FakeKeyGrabber.h"
#include "Support/TestHotKeys.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace quillora;

namespace {

constexpr Qt::KeyboardModifiers shiftSuper = Qt::ShiftModifier | Qt::MetaModifier;
// The combinations of the default keys: Shift+Super with 2, 6, 7, 8, 9, R and E.
constexpr QKeyCombination key2 = shiftSuper | Qt::Key_2, key6 = shiftSuper | Qt::Key_6, key7 = shiftSuper | Qt::Key_7,
                          key8 = shiftSuper | Qt::Key_8, key9 = shiftSuper | Qt::Key_9, keyR = shiftSuper | Qt::Key_R,
                          keyE = shiftSuper | Qt::Key_E;
constexpr QKeyCombination keyEscape = QKeyCombination(Qt::Key_Escape);

// Delivers the calls already queued and returns without waiting for anything else. Until it runs,
// a press has had no visible effect on the handlers.
void runLaterTurns()
{
    QCoreApplication::sendPostedEvents();
}

class HotKeyManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto fake = std::make_unique<test::FakeKeyGrabber>();
        // The manager takes ownership on the next line, so this raw pointer is good only until its
        // grabber is replaced again.
        grabber = fake.get();
        manager().replaceGrabber(std::move(fake));
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<AppSettings>(dir.filePath("Quillora.conf"));
        // From here on setBinding() on these settings reaches the manager, so it has to follow the
        // grabber swap or a change could go to the previous test's grabber.
        settings->setHotKeyRegistrar(&manager());
    }

    void TearDown() override
    {
        // No handler of this test may outlive it, not even in a queued call.
        runLaterTurns();
        // A test may end while shortcuts are still suspended, as the Escape replacement test does,
        // and the shared manager would carry that state into the next one.
        manager().resumeActionsAfterRecording(*settings);
        // unregisterAll() alone isn't enough: it keeps the handler for a later reloadAll(), and
        // that handler points into this fixture. Registering with an empty one replaces it first.
        manager().registerAll(*settings, {});
        manager().unregisterAll();
    }

    static HotKeyManager& manager() { return test::hotKeys(); }

    // Declared before the settings so that it is destroyed after them, and the folder outlives the
    // object whose file lies in it.
    QTemporaryDir dir;
    std::unique_ptr<AppSettings> settings;
    test::FakeKeyGrabber* grabber = nullptr;
    std::vector<GlobalHotKeyAction> triggered;
    // Captures this, so it must not be called once the fixture is gone; TearDown sees to that.
    HotKeyManager::TriggerHandler record = [this](GlobalHotKeyAction action) { triggered.push_back(action); };
};

} // namespace

TEST_F(HotKeyManagerTest, DefaultsRegisterSevenHotKeysInDeclarationOrder)
{
    manager().registerAll(*settings, record);

    // The order is that of the action declarations, which isn't the order of the identifiers: key9
    // has 8, keyR has 6 and keyE has 5.
    const std::vector<QKeyCombination> expected{key2, key6, key7, key8, key9, keyR, keyE};
    EXPECT_EQ(grabber->grabLog(), expected); // identifiers 1, 2, 3, 4, 8, 6, 5
    // Identifier 7 is absent because editFromClipboard has no default keys. Having no shortcut
    // isn't a failure, so the failed set stays empty.
    EXPECT_EQ(manager().registeredIdentifiers(), (std::set<std::uint32_t>{1, 2, 3, 4, 5, 6, 8}));
    EXPECT_TRUE(manager().failedRegistrations().empty());
}

TEST_F(HotKeyManagerTest, PressCallsTheHandlerOnALaterTurnOfTheMainLoop)
{
    manager().registerAll(*settings, record);
    ASSERT_TRUE(grabber->press(key6));
    // The handler must not run inside the press itself, only once the queued call is delivered.
    EXPECT_TRUE(triggered.empty());
    runLaterTurns();
    EXPECT_EQ(triggered, std::vector{GlobalHotKeyAction::captureArea});
}

TEST_F(HotKeyManagerTest, SecondRegisterAllKeepsOneRegistrationEachAndOnlyTheSecondHandler)
{
    int firstCalls = 0;
    manager().registerAll(*settings, [&](GlobalHotKeyAction) { ++firstCalls; });
    manager().registerAll(*settings, record);
    // Seven and not fourteen: the second call replaces the first one's registrations instead of
    // adding to them.
    EXPECT_EQ(grabber->grabbed().size(), 7u);
    EXPECT_EQ(manager().registeredIdentifiers().size(), 7u);

    grabber->press(keyE);
    runLaterTurns();
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(triggered, std::vector{GlobalHotKeyAction::openEditor});
}

TEST_F(HotKeyManagerTest, RefusedActionIsRecordedWhileTheOthersRegister)
{
    // Has to be set before registerAll(), which is when the grab is attempted.
    grabber->refuse(key6);
    QSignalSpy failedChanged(&manager(), &HotKeyManager::failedRegistrationsChanged);
    manager().registerAll(*settings, record);

    EXPECT_EQ(manager().failedRegistrations(), HotKeyManager::ActionSet{GlobalHotKeyAction::captureArea});
    EXPECT_EQ(manager().registeredIdentifiers(), (std::set<std::uint32_t>{1, 3, 4, 5, 6, 8}));
    // One signal for the whole registration, even though seven actions were tried.
    EXPECT_EQ(failedChanged.count(), 1);
    // Trying the same keys again while they are still refused reports false.
    EXPECT_FALSE(manager().updateBinding(GlobalHotKeyAction::captureArea,
                                         HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_6, {}}));

    // No binding: true, nothing registered, and the failure is forgotten.
    EXPECT_TRUE(manager().updateBinding(GlobalHotKeyAction::captureArea, std::nullopt));
    EXPECT_TRUE(manager().failedRegistrations().empty());
    EXPECT_FALSE(manager().registeredIdentifiers().contains(2));
}

// A hand-edited settings file may bind an action to a bare letter, which the recorder never
// makes: grabbing it would take the letter from every program on the desktop.
TEST_F(HotKeyManagerTest, AShortcutWithoutCtrlAltOrSuperIsRefusedUnlessItsKeyMayStandAlone)
{
    manager().registerAll(*settings, record);
    struct Case {
        const char* name;
        HotKeyBinding binding;
        bool registered;
    } const cases[] = {
        {"bare A", {QKeyCombination(Qt::Key_A), {}}, false},
        {"Shift+A", {Qt::ShiftModifier | Qt::Key_A, {}}, false},
        {"Ctrl+A", {Qt::ControlModifier | Qt::Key_A, {}}, true},
        {"bare F5", {QKeyCombination(Qt::Key_F5), {}}, true},
        {"bare Print", {QKeyCombination(Qt::Key_Print), {}}, true},
        {"Shift+Print", {Qt::ShiftModifier | Qt::Key_Print, {}}, true},
    };
    // Every row rebinds the same action, identifier 3, so each result replaces the last. Going
    // from "Shift+A" to "Ctrl+A" has to clear the recorded failure as well as register the keys.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager().updateBinding(GlobalHotKeyAction::captureWindow, c.binding), c.registered);
        EXPECT_EQ(manager().failedRegistrations().contains(GlobalHotKeyAction::captureWindow), !c.registered)
            << "the row shows it as not registered";
        EXPECT_EQ(manager().registeredIdentifiers().contains(3), c.registered);
    }
    // The later rows have replaced Ctrl+A by now, so no combination with the A key may be left,
    // with or without modifiers.
    for (const auto& combination : grabber->grabbed())
        EXPECT_NE(combination.key(), Qt::Key_A) << "the A key is never grabbed without Ctrl";
}

TEST_F(HotKeyManagerTest, WithoutAnXConnectionEveryActionWithAShortcutFails)
{
    // Offscreen, like a Wayland session: the session's backend has no X server to grab from.
    SessionPlatform platform = BackendLoader::load(SessionBackends::detect());
    // Confirms the premise of the test: the detected session offers no way to grab keys, so the
    // failures below come from that and not from a single refused combination.
    EXPECT_EQ(platform.backends.keys, KeyGrabKind::none);
    manager().replaceGrabber(platform.keys->client());
    manager().registerAll(*settings, record);
    HotKeyManager::ActionSet expected;
    for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases) {
        // This action has no default shortcut, so there is nothing to grab and nothing that can
        // fail. All the others must be listed.
        if (action != GlobalHotKeyAction::editFromClipboard) {
            expected.insert(action);
        }
    }
    EXPECT_EQ(manager().failedRegistrations(), expected);
    EXPECT_TRUE(manager().registeredIdentifiers().empty());
    // Escape needs a grab as well, so the request leaves it unregistered.
    manager().registerTemporaryEscape([] {});
    EXPECT_FALSE(manager().isTemporaryEscapeRegistered());
    // The client goes before the grabber it shares.
    manager().replaceGrabber(std::make_unique<NullKeyGrabber>());
}

TEST_F(HotKeyManagerTest, SettingsChangesReRegisterTheirAction)
{
    manager().registerAll(*settings, record);
    // The manager isn't called directly: the settings pass the change on. F6 may stand without
    // modifiers, and the action had no keys before, so identifier 7 is new.
    settings->setBinding(HotKeyBinding{QKeyCombination(Qt::Key_F6), {}}, GlobalHotKeyAction::editFromClipboard); // F6
    EXPECT_TRUE(grabber->grabbed().contains(QKeyCombination(Qt::Key_F6)));
    EXPECT_TRUE(manager().registeredIdentifiers().contains(7));

    // Removing the binding must also release the keys, or other programs would still be kept from
    // using them.
    settings->setBinding(std::nullopt, GlobalHotKeyAction::openEditor);
    EXPECT_FALSE(grabber->grabbed().contains(keyE));

    grabber->press(QKeyCombination(Qt::Key_F6));
    runLaterTurns();
    EXPECT_EQ(triggered, std::vector{GlobalHotKeyAction::editFromClipboard});
}

TEST_F(HotKeyManagerTest, ActionsSharingKeysGrabOnceAndTheFirstDeclaredWins)
{
    manager().registerAll(*settings, record);
    settings->setBinding(HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_2, {}},
                         GlobalHotKeyAction::openEditor); // quickCommentArea's keys
    // Identifier 5 counts as registered although identifier 1 already holds the same keys: sharing
    // a grab is not a failure.
    EXPECT_TRUE(manager().registeredIdentifiers().contains(5));
    EXPECT_TRUE(manager().failedRegistrations().empty());

    grabber->press(key2);
    runLaterTurns();
    EXPECT_EQ(triggered, std::vector{GlobalHotKeyAction::quickCommentArea});

    // The keys stay grabbed while one of the two still holds them.
    settings->setBinding(std::nullopt, GlobalHotKeyAction::quickCommentArea);
    // press() returns true only for grabbed keys, so this shows that unbinding the first action
    // didn't release the grab the second still needs. The press now goes to openEditor, and the
    // keys are let go once that is unbound too.
    ASSERT_TRUE(grabber->press(key2));
    runLaterTurns();
    EXPECT_EQ(triggered.back(), GlobalHotKeyAction::openEditor);
    settings->setBinding(std::nullopt, GlobalHotKeyAction::openEditor);
    EXPECT_FALSE(grabber->grabbed().contains(key2));
}

TEST_F(HotKeyManagerTest, LaterEscapeRegistrationReplacesTheEarlierOne)
{
    int firstCalls = 0;
    int secondCalls = 0;
    manager().registerTemporaryEscape([&] { ++firstCalls; });
    manager().registerTemporaryEscape([&] { ++secondCalls; });
    EXPECT_TRUE(grabber->grabbed().contains(keyEscape));
    // registerAll() isn't called in this test, so Escape is the only registration, and it appears
    // once despite the two requests.
    EXPECT_EQ(manager().registeredIdentifiers(), std::set<std::uint32_t>{HotKeyManager::escapeHotKeyIdentifier});

    grabber->press(keyEscape);
    runLaterTurns();
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1);

    // Recording a shortcut leaves Escape alone; removing it twice is harmless.
    manager().suspendActionsForRecording();
    EXPECT_TRUE(manager().isTemporaryEscapeRegistered());
    manager().unregisterTemporaryEscape();
    manager().unregisterTemporaryEscape();
    EXPECT_FALSE(grabber->grabbed().contains(keyEscape));
    // With Escape released, the press isn't taken at all and nothing is queued.
    EXPECT_FALSE(grabber->press(keyEscape));
}

TEST_F(HotKeyManagerTest, PressRacingAnUnregistrationIsDropped)
{
    int calls = 0;
    manager().registerTemporaryEscape([&] { ++calls; });
    // The press has already queued its call when Escape is unregistered. The registration must
    // therefore be checked again on delivery, or a removed handler would still run.
    grabber->press(keyEscape);
    manager().unregisterTemporaryEscape();
    runLaterTurns();
    EXPECT_EQ(calls, 0);
}

TEST_F(HotKeyManagerTest, HotKeyNumbersMapToActionsAndEscape)
{
    int escapes = 0;
    manager().registerAll(*settings, record);
    manager().registerTemporaryEscape([&] { ++escapes; });
    // Goes in by number, past the grabber, so 7 reaches its action although it has no keys by
    // default. The six numbers give two actions, in the order 7 then 8, and one Escape; the rest
    // are ignored without an error.
    for (const std::uint32_t identifier : {7u, 999u, 1000u, 0u, 9u, 8u}) {
        manager().handleHotKeyEvent(identifier);
    }
    runLaterTurns();
    EXPECT_EQ(triggered, (std::vector{GlobalHotKeyAction::editFromClipboard, GlobalHotKeyAction::captureScrolling}));
    EXPECT_EQ(escapes, 1);
}

// Presses that come before the handler of an earlier one ran (a desktop repeating a shortcut
// thousands of times while the program is busy) join that one call; later presses call again.
TEST_F(HotKeyManagerTest, PressesBeforeTheHandlerRanJoinItsCall)
{
    int escapes = 0;
    manager().registerAll(*settings, record);
    manager().registerTemporaryEscape([&] { ++escapes; });
    // The event loop doesn't turn inside this loop, so 10000 presses of each key wait together and
    // end in one call per key. Actions and Escape are joined separately, and neither swallows the
    // other.
    for (int i = 0; i < 10000; ++i) {
        grabber->press(key6);
        grabber->press(keyEscape);
    }
    runLaterTurns();
    EXPECT_EQ(triggered, std::vector{GlobalHotKeyAction::captureArea});
    EXPECT_EQ(escapes, 1);
    // Once the joined call has run, the next press must queue a new one; a pending mark left set
    // would silence the key for good.
    grabber->press(key6);
    runLaterTurns();
    EXPECT_EQ(triggered, (std::vector{GlobalHotKeyAction::captureArea, GlobalHotKeyAction::captureArea}));
}

TEST_F(HotKeyManagerTest, UnregisterAllThenReloadBringsTheKeysBackWithTheSameHandler)
{
    manager().registerAll(*settings, record);
    manager().registerTemporaryEscape([] {});
    // Drops the temporary Escape along with the actions, but keeps the action handler.
    manager().unregisterAll();
    EXPECT_TRUE(grabber->grabbed().empty());
    EXPECT_FALSE(grabber->press(key6));

    // Takes no handler and uses the one from registerAll(). Only the actions come back; Escape has
    // to be requested again by whoever needs it.
    manager().reloadAll(*settings);
    EXPECT_FALSE(manager().isTemporaryEscapeRegistered());
    grabber->press(key6);
    runLaterTurns();
    EXPECT_EQ(triggered, std::vector{GlobalHotKeyAction::captureArea});
}

TEST_F(HotKeyManagerTest, SuspendTwiceThenResumeOnceRegistersEverythingAgain)
{
    manager().registerAll(*settings, record);
    QSignalSpy recordingChanged(&manager(), &HotKeyManager::isRecordingShortcutChanged);
    manager().suspendActionsForRecording();
    // Suspending isn't counted: the second call changes nothing and emits no signal, so a single
    // resume is enough to end it.
    manager().suspendActionsForRecording();
    EXPECT_TRUE(manager().isRecordingShortcut());
    EXPECT_TRUE(manager().registeredIdentifiers().empty());
    EXPECT_EQ(recordingChanged.count(), 1);

    manager().resumeActionsAfterRecording(*settings);
    EXPECT_FALSE(manager().isRecordingShortcut());
    // Two signals in all, one for entering the recording state and one for leaving it.
    EXPECT_EQ(recordingChanged.count(), 2);
    EXPECT_EQ(manager().registeredIdentifiers(), (std::set<std::uint32_t>{1, 2, 3, 4, 5, 6, 8}));
}
