// The GlobalShortcuts adapter against a fake portal on a bus of the test's own.
#include "FakeShortcutsPortal.h"

#include "Actions/HotKeyRecordingAction.h"
#include "HotKeys/HotKeyManager.h"
#include "HotKeys/HotKeyRecorderButton.h"
#include "HotKeys/HotKeyRecorderRow.h"
#include "HotKeys/ShortcutCommandList.h"
#include "HotKeys/ShortcutGuide.h"
#include "Localization/LocalizationManager.h"
#include "Onboarding/OnboardingView.h"
#include "Onboarding/PresetCard.h"
#include "Onboarding/ShortcutsAndThemeStep.h"
#include "Platform/Null/NullKeyGrabber.h"
#include "Platform/Portal/PortalActivationRelay.h"
#include "Platform/Portal/PortalGlobalShortcuts.h"
#include "Platform/Portal/PortalNames.h"
#include "Platform/Portal/PortalShortcutNames.h"
#include "Preferences/AppSettings.h"
#include "Support/QtWarnings.h"
#include "Support/TestHotKeys.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <utility>
#include <vector>

namespace quillora::test {
using namespace std::chrono_literals;

namespace {

constexpr Qt::KeyboardModifiers shiftSuper = Qt::ShiftModifier | Qt::MetaModifier;
constexpr QKeyCombination key2 = shiftSuper | Qt::Key_2, key6 = shiftSuper | Qt::Key_6;
constexpr QKeyCombination keyPrint = QKeyCombination(Qt::Key_Print), keyEscape = QKeyCombination(Qt::Key_Escape);

// Turns the event loop until the condition holds, for ten seconds at most. A plain blocking wait
// would not do: the fake and the adapter's callbacks need the main thread's loop to make progress.
bool waitUntil(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// Gives each test a bus, a fake portal and a client connection of its own, and collects what the
// adapter reports. The bus is declared first and so destroyed last, after the portal has
// unregistered itself from it.
class PortalGlobalShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests need not
        // check for a bus again.
        ASSERT_TRUE(bus.isRunning()) << "no private dbus-daemon";
        // Portal and client get separate connections, so their messages really pass through the
        // daemon.
        portal = std::make_unique<FakeShortcutsPortal>(bus.connect(QStringLiteral("portal")));
        client = bus.connect(QStringLiteral("client"));
        ASSERT_TRUE(client.isConnected());
    }

    // Makes an adapter whose callbacks write into this fixture. It must not outlive the fixture; a
    // test that hands it to the shared hot-key manager therefore ends with releaseManager().
    std::unique_ptr<PortalGlobalShortcuts> shortcuts()
    {
        auto made = std::make_unique<PortalGlobalShortcuts>(client);
        made->setPressedCallback([this](QKeyCombination keys) { pressed.push_back(keys); });
        made->setRefusedCallback([this](QKeyCombination keys) { refused.push_back(keys); });
        made->setTriggersChangedCallback([this] { ++triggerChanges; });
        return made;
    }

    // Hands the hot-key manager a portal grabber on the private bus, as the program hands it the
    // session's, with the settings registering through it.
    PortalGlobalShortcuts* managerOnThePortal(AppSettings& settings)
    {
        auto owned = shortcuts();
        // Taken before ownership moves to the manager; the pointer is good until the next
        // replaceGrabber().
        PortalGlobalShortcuts* grabber = owned.get();
        test::hotKeys().replaceGrabber(std::move(owned));
        settings.setHotKeyRegistrar(&test::hotKeys());
        return grabber;
    }

    // The manager lets go of the portal before the bus goes.
    static void releaseManager(AppSettings& settings)
    {
        // The empty handler replaces the test's own, which may refer to its local variables.
        // Events already posted are then delivered while the settings and the bus still exist.
        test::hotKeys().replaceGrabber(std::make_unique<NullKeyGrabber>());
        test::hotKeys().registerAll(settings, {});
        QCoreApplication::sendPostedEvents();
    }

