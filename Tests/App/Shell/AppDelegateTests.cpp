/*
 * Drives an AppDelegate through fakes that write each request as one line of text into a shared
 * log, so a test can check both what was asked and in which order. Settings and library are real
 * but live in a temporary folder, and time moves only when a test advances the manual scheduler. A
 * typical test launches as a login start, which opens no window, empties the log with takeCalls(),
 * triggers something and compares the new lines. Tests that need other components build a second
 * delegate with a log of its own.
 */
#include "ShellFakes.h"

#include "Capture/Panels/FloatingToastController.h"
#include "Localization/LocalizationManager.h"
#include "Preferences/AppSettings.h"
#include "Shell/AppDelegate.h"
#include "Storage/CaptureLibraryStore.h"
#include "Storage/LibraryNotice.h"
#include "Support/FakeClipboard.h"
#include "Support/ManualScheduler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace quillora {
namespace {

class AppDelegateTest : public ::testing::Test {
protected:
    // Members are built in the order of their declaration, not of this list: the folder before the
    // files in it, the log before the fakes that write to it, the delegate last.
    AppDelegateTest()
        : settings(folder.filePath(QStringLiteral("Quillora.conf")))
        , library(folder.filePath(QStringLiteral("Library")))
        , editor(log)
        , capture(log)
        , card(log)
        , toast(log)
        , onboarding(log, QStringLiteral("onboarding"))
        , settingsWindow(log, QStringLiteral("settings"))
        , app(log)
        , delegate(AppComponents{settings, library, clipboard, scheduler, app, editor, capture, card, toast, onboarding,
                                 settingsWindow, [this] { return permission; }, [this] { return recording; }})
    {
        // The expected toasts are written out in English, so the language of the machine must not
        // decide them.
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    }

    // Empties the log as it reads it, so the next comparison sees just what happened since.
    // Skipping a call leaves old lines in front of the new ones.
    QStringList takeCalls()
    {
        QStringList calls = log.calls;
        log.calls.clear();
        return calls;
    }

