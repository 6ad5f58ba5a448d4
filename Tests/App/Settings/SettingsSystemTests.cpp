/*
 * Drives the settings window where it meets the system: the autostart entry, global hot keys, the
 * clipboard and the native window itself. A test takes a SettingsServices from services(),
 * replaces the hooks it wants to control and moves it into makeView() or a
 * SettingsWindowController, so hooks have to be set before the view exists. It then clicks child
 * widgets and reads the outcome from settings, toasts, test::hotKeys() or the file system. What
 * grabber is told about the desktop comes back through test::hotKeys() and decides what the hot
 * key section shows.
 */
#include "SettingsWindowFixture.h"

#include "Actions/HotKeyRecordingAction.h"
#include "HotKeys/HotKeyRecorderButton.h"
#include "HotKeys/HotKeyRecorderRow.h"
#include "HotKeys/ShortcutCommandList.h"
#include "Preferences/LaunchAtLogin.h"
#include "Settings/HotkeysSection.h"
#include "Settings/LoginItem.h"
#include "Settings/SettingsWindowController.h"
#include "Support/FakeDesktopWindows.h"
#include "Support/TestDesktopWindows.h"
#include "Support/TestHotKeys.h"
#include "Widgets/BorderedButton.h"
#include "Widgets/GradientButton.h"
#include "Widgets/HidingWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>

using namespace quillora;
using namespace quillora::test;