    PrivateBus bus;
    std::unique_ptr<FakeShortcutsPortal> portal;
    // QDBusConnection has no default constructor, so the member begins as an unconnected one and
    // SetUp() assigns the real connection.
    QDBusConnection client{QString()};
    std::vector<QKeyCombination> pressed;
    std::vector<QKeyCombination> refused;
    int triggerChanges = 0;
};

// Hears a marker signal on a thread of its own. The bus keeps one sender's messages in order, so
// once it has, every signal the portal sent before has been queued for the main thread, even
// while that thread is busy.
class MarkerWatcher final : public QObject {
    Q_OBJECT

public:
    // A promise can be fulfilled once; a second marker would throw, so one watcher serves one
    // marker.
    std::promise<void> seen;

public slots:
    void onMarker() { seen.set_value(); }
};

TEST(PortalShortcutNames, IdsRoundTripAndTriggersUseTheFreedesktopNotation)
{
    using namespace PortalShortcutNames;
    // The ids keep the numbers desktops have stored bindings under: evdev code and X modifier bits.
    struct Case {
        // The second number of an id is a sum of modifier bits: Shift 1, Ctrl 4, Alt 8, Super 64.
        // Shift+Super+2 is thus 3 and 1 + 64 = 65, and Ctrl+Alt+A is 30 and 4 + 8 = 12. A case
        // without a trigger still has an id: such keys can be bound, but no preferred trigger is
        // suggested for them.
        QKeyCombination keys;
        const char* id;
        std::optional<QString> trigger;
    } const cases[] = {
        {key2, "keys-3-65", QStringLiteral("SHIFT+LOGO+2")},
        {keyPrint, "keys-99-0", QStringLiteral("Print")},
        {Qt::ControlModifier | Qt::AltModifier | Qt::Key_A, "keys-30-12", QStringLiteral("CTRL+ALT+a")},
        {Qt::ShiftModifier | Qt::Key_F5, "keys-63-1", QStringLiteral("SHIFT+F5")},
        {Qt::AltModifier | Qt::Key_F12, "keys-88-8", QStringLiteral("ALT+F12")},
        {Qt::MetaModifier | Qt::Key_Minus, "keys-12-64", QStringLiteral("LOGO+minus")},
        {Qt::ControlModifier | Qt::Key_Return, "keys-28-4", QStringLiteral("CTRL+Return")},
        {QKeyCombination(Qt::Key_Enter), "keys-96-0", std::nullopt},
        {Qt::ControlModifier | Qt::Key_Super_L, "keys-125-4", std::nullopt},
    };
    // Each case is checked in both directions, since an activation brings back just the id and the
    // keys have to be recovered from it.
    for (const Case& c : cases) {
        EXPECT_EQ(shortcutId(c.keys), QString::fromLatin1(c.id));
        EXPECT_EQ(keysOfId(QString::fromLatin1(c.id)), c.keys) << c.id;
        EXPECT_EQ(preferredTrigger(c.keys), c.trigger) << c.id;
    }
    EXPECT_EQ(shortcutId(QKeyCombination(Qt::Key_Launch0)), std::nullopt) << "a key the program does not know";
    // Text that merely resembles an id has to be refused, not read loosely: a missing or extra
    // number, a doubled dash, another letter case, a trailing blank, no numbers, an unknown key
    // code.
    for (const char* foreign :
         {"keys-3", "keys-3-65-1", "keys--3-65", "Keys-3-65", "keys-3-65 ", "capture", "keys-999-4"})
        EXPECT_FALSE(keysOfId(QString::fromLatin1(foreign))) << foreign;
}

TEST_F(PortalGlobalShortcutsTest, OneSessionBindsEveryShortcutAndReportsTheTriggersTheDesktopAssigned)
{
    auto grabber = shortcuts();
    // A true result means the adapter took the keys, not that the desktop bound them; isBound()
    // tells that later. The two grabs end up in one session, as the list of calls below shows.
    EXPECT_TRUE(grabber->grab(key2));
    EXPECT_TRUE(grabber->grab(key6));
    EXPECT_FALSE(grabber->grab(keyEscape)) << "plain Escape stays with the focused window";
    // Early enough for this binding, because the fake looks up triggers when it handles
    // BindShortcuts. The id is that of key6: code 7, and 65 for Shift+Super.
    portal->triggers.insert(QStringLiteral("keys-7-65"), QStringLiteral("Ctrl+Alt+6"));
    ASSERT_TRUE(waitUntil([&] { return grabber->isBound(); }));

    EXPECT_EQ(portal->calls, (QStringList{"CreateSession", "BindShortcuts"}));
    EXPECT_EQ(portal->createdIds, (QStringList{"keys-3-65", "keys-7-65"})) << "passed at creation too";
    EXPECT_EQ(portal->boundIds, (QStringList{"keys-3-65", "keys-7-65"}));
    EXPECT_EQ(portal->preferredTriggers, (QStringList{"SHIFT+LOGO+2", "SHIFT+LOGO+6"}));
    // key2 has no entry in triggers, so the fake puts "Meta+" before the preferred trigger; key6
    // has one and gets it unchanged.
    EXPECT_EQ(grabber->assignedTrigger(key2), QStringLiteral("Meta+SHIFT+LOGO+2"));
    EXPECT_EQ(grabber->assignedTrigger(key6), QStringLiteral("Ctrl+Alt+6"));
    EXPECT_GE(triggerChanges, 1);
    EXPECT_TRUE(refused.empty());

    // The user gives the shortcut another trigger in the desktop's settings.
    const int before = triggerChanges;
    portal->changeTrigger(QStringLiteral("keys-3-65"), QStringLiteral("Ctrl+F9"));
    // The signal names one shortcut and its new trigger; the count taken beforehand shows that the
    // change was also reported through the callback.
    ASSERT_TRUE(waitUntil([&] { return grabber->assignedTrigger(key2) == QStringLiteral("Ctrl+F9"); }));
    EXPECT_GT(triggerChanges, before);

    // Activations of our session arrive as the keys they were bound for, each time once heard;
    // others do not.
    portal->activate(portal->session, QStringLiteral("keys-7-65"));
    // The first press has to be heard before the same shortcut is sent again, since activations of
    // one shortcut that pile up are merged into one call.
    ASSERT_TRUE(waitUntil([&] { return pressed.size() >= 1; }));
    // Three activations that must be dropped: another session, an id that was not bound, and a
    // text that is no id. The good one comes last. Signals of one sender keep their order, so once
    // its press is seen the others have had their turn.
    portal->activate(portal->session + QStringLiteral("x"), QStringLiteral("keys-3-65"));
    portal->activate(portal->session, QStringLiteral("keys-8-65"));
    portal->activate(portal->session, QStringLiteral("other"));
    portal->activate(portal->session, QStringLiteral("keys-7-65"));
    ASSERT_TRUE(waitUntil([&] { return pressed.size() >= 2; }));
    // Leaves time for a surplus press to show up before the list is compared.
    QTest::qWait(100);
    EXPECT_EQ(pressed, (std::vector<QKeyCombination>{key6, key6}));

    // A changed set needs a session of its own: the old one is closed, the new one holds all.
    const QString first = portal->session;
    EXPECT_TRUE(grabber->grab(keyPrint));
    grabber->ungrab(key6);
    // isBound() alone could still speak of the old session. Two earlier calls plus Close,
    // CreateSession and BindShortcuts make five, so both changes went into a single new session.
    ASSERT_TRUE(waitUntil([&] { return portal->calls.size() == 5 && grabber->isBound(); }));
    EXPECT_EQ(portal->calls.mid(2), (QStringList{"Close", "CreateSession", "BindShortcuts"}));
    EXPECT_EQ(portal->boundIds, (QStringList{"keys-3-65", "keys-99-0"}));
    EXPECT_NE(portal->session, first);
    // The old session's activation is sent first, so it would have been heard by the time the new
    // one's press arrives. Two presses so far and one more make three.
    portal->activate(first, QStringLiteral("keys-3-65"));
    portal->activate(portal->session, QStringLiteral("keys-99-0"));
    ASSERT_TRUE(waitUntil([&] { return pressed.size() >= 3; }));
    QTest::qWait(100);
    EXPECT_EQ(pressed.back(), keyPrint);
    EXPECT_EQ(pressed.size(), 3u) << "the closed session's activation is ignored";
}

TEST_F(PortalGlobalShortcutsTest, ARefusedBindingMarksItsActionsAndOneTheDesktopLeftOutMarksItAlone)
{
    QTemporaryDir dir;
    AppSettings settings(dir.filePath(QStringLiteral("Quillora.conf")));
    HotKeyManager& manager = test::hotKeys();
    PortalGlobalShortcuts* grabber = managerOnThePortal(settings);
    std::vector<GlobalHotKeyAction> triggered;

    // The desktop binds all but the full-screen shortcut.
    portal->unbound = QStringList{QStringLiteral("capture-fullscreen")};
    manager.registerAll(settings, [&triggered](GlobalHotKeyAction action) { triggered.push_back(action); });
    ASSERT_TRUE(waitUntil([&] { return grabber->isBound(); }));
    // All seven ids are here although one stays unbound: the fake lists what was asked, and leaves
    // the shortcut out of its answer alone.
    EXPECT_EQ(portal->boundIds.size(), 7);
    EXPECT_EQ(manager.failedRegistrations(), HotKeyManager::ActionSet{GlobalHotKeyAction::captureFullscreen});
    EXPECT_EQ(manager.assignedTrigger(GlobalHotKeyAction::captureArea), QStringLiteral("Meta+SHIFT+LOGO+6"));
    EXPECT_EQ(manager.assignedTrigger(GlobalHotKeyAction::captureFullscreen), std::nullopt);

    // An activation reaches the handler the X11 grabber's press would.
    portal->activate(portal->session, QStringLiteral("capture-area"));
    // The press travels from the signal through the adapter and the manager to the handler given
    // to registerAll().
    ASSERT_TRUE(waitUntil([&] { return !triggered.empty(); }));
    EXPECT_EQ(triggered, std::vector{GlobalHotKeyAction::captureArea});

    // The user cancels the desktop's dialog for the next set: every shortcut is refused.
    portal->bindResponse = 1;
    // Without this, a missing full-screen shortcut could be put down to the earlier setting; now
    // the refusal alone accounts for the seven failures.
    portal->unbound.clear();
    manager.reloadAll(settings);
    ASSERT_TRUE(waitUntil([&] { return manager.failedRegistrations().size() == 7; }));
    // The reload also closes the former session, but that Close comes before the new
    // CreateSession. Close as the last call can therefore mean just the refused session. It may
    // reach the fake after the failures are reported, hence the second wait.
    EXPECT_TRUE(waitUntil([&] { return portal->calls.back() == QStringLiteral("Close"); }))
        << "the unbound session is not kept";
    EXPECT_FALSE(grabber->isBound());
    EXPECT_EQ(manager.assignedTrigger(GlobalHotKeyAction::captureArea), std::nullopt);

    releaseManager(settings);
}

// The desktop fires a shortcut 10,000 times while the program is busy with a capture (its main
// thread does not turn meanwhile): once it turns again, one call per shortcut waits there, so one
// capture is asked for, not one queued per activation.
TEST_F(PortalGlobalShortcutsTest, TenThousandActivationsDuringACaptureLeaveOneCallToRun)
{
    std::vector<QString> calls;
    // The relay hears signals on a thread of its own and runs the callback on the thread of this
    // object, here the main one.
    QObject mainThread;
    PortalActivationRelay relay(client, &mainThread,
                                [&calls](const QString& session, const QString& id) { calls.push_back(session + id); });
    relay.start();
    QThread watching;
    MarkerWatcher marker;
    // Moved before the connection is made, so the slot runs on the watching thread and does not
    // need the main thread's loop, which stands still during the burst.
    marker.moveToThread(&watching);
    watching.start();
    constexpr char markerInterface[] = "org.quillora.Test";
    ASSERT_TRUE(client.connect(QString(), QString::fromLatin1(Portal::path), QString::fromLatin1(markerInterface),
                               QStringLiteral("Marker"), &marker, SLOT(onMarker())));
    // Wait until the subscriptions are in place at the bus.
    portal->activate(QStringLiteral("/s"), QStringLiteral("first"));
    // Also empties the relay: "first" has been run, so nothing waits when the burst begins. From
    // here to the qWait() below the main thread must not turn its loop, or calls would run in
    // between and the count would differ.
    ASSERT_TRUE(waitUntil([&] { return calls.size() == 1; }));

    // Sends 10,000 activations of one shortcut and ten of another, at i = 0, 1000 and so on up to
    // 9000. The full-screen one goes first, which sets the order expected below.
    for (int i = 0; i < 10000; ++i) {
        portal->activate(QStringLiteral("/s"), QStringLiteral("capture-fullscreen"));
        if (i % 1000 == 0)
            portal->activate(QStringLiteral("/s"), QStringLiteral("capture-area"));
    }
    // Asking for an existing name returns the connection the fake itself uses. The marker thus has
    // the same sender as the activations and cannot overtake them; a connection under another name
    // would lose that order.
    QDBusConnection::connectToBus(bus.address(), QStringLiteral("portal"))
        .send(QDBusMessage::createSignal(QString::fromLatin1(Portal::path), QString::fromLatin1(markerInterface),
                                         QStringLiteral("Marker")));
    // The capture under way: the main thread waits until all were handed to the relay, and the
    // relay has taken them.
    EXPECT_EQ(marker.seen.get_future().wait_for(30s), std::future_status::ready);
    // An empty call queued behind the activations on the relay's thread: when it returns, they
    // have been taken. It blocks the caller, so it would deadlock if the relay lived on the main
    // thread.
    QMetaObject::invokeMethod(
        &relay, [] {}, Qt::BlockingQueuedConnection);
    // The thread has to be finished before it goes out of scope, as destroying a running QThread
    // ends the program.
    watching.quit();
    watching.wait();

    // The main thread's first turn since the burst, in which the waiting calls run.
    QTest::qWait(50);
    // One call from the warm-up, then one for the 10,000 and one for the ten.
    EXPECT_EQ(calls, (std::vector<QString>{"/sfirst", "/scapture-fullscreen", "/scapture-area"}));
    // A later activation is heard again.
    portal->activate(QStringLiteral("/s"), QStringLiteral("capture-fullscreen"));
    // Merging lasts just until the waiting call has run. The same shortcut then makes a new one:
    // three and one are four.
    EXPECT_TRUE(waitUntil([&] { return calls.size() == 4; }));
    client.disconnect(QString(), QString::fromLatin1(Portal::path), QString::fromLatin1(markerInterface),
                      QStringLiteral("Marker"), &marker, SLOT(onMarker()));
}

TEST_F(PortalGlobalShortcutsTest, TheDesktopListsEachShortcutByItsActionNotItsKeys)
{
    // Names are compared as text below, so the language is fixed here and given back to the
    // system's at the end.
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    QTemporaryDir dir;
    AppSettings settings(dir.filePath(QStringLiteral("Quillora.conf")));
    HotKeyManager& manager = test::hotKeys();
    PortalGlobalShortcuts* grabber = managerOnThePortal(settings);
    manager.registerAll(settings, {});
    ASSERT_TRUE(waitUntil([&] { return grabber->isBound(); }));
    const QStringList ids{"quick-comment-area", "capture-area",     "capture-window", "capture-fullscreen",
                          "capture-scrolling",  "repeat-last-area", "open-editor"};
    // Compared as sorted copies, because the order of binding does not matter here. boundIds
    // itself stays as it is: its indexes lead into descriptions and preferredTriggers.
    QStringList sorted = portal->boundIds;
    sorted.sort();
    QStringList expected = ids;
    expected.sort();
    EXPECT_EQ(sorted, expected);
    const int area = int(portal->boundIds.indexOf(QStringLiteral("capture-area")));
    // indexOf() gives -1 for a missing id, which must not reach the at() calls.
    ASSERT_GE(area, 0);
    EXPECT_EQ(portal->descriptions.at(area), QStringLiteral("Capture area")) << "the action's own name";
    EXPECT_EQ(portal->preferredTriggers.at(area), QStringLiteral("SHIFT+LOGO+6"));
    // LOGO is the notation for the Super key in triggers, so finding it would mean that keys had
    // slipped into a name.
    for (const QString& description : portal->descriptions)
        EXPECT_FALSE(description.contains(QStringLiteral("LOGO"))) << description.toStdString();

    // New keys for the action: the same entry, asked for the new keys.
    settings.setBinding(HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_F5, {}},
                        GlobalHotKeyAction::captureArea);
    // No registerAll() is needed: the settings pass the new binding to the manager set as their
    // registrar, and a new BindShortcuts follows.
    ASSERT_TRUE(waitUntil([&] { return portal->preferredTriggers.contains(QStringLiteral("SHIFT+LOGO+F5")); }));
    EXPECT_TRUE(portal->boundIds.contains(QStringLiteral("capture-area")));
    // keys-63-65 is the id Shift+Super+F5 would have if it were made from the keys: 63 for F5 and
    // 1 + 64 for the modifiers. A new id would look to the desktop like a different shortcut.
    EXPECT_FALSE(portal->boundIds.contains(QStringLiteral("keys-63-65")));