    QTemporaryDir folder;
    AppSettings settings;
    CaptureLibraryStore library;
    test::FakeClipboard clipboard;
    test::ManualScheduler scheduler;
    test::CallLog log;
    test::FakeEditor editor;
    test::FakeCapture capture;
    test::FakeQuickOverlay card;
    test::FakeFloatingToast toast;
    test::FakeWindow onboarding;
    test::FakeWindow settingsWindow;
    test::FakeApplication app;
    // The delegate gets lambdas that read these two flags when asked, so a test can change them
    // after the delegate is built.
    bool permission = true;
    bool recording = false;
    // Declared last so that it is destroyed first, while the components it was given still exist.
    AppDelegate delegate;
};

TEST_F(AppDelegateTest, LaunchPaths)
{
    // A login start stays quiet whether or not onboarding is done. A start by the user shows
    // onboarding or an empty editor, and the policy turns regular after the window is asked for.
    struct Case {
        const char* name;
        bool login;
        bool completed;
        QStringList expected;
    } const cases[] = {
        {"first launch", false, false, {"app.accessory", "onboarding.show", "app.regular"}},
        {"after onboarding", false, true, {"app.accessory", "editor.open - 0", "app.regular"}},
        {"login launch", true, true, {"app.accessory"}},
        {"login launch before onboarding", true, false, {"app.accessory"}},
    };
    for (const Case& c : cases) {
        // A log and fakes for this case alone: a window left open by an earlier case would change
        // what the next launch has to do.
        test::CallLog caseLog;
        test::FakeEditor caseEditor(caseLog);
        test::FakeWindow caseOnboarding(caseLog, QStringLiteral("onboarding"));
        test::FakeApplication caseApp(caseLog);
        settings.setHasCompletedOnboarding(c.completed);
        AppDelegate d(AppComponents{settings, library, clipboard, scheduler, caseApp, caseEditor, capture, card, toast,
                                    caseOnboarding, settingsWindow, [] { return true; }, [] { return false; }});
        d.launch(c.login);
        EXPECT_EQ(caseLog.calls, c.expected) << c.name;
    }
}

TEST_F(AppDelegateTest, ACaptureFromTheEditorHidesItAndStartsAfterTheSettleDelay)
{
    // Launching as a login start opens nothing, so the editor's state below is entirely the test's
    // choice.
    delegate.launch(true);
    editor.exists = editor.visible = true;
    takeCalls();

    delegate.startCapture(CaptureWorkflowMode::standardArea(), true);
    EXPECT_EQ(takeCalls(), QStringList{"editor.hide"});
    // The delay is 120 ms: at 119 nothing may have started, and one more millisecond starts the
    // capture. Starting sooner could catch the editor still on the screen.
    scheduler.advance(119ms);
    EXPECT_TRUE(log.calls.isEmpty());
    scheduler.advance(1ms);
    EXPECT_EQ(takeCalls(), QStringList{"capture.start 3 0"});

    // A hot key while the editor is open but another program is in front starts at once.
    editor.hidden = false;
    // The editor is visible but not active here, and no time is advanced before the start is
    // expected.
    delegate.handleHotKey(GlobalHotKeyAction::captureArea);
    EXPECT_EQ(takeCalls(), QStringList{"capture.start 3 0"});
    // The same key with the editor active counts as coming from it.
    editor.active = true;
    delegate.handleHotKey(GlobalHotKeyAction::captureFullscreen);
    EXPECT_EQ(takeCalls(), QStringList{"editor.hide"});
    scheduler.advance(120ms);
    EXPECT_EQ(takeCalls(), QStringList{"capture.start 5 0"});
    // A flood of hot keys while the editor leaves the screen waits as one request, the newest,
    // instead of one timer each.
    editor.hidden = false;
    // The last round is i = 999, which is odd, so the newest request is the full screen one. It
    // logs as mode 5, where the area logs as 3.
    for (int i = 0; i < 1000; ++i)
        delegate.handleHotKey(i % 2 ? GlobalHotKeyAction::captureFullscreen : GlobalHotKeyAction::captureArea);
    EXPECT_EQ(takeCalls(), QStringList{"editor.hide"});
    scheduler.advance(120ms);
    // A single start proves that the 999 earlier requests were replaced and not queued.
    EXPECT_EQ(takeCalls(), QStringList{"capture.start 5 0"});
    // Without permission the editor is never hidden.
    permission = false;
    // A capture that cannot take place has no reason to clear the screen, so the request goes
    // straight on with no delay.
    delegate.startCapture(CaptureWorkflowMode::standardWindow(), true);
    EXPECT_EQ(takeCalls(), QStringList{"capture.start 4 0"});
}

TEST_F(AppDelegateTest, CoordinatorCallbacksAndTheQuickCard)
{
    delegate.launch(true);
    takeCalls();
    const CaptureItem item(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc(),
                           QStringLiteral("shot"), 10, 10, 1, false, 0, 0, 0, {}, {});
    // Both a cancelled capture and a finished one ask the editor to come back. The fake logs 0
    // when it was not hidden and 1 when it was.
    capture.onCancelled();
    capture.onShowQuickOverlay(item);
    EXPECT_EQ(takeCalls(), (QStringList{"editor.restore 0", "editor.restore 0", "card.show shot"}));
    // A capture that hid the editor brings it back once the card shows (it used to stay hidden).
    editor.hidden = true;
    capture.onShowQuickOverlay(item);
    EXPECT_EQ(takeCalls(), (QStringList{"editor.restore 1", "card.show shot"}));
    EXPECT_FALSE(editor.hidden);
    // The set is worked out at the time of asking: it is empty while neither window shows and
    // gains 77 as soon as the card has an id.
    EXPECT_TRUE(capture.excludedWindowIDs().empty());
    card.windowID = 77;
    EXPECT_EQ(capture.excludedWindowIDs(), std::set<std::uint32_t>{77});
    // An editor on the screen stays out of every picture, the active window or not (a hot key
    // pressed over another program, --action), and is hidden by the grab like the card.
    editor.exists = true;
    editor.visible = true;
    editor.active = false;
    // 41 is the id the fake editor reports. Being visible is enough for it to count, as active is
    // false here.
    EXPECT_EQ(capture.excludedWindowIDs(), (std::set<std::uint32_t>{41, 77}));
    editor.visible = false;

    editor.copySucceeds = false;
    card.onCopy();
    // A failed copy must be told, since the card gives the command and the editor does the work
    // out of sight.
    EXPECT_EQ(takeCalls(), (QStringList{"editor.copy", "toast Couldn’t copy the screenshot to the clipboard 2"}));
    editor.savedElsewhere =
        Wording(L10nKey::toastSavedInOtherFolder, {{QStringLiteral("folder"), QStringLiteral("~/Pictures/Screenshots")},
                                                   {QStringLiteral("file"), QStringLiteral("shot.png")}});
    card.onSave();
    EXPECT_EQ(takeCalls(), (QStringList{"editor.save", "toast Couldn’t create the save folder. Saved in "
                                                       "~/Pictures/Screenshots: shot.png 4"}));
    // The file was saved, though in another folder, so the toast informs and does not report an
    // error.
    EXPECT_EQ(toast.lastKind, ToastKind::information);
    editor.savedElsewhere.reset();
    card.onSave();
    EXPECT_EQ(takeCalls(), QStringList{"editor.save"}) << "a save where it belongs is silent";
    editor.saveSucceeds = false;
    card.onSave();
    EXPECT_EQ(takeCalls(), (QStringList{"editor.save", "toast Save failed 2"}));
    card.onEdit(true);
    // The editor is the first window to open here, which turns the policy regular. The next open
    // finds it regular already and logs no second change.
    EXPECT_EQ(takeCalls(), (QStringList{"editor.open shot 1", "app.regular"}));
    capture.onOpenEditor(item, false);
    EXPECT_EQ(takeCalls(), QStringList{"editor.open shot 0"});
    editor.onTriggerCapture(CaptureWorkflowMode::delayedArea(3));
    // The start itself is still waiting, because the scheduler is not advanced after this.
    EXPECT_EQ(takeCalls(), (QStringList{"editor.hide"}));
}

TEST_F(AppDelegateTest, TaskbarPresenceFollowsTheOpenWindows)
{
    delegate.launch(true);
    takeCalls();
    delegate.openSettings();
    EXPECT_EQ(app.policy, ActivationPolicy::regular);
    // Opened before the settings close, so that one window remains and the policy has a reason to
    // stay regular.
    editor.open(std::nullopt, false);
    settingsWindow.close();
    EXPECT_EQ(app.policy, ActivationPolicy::regular) << "the editor is still open";
    editor.onVisibility(false);
    EXPECT_EQ(app.policy, ActivationPolicy::accessory);
    // The count is taken after the last window has gone. Reporting the same hidden state again
    // must not activate the program.
    const int activations = app.activations;
    editor.onVisibility(false);
    EXPECT_EQ(app.activations, activations) << "no window: nothing to activate";
}

TEST_F(AppDelegateTest, SettingsOpenBesideOnboardingOnItsScreenAndHandBackOnClose)
{
    settings.setHasCompletedOnboarding(false);
    delegate.launch(false);
    // The screen starts at x = 1920, so a position worked out from the primary screen's origin
    // would land on the wrong monitor.
    onboarding.geometry = QRect(1950, 100, 800, 600);
    onboarding.screen = QRect(1920, 0, 1280, 1024);
    takeCalls();
    delegate.openSettings();
    // The settings land 44 right of and 28 below the onboarding window's corner: 1950 + 44 = 1994
    // and 100 + 28 = 128. The raise comes last so that they end up in front.
    EXPECT_EQ(takeCalls(), (QStringList{"settings.show", "settings.move 1994,128", "settings.raise"}));
    settingsWindow.close();
    EXPECT_EQ(takeCalls(), QStringList{"onboarding.raise"});
}

TEST_F(AppDelegateTest, EditFromClipboardNeedsAnImage)
{
    delegate.launch(true);
    takeCalls();
    delegate.handleHotKey(GlobalHotKeyAction::editFromClipboard);
    // Without an image the editor is not opened at all: the toast is the one line logged.
    EXPECT_EQ(takeCalls(), QStringList{"toast No image in clipboard 2"});
    ClipboardItem png;
    // Four bytes are no complete picture, yet they are enough here: opening the editor depends on
    // what the clipboard offers, and the import is left to the editor.
    png.add(QStringLiteral("image/png"), QByteArrayLiteral("\x89PNG"));
    clipboard.replaceFromOutside(png);
    delegate.editFromClipboard();
    EXPECT_EQ(takeCalls(), (QStringList{"editor.open - 0", "app.regular", "editor.importClipboard 1"}));
}

TEST_F(AppDelegateTest, ScaleKeysActOncePerPressAndPassWhileRecording)
{
    delegate.launch(true);
    takeCalls();
    const double before = settings.uiScale();
    // True means the key was used up. The interface grows and a single toast tells the new scale.
    EXPECT_TRUE(delegate.handleScaleKey({Qt::Key_Equal, Qt::Key_Equal, Qt::ControlModifier}));
    EXPECT_GT(settings.uiScale(), before);
    EXPECT_EQ(takeCalls().size(), 1) << "one toast";
    recording = true;
    const double recorded = settings.uiScale();
    // While a shortcut is being recorded the key must go on to the recorder, so false is returned
    // and the scale stays.
    EXPECT_FALSE(delegate.handleScaleKey({Qt::Key_Equal, Qt::Key_Equal, Qt::ControlModifier}));
    EXPECT_EQ(settings.uiScale(), recorded);
    recording = false;
    editor.exists = editor.active = true;
    // With Alt added, the same key zooms the picture in the active editor and leaves the interface
    // alone.
    EXPECT_TRUE(delegate.handleScaleKey({Qt::Key_Equal, Qt::Key_Equal, Qt::ControlModifier | Qt::AltModifier}));
    EXPECT_EQ(takeCalls(), QStringList{"editor.zoomIn"});
    // At the top of the range the toast still shows, in the editor while it is active.
    while (settings.zoomInUI()) {}
    // The loop above ends when zoomInUI() reports no further step. The key still counts as taken
    // then, and the user still gets an answer.
    EXPECT_TRUE(delegate.handleScaleKey({Qt::Key_Equal, Qt::Key_Equal, Qt::ControlModifier}));
    const QStringList calls = takeCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls.at(0).startsWith(QStringLiteral("editor.toast Interface: ")));
}