namespace {

using SettingsSystemTest = SettingsWindowFixture;

// Searches the whole widget tree by object name, so the box may move between sections freely. The
// result is null when there is no such check box.
QCheckBox* launchToggle(const QWidget& view)
{
    return view.findChild<QCheckBox*>(QStringLiteral("launchAtLoginToggle"));
}

// The real autostart entry, for a program whose path holds a space and a percent sign.
TEST_F(SettingsSystemTest, AutostartEntryRoundTripThroughTheToggle)
{
    // The space makes the quotes in the Exec line necessary, and a lone percent sign would start a
    // field code there, so quil%lora has to be written as quil%%lora.
    const QString program = dir.filePath("My Tools/quil%lora");
    SettingsServices s = services();
    s.loginItem = LoginItem::autostartEntry(program);
    auto view = makeView(std::move(s));
    view->show();
    QCheckBox* toggle = launchToggle(*view);
    ASSERT_NE(toggle, nullptr);
    // The entry is removed after the view was first shown, so the box may still show an older
    // state. Hiding and showing again is what makes it read the file system anew.
    QFile::remove(LaunchAtLogin::entryPath());
    view->hide();
    view->show();
    EXPECT_FALSE(toggle->isChecked());

    toggle->click();
    EXPECT_TRUE(toggle->isChecked());
    ASSERT_TRUE(QFile::exists(LaunchAtLogin::entryPath()));
    // Runs an external checker, which has to be installed: if it cannot start, waitForFinished
    // returns false and the test stops here. Its output becomes the failure message below.
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {LaunchAtLogin::entryPath()});
    ASSERT_TRUE(validate.waitForFinished(10000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    QFile entry(LaunchAtLogin::entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The closing quote stands before --autostart, which keeps the argument apart from the program
    // path. The trailing newline in the expected bytes proves that nothing follows the argument.
    EXPECT_TRUE(entry.readAll().contains("Exec=\"" + program.toUtf8().replace("%", "%%") + "\" --autostart\n"));
    EXPECT_TRUE(toasts.isEmpty());

    // Turning the toggle off has to delete the file, not leave a disabled entry behind.
    toggle->click();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(QFile::exists(LaunchAtLogin::entryPath()));
}

// A write the system refuses, or one that does not stick, shows the real state and says so.
TEST_F(SettingsSystemTest, FailedLaunchAtLoginWriteShowsTheRealStateAndAToast)
{
    // Refused outright, or reported written while the entry reads back as off.
    for (const bool writable : {false, true}) {
        // The list belongs to the fixture and outlives each view, so without clearing it the
        // second pass would also see the first pass's toast.
        toasts.clear();
        SettingsServices s = services();
        // The first function reads the state and the second writes it and reports success. Since
        // the read stays false, the pass with writable set to true succeeds only if the section
        // reads the state back instead of believing the write.
        s.loginItem = LoginItem{[] { return false; }, [writable](bool) { return writable; }};
        auto view = makeView(std::move(s));
        view->show();
        launchToggle(*view)->click();
        EXPECT_FALSE(launchToggle(*view)->isChecked()) << writable;
        EXPECT_EQ(toasts, QStringList{"Could not change launch at login"}) << writable;
    }
}

// Takes the failure through the real entry writer instead of hand-written functions, so here it is
// the file system that refuses.
TEST_F(SettingsSystemTest, RealAutostartFolderThatCannotBeMadeIsReported)
{
    // A file where the autostart folder should be: the entry cannot be written.
    const QString autostart = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart";
    // An earlier test may have left a real folder at this path, and a file cannot be opened for
    // writing over a folder.
    QDir(autostart).removeRecursively();
    // Opening a file does not create the folders above it, so the parent of autostart has to exist
    // before the blocker is written.
    QDir().mkpath(QFileInfo(autostart).absolutePath());
    {
        // The inner scope closes the empty file before the toggle is clicked. It stays on disk,
        // which is what stops the folder from being made.
        QFile blocker(autostart);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    SettingsServices s = services();
    s.loginItem = LoginItem::autostartEntry(dir.filePath("quillora"));
    auto view = makeView(std::move(s));
    view->show();
    launchToggle(*view)->click();
    EXPECT_FALSE(launchToggle(*view)->isChecked());
    EXPECT_EQ(toasts.size(), 1);
    // Left in place, the file would keep blocking the folder for later tests that use the same
    // config location.
    QFile::remove(autostart);
}

// Presses the preset button and then the reset button in one view, each time while a row is
// recording. Both have to end the recording and still apply their bindings.
TEST_F(SettingsSystemTest, ReplaceAndResetEndARecordingFirst)
{
    auto view = makeView();
    view->show();
    HotkeysSection* hotkeys = view->hotkeys();
    struct Row {
        const char* button;
        // Dereferenced below for the expected button text, so each row has to hold a binding.
        std::optional<HotKeyBinding> fullscreen;
    };
    // The order matters: the preset runs first, so the reset has overrides to remove, which the
    // check after the loop depends on.
    const Row rows[] = {
        {"replaceSystemHotkeysButton", HotKeyBinding{QKeyCombination(Qt::Key_Print), {}}},
        {"resetHotkeysButton", defaultBinding(GlobalHotKeyAction::captureFullscreen)},
    };
    for (const Row& row : rows) {
        // The row that records is not the one whose binding is compared, so a new fullscreen
        // binding can come from the clicked button but not from the recording.
        HotKeyRecorderRow* recording = hotkeys->row(GlobalHotKeyAction::quickCommentArea);
        recording->recorderButton()->click();
        ASSERT_TRUE(recording->isRecording());
        ASSERT_TRUE(test::hotKeys().isRecordingShortcut());

        view->findChild<QAbstractButton*>(QLatin1String(row.button))->click();
        // The recording is known in four places: the row, its key monitor, the view's
        // recordingAction() and the hot key manager. All four have to let go; a leftover in one
        // would leave the parts disagreeing about whether keys are being recorded.
        EXPECT_FALSE(recording->isRecording()) << row.button;
        EXPECT_FALSE(recording->holdsKeyMonitor()) << row.button;
        EXPECT_FALSE(view->recordingAction().value().has_value()) << row.button;
        EXPECT_FALSE(test::hotKeys().isRecordingShortcut()) << row.button;
        EXPECT_EQ(settings->binding(GlobalHotKeyAction::captureFullscreen), row.fullscreen) << row.button;
        EXPECT_EQ(hotkeys->row(GlobalHotKeyAction::captureFullscreen)->recorderButton()->look().text,
                  row.fullscreen->localizedDisplayString())
            << row.button;
    }
    // Reset also removed the replacement's two overrides.
    EXPECT_TRUE(settings->hotKeyOverrides().empty());
}

TEST_F(SettingsSystemTest, ShortcutsTheDesktopHoldsShowAsOccupiedAfterThePreset)
{
    // Print is commonly held by the desktop's own screenshot tool.
    grabber->refuse(QKeyCombination(Qt::Key_Print));
    // The refusal is already in place when the preset gives Print to captureFullscreen, so that
    // registration fails.
    auto view = makeView();
    view->show();
    view->findChild<QAbstractButton*>(QStringLiteral("replaceSystemHotkeysButton"))->click();
    EXPECT_EQ(test::hotKeys().failedRegistrations(), HotKeyManager::ActionSet{GlobalHotKeyAction::captureFullscreen});
    EXPECT_EQ(view->hotkeys()->row(GlobalHotKeyAction::captureFullscreen)->warningText(),
              "Shortcut is used by the desktop or another app");
    // The warning belongs to the refused row; another row keeps an empty text.
    EXPECT_EQ(view->hotkeys()->row(GlobalHotKeyAction::captureArea)->warningText(), "");
}

TEST_F(SettingsSystemTest, DesktopShortcutSettingsButtonOnlyWhereAProgramWasFound)
{
    auto with = makeView();
    with->show();
    auto* button = with->findChild<QAbstractButton*>(QStringLiteral("desktopShortcutSettingsButton"));
    // isVisible() is false for a child of a window that is not shown, so both halves of this test
    // call show() before they look.
    ASSERT_TRUE(button->isVisible());
    button->click();
    EXPECT_EQ(shortcutSettingsOpened, 1);

    SettingsServices s = services();
    s.canOpenShortcutSettings = false;
    auto without = makeView(std::move(s));
    without->show();
    // The button exists in this case too and is merely hidden, so findChild still returns it.
    EXPECT_FALSE(without->findChild<QAbstractButton*>(QStringLiteral("desktopShortcutSettingsButton"))->isVisible());
}

// Flips the desktop's answer while the window is open. The section has to ask shortcutGuide again
// after each flip and swap between the command list and the recorder rows.
TEST_F(SettingsSystemTest, TheHotkeysSectionFollowsADesktopBindingThatAnswersAfterTheWindowWasBuilt)
{
    // The guide is read from the desktop's answer, as the program reads it: commands while the
    // desktop has not bound our shortcuts, the recorded keys once it has.
    const auto readGuide = [this] {
        // A guide with no commands makes the section show recorder rows; one with commands makes
        // it show the list.
        ShortcutGuide guide;
        if (!test::hotKeys().desktopBindsShortcuts())
            guide.commands = {{GlobalHotKeyAction::captureArea, "quillora --action area"}};
        return guide;
    };
    grabber->setBindsShortcuts(false);
    SettingsServices s = services();
    s.shortcutGuide = readGuide;
    auto view = makeView(std::move(s));
    view->show();
    ASSERT_NE(view->hotkeys()->commandList(), nullptr);
    EXPECT_TRUE(view->findChildren<HotKeyRecorderRow*>().isEmpty());

    grabber->setBindsShortcuts(true);
    // commandList() is asked again after each flip instead of keeping the pointer, because the
    // list goes away once the guide is empty.
    EXPECT_EQ(view->hotkeys()->commandList(), nullptr) << "the commands say the desktop binds nothing";
    EXPECT_EQ(view->findChildren<HotKeyRecorderRow*>().size(), qsizetype(GlobalHotKeyActions::allCases.size()));
    // Qt leaves a child added to an already visible window hidden until it is shown, and a widget
    // without a parent would be a window of its own. These two checks cover both cases for the
    // rebuilt rows.
    EXPECT_TRUE(view->hotkeys()->row(GlobalHotKeyAction::captureArea)->isVisible());
    EXPECT_EQ(view->hotkeys()->row(GlobalHotKeyAction::captureArea)->window(), view.get());

    // A later refusal brings the commands back.
    grabber->setBindsShortcuts(false);
    ASSERT_NE(view->hotkeys()->commandList(), nullptr);
    EXPECT_TRUE(view->hotkeys()->commandList()->isVisible());
    EXPECT_TRUE(view->findChildren<HotKeyRecorderRow*>().isEmpty());
    grabber->setBindsShortcuts(true);
}

TEST_F(SettingsSystemTest, WithoutDesktopShortcutsEachActionShowsItsCommandToCopy)
{
    SettingsServices s = services();
    s.shortcutGuide = [] {
        ShortcutGuide guide;
        // The second path holds a space and comes already quoted. The label and the copied text
        // both have to keep those quotes unchanged.
        guide.commands = {{GlobalHotKeyAction::captureArea, "quillora --action area"},
                          {GlobalHotKeyAction::captureFullscreen, "'/opt/My Apps/quillora' --action fullscreen"}};
        return guide;
    };
    QStringList copied;
    // copyText captures this by reference, so changing it later alters the answer of a hook that
    // has already been moved into the view. It is declared before the view and therefore outlives
    // it.
    bool clipboardTakes = true;
    s.copyText = [&](const QString& text) {
        copied << text;
        return clipboardTakes;
    };
    auto view = makeView(std::move(s));
    view->show();
    ShortcutCommandList* list = view->hotkeys()->commandList();
    ASSERT_NE(list, nullptr);
    // Recorded keys and the key presets would bind nothing on this desktop.
    EXPECT_TRUE(view->findChildren<HotKeyRecorderRow*>().isEmpty());
    EXPECT_EQ(view->findChild<QAbstractButton*>(QStringLiteral("replaceSystemHotkeysButton")), nullptr);
    EXPECT_EQ(list->commandLabel(GlobalHotKeyAction::captureFullscreen)->text(),
              "'/opt/My Apps/quillora' --action fullscreen");
    EXPECT_TRUE(list->commandLabel(GlobalHotKeyAction::captureArea)->isVisible());
    saveForInspection(view->hotkeys()->grab().toImage(), QStringLiteral("settings-hotkeys-commands"));

    QAbstractButton* area = list->copyButton(GlobalHotKeyAction::captureArea);
    QAbstractButton* fullScreen = list->copyButton(GlobalHotKeyAction::captureFullscreen);
    EXPECT_EQ(area->text(), "Copy");
    area->click();
    EXPECT_EQ(copied, QStringList{"quillora --action area"});
    EXPECT_EQ(area->text(), "Copied");
    EXPECT_EQ(fullScreen->text(), "Copy");
    EXPECT_FALSE(list->copyFailedLabel()->isVisible());

    // A refused copy says so and leaves the command to copy by hand; no row claims a copy.
    clipboardTakes = false;
    fullScreen->click();
    EXPECT_EQ(copied.last(), "'/opt/My Apps/quillora' --action fullscreen");
    EXPECT_TRUE(list->copyFailedLabel()->isVisible());
    EXPECT_EQ(list->copyFailedLabel()->text(), "Couldn’t copy the command. Select it and copy it by hand.");
    // A failed copy also takes back the "Copied" shown by the row that succeeded earlier.
    EXPECT_EQ(area->text(), "Copy");
    EXPECT_EQ(fullScreen->text(), "Copy");
    EXPECT_TRUE(list->commandLabel(GlobalHotKeyAction::captureFullscreen)->textInteractionFlags()
                & Qt::TextSelectableByMouse);

    // A second language while the window is open.
    clipboardTakes = true;
    // Puts one button in the copied state before the language changes, so the checks show that
    // each button is reworded while keeping its state: "Kopiert" beside "Kopieren".
    area->click();
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::de));
    EXPECT_EQ(area->text(), "Kopiert");
    EXPECT_EQ(fullScreen->text(), "Kopieren");
    EXPECT_EQ(list->openSettingsButton()->text(), "Tastatureinstellungen öffnen…");

    ASSERT_TRUE(list->openSettingsButton()->isVisible());
    list->openSettingsButton()->click();
    EXPECT_EQ(shortcutSettingsOpened, 1);

    SettingsServices sway = services();
    sway.shortcutGuide = [] {
        ShortcutGuide guide;
        guide.commands = {{GlobalHotKeyAction::captureArea, "quillora --action area"}};
        return guide;
    };
    sway.canOpenShortcutSettings = false;
    auto without = makeView(std::move(sway));
    without->show();
    EXPECT_FALSE(without->hotkeys()->commandList()->openSettingsButton()->isVisible());
}

// Constructing the controller makes no window. The first show() makes the window and its view,
// closing merely hides them, and a later show() has to return the same two pointers.
TEST_F(SettingsSystemTest, WindowIsMadeOnceAndCloseOnlyHidesIt)
{
    SettingsWindowController controller(*settings, *library, test::hotKeys(), test::desktopWindows(), services());
    QList<bool> visibility;
    controller.setOnVisibilityChanged([&visibility](bool visible) { visibility << visible; });
    EXPECT_FALSE(controller.exists());
    EXPECT_FALSE(controller.frame().has_value());

    controller.show();
    ASSERT_TRUE(controller.exists());
    HidingWindow* window = controller.window();
    EXPECT_EQ(window->windowTitle(), "Quillora Settings");
    EXPECT_EQ(window->size(), QSize(560, 700));
    EXPECT_EQ(window->minimumSize(), QSize(540, 560));
    EXPECT_TRUE(controller.isVisible());
    SettingsView* view = controller.view();

    window->close();
    EXPECT_FALSE(controller.isVisible());
    EXPECT_TRUE(controller.exists());
    controller.show();
    EXPECT_EQ(controller.window(), window);
    EXPECT_EQ(controller.view(), view);
    // One report for each real change: shown, closed, shown again.
    EXPECT_EQ(visibility, (QList<bool>{true, false, true}));

    settings->setLanguagePreference(AppLanguagePreference::specific(AppLanguage::de));
    EXPECT_NE(window->windowTitle(), "Quillora Settings");
    // An empty title would also differ from the English one, so the check above is not enough
    // alone.
    EXPECT_FALSE(window->windowTitle().isEmpty());
}

// Raising goes to the window manager the window was handed, which on X11 is what brings it
// before another program's; a hidden window asks nothing.
TEST_F(SettingsSystemTest, RaisingAShownWindowAsksTheWindowManagerItWasHanded)
{
    test::RecordingDesktopWindows desktop;
    SettingsWindowController controller(*settings, *library, test::hotKeys(), desktop, services());
    // Nothing has been shown yet, so there is no window to raise and no request may go out.
    controller.raise();
    EXPECT_TRUE(desktop.activated.empty());
    controller.show();
    // Showing may itself activate the window, so the record is emptied to count just what raise()
    // asks for.
    desktop.activated.clear();
    controller.raise();
    // X11 window ids fit in 32 bits while winId() returns a wider type on 64-bit systems, hence
    // the cast.
    EXPECT_EQ(desktop.activated, std::vector<std::uint32_t>{std::uint32_t(controller.window()->winId())});
    // The window is hidden directly and not through the controller, so raise() has to go by its
    // actual visibility.
    controller.window()->hide();
    desktop.activated.clear();
    controller.raise();
    EXPECT_TRUE(desktop.activated.empty());
}

// Rows that cannot narrow (a long picker, the replace button) at a large scale in a long-worded
// language widen the window's minimum rather than being cut; back at the normal look it is the
// usual one again.
TEST_F(SettingsSystemTest, TheWindowsMinimumWidthFollowsWhatTheFormNeeds)
{
    SettingsWindowController controller(*settings, *library, test::hotKeys(), test::desktopWindows(), services());
    controller.show();
    HidingWindow* window = controller.window();
    settings->setLanguagePreference(AppLanguagePreference::specific(AppLanguage::ru));
    settings->setUiScale(1.5);
    EXPECT_GT(window->minimumWidth(), SettingsWindowController::minimumSize.width());
    // The window takes over the minimum width of the view, and the next check requires it to have
    // grown to at least that width.
    EXPECT_EQ(window->minimumWidth(), controller.view()->minimumWidth());
    EXPECT_GE(window->width(), window->minimumWidth());
    EXPECT_EQ(window->minimumHeight(), SettingsWindowController::minimumSize.height());

    settings->setLanguagePreference(AppLanguagePreference::specific(AppLanguage::en));
    settings->setUiScale(1.0);
    // The minimum has to shrink again, so it must be worked out anew on each change and not just
    // raised.
    EXPECT_EQ(window->minimumSize(), SettingsWindowController::minimumSize);
}

} // namespace