    releaseManager(settings);
    LocalizationManager::shared().setPreference(AppLanguagePreference::system());
}

TEST_F(PortalGlobalShortcutsTest, TheDesktopsSettingsReadPlainNames)
{
    // KDE shows a description as an action's text and drops every "&" as a mnemonic mark (a
    // doubled one too): "Open editor & capture tray" read "Open editor  capture tray" there. It
    // names our group by the session's token, which once read "quillora_shortcuts".
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    QTemporaryDir dir;
    AppSettings settings(dir.filePath(QStringLiteral("Quillora.conf")));
    HotKeyManager& manager = test::hotKeys();
    const struct {
        PortalGlobalShortcuts::Descriptions descriptions;
        QString openEditor;
    } rows[] = {
        {PortalGlobalShortcuts::Descriptions::plain, QStringLiteral("Open editor & capture tray")},
        {PortalGlobalShortcuts::Descriptions::mnemonics, QStringLiteral("Open editor \uFF06 capture tray")},
    };
    // Both ways of writing names run against the same portal; each round puts in a fresh adapter,
    // whose isBound() starts out false and so cannot be answered by the round before.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.openEditor.toStdString());
        auto owned = std::make_unique<PortalGlobalShortcuts>(client, row.descriptions);
        PortalGlobalShortcuts* grabber = owned.get();
        manager.replaceGrabber(std::move(owned));
        settings.setHotKeyRegistrar(&manager);
        manager.registerAll(settings, {});
        ASSERT_TRUE(waitUntil([&] { return grabber->isBound(); }));
        const int open = int(portal->boundIds.indexOf(QStringLiteral("open-editor")));
        ASSERT_GE(open, 0);
        // For a desktop that drops "&", the full-width ampersand U+FF06 is used in its place: it
        // looks much the same but is no mnemonic mark.
        EXPECT_EQ(portal->descriptions.at(open), row.openEditor);
        EXPECT_EQ(portal->descriptions.at(portal->boundIds.indexOf(QStringLiteral("capture-area"))),
                  QStringLiteral("Capture area"));
        // The last part of the handle is the adapter's token followed by the fake's counter, so
        // its beginning shows the name the token gives the group.
        EXPECT_TRUE(portal->session.section(QLatin1Char('/'), -1).startsWith(QStringLiteral("Quillora_")))
            << portal->session.toStdString();
    }
    releaseManager(settings);
    LocalizationManager::shared().setPreference(AppLanguagePreference::system());
}