TEST_F(AppDelegateTest, MenuCommandsAndQuitFlushesFirst)
{
    delegate.launch(true);
    takeCalls();
    StatusMenuRow row;
    row.command = StatusMenuCommand::toggleCaptureCursor;
    const bool cursor = settings.captureCursor();
    delegate.handleMenuCommand(row);
    // Compared with the value read before, so the test does not depend on the setting's default.
    EXPECT_EQ(settings.captureCursor(), !cursor);
    row.command = StatusMenuCommand::selectTheme;
    row.value = QStringLiteral("blushLight");
    delegate.handleMenuCommand(row);
    EXPECT_EQ(settings.appTheme(), AppThemeMode::blushLight);
    row.value = QStringLiteral("neon");
    delegate.handleMenuCommand(row);
    EXPECT_EQ(settings.appTheme(), AppThemeMode::blushLight) << "unknown themes change nothing";
    row.command = StatusMenuCommand::captureDelayedWindow;
    // Zero seconds does not turn the row into the plain window capture, which logs as mode 4: it
    // keeps the delayed mode, logged as 1.
    row.seconds = 0;
    delegate.handleMenuCommand(row);
    EXPECT_EQ(takeCalls(), QStringList{"capture.start 1 1"});
    row.command = StatusMenuCommand::openImageFile;
    delegate.handleMenuCommand(row);
    // The editor must be open before its file dialog is asked for, so the order of the lines
    // matters.
    EXPECT_EQ(takeCalls(), (QStringList{"editor.open - 0", "app.regular", "editor.openFileDialog"}));

    row.command = StatusMenuCommand::quitApp;
    delegate.handleMenuCommand(row);
    // A second quit, after the one from the menu, adds nothing: the log holds one flush and one
    // quit, with the flush first so that pending edits are written before the program ends.
    delegate.quit();
    EXPECT_EQ(takeCalls(), (QStringList{"editor.flush", "app.quit"}));
}