TEST_F(PortalGlobalShortcutsTest, APortalThatMerelyExistsBindsNothingAndTheGuideListsTheCommands)
{
    QTemporaryDir dir;
    AppSettings settings(dir.filePath(QStringLiteral("Quillora.conf")));
    HotKeyManager& manager = test::hotKeys();
    const struct {
        const char* what;
        QString createError;
        unsigned bindResponse;
        bool bound;
    } rows[] = {
        {"a frontend without a backend for this desktop", QStringLiteral("no backend"), 0, false},
        {"a desktop that cancels the binding", QString(), 1, false},
        {"a desktop that fails the binding", QString(), 2, false},
        {"a desktop that binds", QString(), 0, true},
    };
    // Each row brings its own adapter and empties the call list. The previous session's Close may
    // still come in afterwards, so the wait looks for a call in the list and does not compare the
    // whole list.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        portal->createError = row.createError;
        portal->bindResponse = row.bindResponse;
        portal->calls.clear();
        PortalGlobalShortcuts* grabber = managerOnThePortal(settings);
        EXPECT_FALSE(manager.desktopBindsShortcuts()) << "nothing is bound before the desktop says so";
        // Lives to the end of the round, because the warning comes while the loop waits, not when
        // registerAll() returns. Rows without an error set up no expectation.
        std::optional<ExpectQtWarning> refusal;
        if (!row.createError.isEmpty())
            refusal.emplace(QStringLiteral("refused CreateSession"));
        manager.registerAll(settings, {});
        // A refused CreateSession ends the conversation, so BindShortcuts is not reached in that
        // row.
        const QString last =
            row.createError.isEmpty() ? QStringLiteral("BindShortcuts") : QStringLiteral("CreateSession");
        // The call shows that the fake was asked, the second part that its answer came back:
        // either bound, or all seven actions marked as failed.
        ASSERT_TRUE(waitUntil([&] {
            return portal->calls.contains(last)
                   && (row.bound ? grabber->isBound() : manager.failedRegistrations().size() == 7);
        }));
        EXPECT_EQ(manager.desktopBindsShortcuts(), row.bound);

        // Filled by hand, with a search that finds no program, so the guide does not depend on the
        // machine running the test. Just portalShortcuts differs between the rows.
        ShortcutSession session;
        session.qtWayland = true;
        session.portalShortcuts = manager.desktopBindsShortcuts();
        session.runningProgram = QStringLiteral("/usr/bin/quillora");
        session.programOnPath = QStringLiteral("/usr/bin/quillora");
        session.findExecutable = [](const QString&) { return QString(); };
        const ShortcutGuide guide = ShortcutGuide::choose(session);
        EXPECT_EQ(guide.showsCommands(), !row.bound);
        if (!row.bound) {
            ASSERT_FALSE(guide.commands.empty());
            EXPECT_EQ(guide.commands.front().command, QStringLiteral("quillora --action quick-comment"));
        }
    }
    releaseManager(settings);
}

TEST_F(PortalGlobalShortcutsTest, TheFirstRunGuideFollowsABindingThatAnswersAfterItsWindowWasBuilt)
{
    // KDE answers CreateSession and BindShortcuts within milliseconds of the start, which can be
    // after the first-run window read its guide: the step must not keep "bind these commands".
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    QTemporaryDir dir;
    AppSettings settings(dir.filePath(QStringLiteral("Quillora.conf")));
    HotKeyManager& manager = test::hotKeys();
    PortalGlobalShortcuts* grabber = managerOnThePortal(settings);
    // The fake still returns the request at once but keeps the Response, which leaves the adapter
    // between asked and bound for as long as the test needs.
    portal->holdBinding = true;
    manager.registerAll(settings, {});
    // The held answer is made while this call is handled, so after the wait answerHeldBinding()
    // has something to send.
    ASSERT_TRUE(waitUntil([&] { return portal->calls.contains(QStringLiteral("BindShortcuts")); }));
    // A function and not a finished guide: each call asks the manager anew, so the view can read a
    // different answer once the keys are bound.
    const auto readGuide = [&manager] {
        ShortcutSession session;
        session.qtWayland = true;
        session.portalShortcuts = manager.desktopBindsShortcuts();
        session.runningProgram = QStringLiteral("/usr/bin/quillora");
        session.programOnPath = QStringLiteral("/usr/bin/quillora");
        session.findExecutable = [](const QString&) { return QString(); };
        return ShortcutGuide::choose(session);
    };
    OnboardingServices services;
    services.shortcutGuide = readGuide;
    services.copyText = [](const QString&) { return true; };
    OnboardingView view(settings, manager, services, {}, {});
    view.show();
    view.next();
    ShortcutsAndThemeStep* step = view.shortcutsStep();
    // Fatal, because the next line uses the pointer.
    ASSERT_NE(step->commandList(), nullptr) << "nothing is bound yet";
    EXPECT_TRUE(step->commandList()->isVisible());
    EXPECT_FALSE(step->defaultPresetCard()->isVisible());

    ASSERT_TRUE(portal->answerHeldBinding());
    ASSERT_TRUE(waitUntil([&] { return grabber->isBound(); }));
    EXPECT_TRUE(manager.desktopBindsShortcuts());
    // Fetched again, since the list seen earlier is gone after the change. There is no further
    // wait: the step has to have switched by the time the adapter is seen as bound.
    EXPECT_EQ(step->commandList(), nullptr) << "the desktop binds the keys now";
    EXPECT_TRUE(step->defaultPresetCard()->isVisible());
    EXPECT_TRUE(step->systemPresetCard()->isVisible());
    // The bound keys, as the desktop assigned them, are what the step names.
    EXPECT_EQ(manager.assignedTrigger(GlobalHotKeyAction::captureArea), QStringLiteral("Meta+SHIFT+LOGO+6"));
    portal->holdBinding = false;
    releaseManager(settings);
    LocalizationManager::shared().setPreference(AppLanguagePreference::system());
}