TEST_F(AppDelegateTest, SecondLaunchRequestsAndAFailedDemo)
{
    delegate.launch(true);
    takeCalls();
    // Both paths go to the editor in one import, in the order given, once the editor has been
    // opened.
    delegate.handleInstanceRequest({InstanceRequest::Kind::open, {QStringLiteral("/a.png"), QStringLiteral("/b.png")}});
    EXPECT_EQ(takeCalls(), (QStringList{"editor.open - 0", "app.regular", "editor.import /a.png,/b.png 0"}));
    // A request with default values is a plain second launch: it brings up what a first launch
    // would, here onboarding.
    delegate.handleInstanceRequest({});
    EXPECT_EQ(takeCalls(), QStringList{"onboarding.show"}) << "onboarding not completed yet";
    // An action from the command line starts what its shortcut starts, onboarding or not.
    delegate.handleInstanceRequest({InstanceRequest::Kind::action, {}, false, GlobalHotKeyAction::captureFullscreen});
    // Compared with what the shortcut logs next instead of with fixed text, so the two ways in are
    // held to the same behaviour.
    const QStringList fromAction = takeCalls();
    delegate.handleHotKey(GlobalHotKeyAction::captureFullscreen);
    EXPECT_EQ(fromAction, takeCalls());
    EXPECT_EQ(fromAction.size(), 1);

    // No folder can be created under /proc, not even by root, so saving fails on any account that
    // runs the tests.
    CaptureLibraryStore unwritable(QStringLiteral("/proc/quillora-cannot-exist/Library"));
    test::CallLog failLog;
    test::FakeFloatingToast failToast(failLog);
    // Just the toast gets its own log, since the failure message is all this part looks at.
    AppDelegate d(AppComponents{settings, unwritable, clipboard, scheduler, app, editor, capture, card, failToast,
                                onboarding, settingsWindow, [] { return true; }, [] { return false; }});
    d.createDemoCapture();
    EXPECT_EQ(failLog.calls, QStringList{"toast Save failed 2"});
}