TEST_F(PortalGlobalShortcutsTest, ARecordedShortcutGoesToThePortalAndTheRowShowsItsAnswer)
{
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    QTemporaryDir dir;
    AppSettings settings(dir.filePath(QStringLiteral("Quillora.conf")));
    HotKeyManager& manager = test::hotKeys();
    PortalGlobalShortcuts* grabber = managerOnThePortal(settings);
    manager.registerAll(settings, {});
    ASSERT_TRUE(waitUntil([&] { return grabber->isBound(); }));

    HotKeyRecordingAction recording;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* area = new HotKeyRecorderRow(GlobalHotKeyAction::captureArea, settings, manager, recording, &window);
    // A neighbour of the row that receives the key press, to show that recording takes keys from
    // elsewhere in the window.
    auto* focus = new QLineEdit(&window);
    layout->addWidget(area);
    layout->addWidget(focus);
    window.show();
    // Before any recording the button already shows the desktop's trigger, not the keys from the
    // settings.
    EXPECT_EQ(area->recorderButton()->look().text, QStringLiteral("Meta+SHIFT+LOGO+6"));

    // Shift+Super+F5 pressed in the row; the desktop binds it under a trigger of its own choice.
    portal->triggers.insert(QStringLiteral("capture-area"), QStringLiteral("Ctrl+Alt+F5"));
    const auto pressF5 = [&] {
        // The X key code, which is the evdev code plus 8: 63 + 8 = 71 for F5.
        constexpr std::uint32_t f5ScanCode = 71;
        QKeyEvent event(QEvent::KeyPress, Qt::Key_F5, Qt::ShiftModifier | Qt::MetaModifier, f5ScanCode, 0, 0);
        // Sent straight to the line edit, so the test does not depend on which window has the
        // focus.
        QApplication::sendEvent(focus, &event);
    };
    area->recorderButton()->click();
    pressF5();
    // The keys are stored at once, without waiting for the desktop; the button follows when its
    // answer arrives.
    EXPECT_EQ(settings.binding(GlobalHotKeyAction::captureArea),
              (HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_F5, {}}));
    ASSERT_TRUE(waitUntil([&] { return area->recorderButton()->look().text == QStringLiteral("Ctrl+Alt+F5"); }))
        << area->recorderButton()->look().text.toStdString();
    EXPECT_TRUE(portal->boundIds.contains(QStringLiteral("capture-area"))) << "the entry keeps its id";
    // The fake refills this list on each BindShortcuts, so it holds the last request alone.
    EXPECT_FALSE(portal->preferredTriggers.contains(QStringLiteral("SHIFT+LOGO+6"))) << "the old keys are given up";
    EXPECT_TRUE(portal->preferredTriggers.contains(QStringLiteral("SHIFT+LOGO+F5")));
    EXPECT_EQ(area->warningText(), QString());

    // The user cancels the desktop's dialog for the next recording: the row says it is not bound.
    portal->bindResponse = 1;
    // The same keys are recorded again, and the desktop is asked again even so; this time it
    // answers with 1.
    area->recorderButton()->click();
    pressF5();
    ASSERT_TRUE(waitUntil([&] { return !area->warningText().isEmpty(); }));
    EXPECT_EQ(area->warningText(), QStringLiteral("Shortcut is used by the desktop or another app"));
    // With no trigger assigned, the button falls back to the recorded keys from the settings, in
    // the program's own spelling.
    EXPECT_EQ(area->recorderButton()->look().text, QStringLiteral("Shift+Super+F5"));

    releaseManager(settings);
    LocalizationManager::shared().setPreference(AppLanguagePreference::system());
}

} // namespace
} // namespace quillora::test

#include "PortalGlobalShortcutsTests.moc"