TEST_F(AppDelegateTest, TheLibraryTellsOnceOfItsRecoveryAndLaterOfItsFolderGoing)
{
    const QString libraryFolder = folder.filePath(QStringLiteral("Damaged"));
    {
        // The block ends this store before its index is damaged, so the next one has to read
        // everything from the disk.
        CaptureLibraryStore earlier(libraryFolder);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(earlier.saveNewCapture(image, 1, QStringLiteral("kept"), {}));
    }
    // Truncating leaves an empty index beside the capture's own files, which are all the recovery
    // has to work from.
    QFile index(libraryFolder + QStringLiteral("/index.json"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    index.close();

    CaptureLibraryStore recovered(libraryFolder);
    test::CallLog noticeLog;
    test::FakeFloatingToast noticeToast(noticeLog);
    AppDelegate d(AppComponents{settings, recovered, clipboard, scheduler, app, editor, capture, card, noticeToast,
                                onboarding, settingsWindow, [] { return true; }, [] { return false; }});
    d.launch(true);
    // Wiring again after the launch must not repeat the notice, so one line is expected and not
    // two.
    d.wire();
    EXPECT_EQ(noticeLog.calls, QStringList{"toast Library rebuilt from the captures in its folder 6"});
    EXPECT_EQ(recovered.items().size(), 1);

    noticeLog.calls.clear();
    // The folder disappears while the store is in use. checkFolder() is called directly so the
    // test need not wait for the change to be noticed.
    ASSERT_TRUE(QDir().rename(libraryFolder, libraryFolder + QStringLiteral(".moved")));
    recovered.checkFolder();
    EXPECT_EQ(noticeLog.calls, QStringList{"toast Library folder moved or deleted: using a new one 6"});
}

// Without screen access every row of the tray menu still leads somewhere: a call to a
// component, or a setting changed.
TEST_F(AppDelegateTest, EveryTrayRowActsOnASessionWithoutScreenAccess)
{
    // Set before the launch, so the menu is built for a session without access from the start.
    permission = false;
    delegate.launch(true);
    takeCalls();
    QList<StatusMenuRow> pending = StatusMenuModel::rows(delegate.statusMenuInputs());
    // Reads the settings file itself, so a changed setting counts once it has reached the disk.
    const auto stored = [this] {
        QFile file(folder.filePath(QStringLiteral("Quillora.conf")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    bool offeredAccess = false;
    while (!pending.isEmpty()) {
        const StatusMenuRow row = pending.takeFirst();
        // Submenu rows join the end of the same queue, so nested menus are covered without
        // recursion.
        pending.append(row.children);
        // Choosing the theme or language already chosen rightly changes nothing.
        const bool alreadyChosen = row.checked && *row.command != StatusMenuCommand::toggleCaptureCursor;
        // The kind is tested first, because a row that is no item need not carry a command and
        // reading it would be undefined. Quitting is left out so that the session lasts for the
        // remaining rows.
        if (row.kind != StatusMenuRow::Kind::item || *row.command == StatusMenuCommand::quitApp || alreadyChosen)
            continue;
        offeredAccess = offeredAccess || *row.command == StatusMenuCommand::openPermissions;
        const QByteArray before = stored();
        delegate.handleMenuCommand(row);
        // One second is well past the 120 ms settle delay, so a postponed start is logged under
        // the row that caused it.
        scheduler.advance(1s);
        EXPECT_TRUE(!takeCalls().isEmpty() || stored() != before) << row.text.toStdString();
        // Closed again so that the next row does not find them open and have less to do.
        onboarding.close();
        settingsWindow.close();
    }
    // Guards the loop itself: without this the test could pass on a menu that never offers the way
    // to grant access.
    EXPECT_TRUE(offeredAccess);
}

// The toast has one line: what the library says must fit it whole in every language.
TEST_F(AppDelegateTest, LibraryNoticesFitTheToastInEveryLanguage)
{
    for (const AppLanguage language : AppLanguages::allCases) {
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(language));
        for (const LibraryNotice notice : {LibraryNotice::recovered, LibraryNotice::folderReplaced}) {
            // Whole, in at most two lines: the toast wraps rather than elides.
            const QString text = wording(notice).text();
            const ToastTextLines lines = FloatingToastLayout::textLines(text, false, 1.0);
            EXPECT_LE(lines.lines.size(), 2) << text.toStdString();
            // Joining the lines with spaces must give back the text exactly. A cut or shortened
            // line would differ here even if the count is right.
            EXPECT_EQ(lines.lines.join(u' '), text);
        }
    }
    // The language belongs to the whole process, so the last one of the loop must not stay for
    // later tests.
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
}

} // namespace
} // namespace quillora
