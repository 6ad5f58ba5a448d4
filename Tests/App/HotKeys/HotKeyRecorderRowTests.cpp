/*
 * Clicks and key events drive a column of shortcut recorder rows, and the checks read the stored
 * bindings, the key grabs and the rows' texts and colours. The fixture gives the rows one settings
 * object, one hot-key manager over a fake grabber and one recording value. A click on a recorder
 * button starts a recording and empties the grabs. The next acceptable key, sent to some other
 * widget, is stored as the binding, and the end of the recording registers the grabs again.
 * Because the manager outlives each test, the fixture must install its grabber before registering
 * and unregister at the end.
 */
#include "Actions/KeyNames.h"
#include "HotKeys/HotKeyRecorderRow.h"

#include "Actions/HotKeyRecordingAction.h"
#include "Editor/Views/CaptureMenuModel.h"
#include "HotKeys/HotKeyManager.h"
#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"
#include "Onboarding/OnboardingRules.h"
#include "Platform/X11/X11KeyCodes.h"
#include "Preferences/AppSettings.h"
#include "Support/FakeKeyGrabber.h"

#include "Support/TestEnvironment.h"
#include "Support/TestHotKeys.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

using namespace quillora;

namespace {

// Qt's Meta modifier is the key the rows show as "Super", so this plus Key_6 reads
// "Shift+Super+6".
constexpr Qt::KeyboardModifiers shiftSuper = Qt::ShiftModifier | Qt::MetaModifier;
// Warning colour expected on a row's text. The border uses the same colour with a lower alpha.
const QColor orange(255, 149, 0);

// A settings window's shortcuts section: one row per action and one shared recording value.
class HotKeyRecorderRowTest : public ::testing::Test {
protected:
    // The order matters: the fake grabber has to be in place before registerAll, or the grabs
    // would not land in the object that the tests inspect. The settings file sits in a fresh
    // temporary directory, so each test starts from the default bindings.
    void SetUp() override
    {
        // The tests compare literal English texts, so the language is fixed rather than taken from
        // the system.
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
        grabber = test::installFakeKeyGrabber();
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<AppSettings>(dir.filePath("Quillora.conf"));
        settings->setHotKeyRegistrar(&test::hotKeys());
        // The handler is left empty because no test on this fixture fires a hot key; they look
        // only at what is grabbed.
        test::hotKeys().registerAll(*settings, {});

        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases) {
            // Passing the same recordingAction to each row is what lets one row notice that
            // another has started recording. The window is the parent and owns the rows.
            rows[action] = new HotKeyRecorderRow(action, *settings, test::hotKeys(), recordingAction, window.get());
            layout->addWidget(rows[action]);
        }
        other = new QLineEdit(window.get());
        layout->addWidget(other);
        window->show();
    }

    // The rows go first, while the settings, the recording value and the manager they work with
    // still exist. The manager lives on after the fixture, so it is resumed and emptied before the
    // settings object it was registered from is destroyed.
    void TearDown() override
    {
        window.reset();
        test::hotKeys().resumeActionsAfterRecording(*settings);
        test::hotKeys().unregisterAll();
        LocalizationManager::shared().setPreference(AppLanguagePreference::system());
    }

    // Uses at(), so asking for a row that a test has erased throws instead of inserting a null
    // pointer, as operator[] would.
    HotKeyRecorderRow& row(GlobalHotKeyAction action) { return *rows.at(action); }

    // A key press as X11 delivers it: the key's Qt::Key and its X keycode.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The scan code argument carries the X keycode. The lookup result is dereferenced
        // unchecked, so a key passed here must have a keycode in X11KeyCodes.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, *X11KeyCodes::keycode(key), 0, 0);
        // The event is aimed at the line edit, not at a row, so a row can record it only by
        // watching keys meant for other widgets. sendEvent returns after delivery, so callers can
        // check the result on their next line.
        QApplication::sendEvent(other, &event);
    }

    // True when the default bindings are fully back: seven actions have distinct default keys, and
    // editFromClipboard has none. It does not suit a test that has cleared a binding or made two
    // actions share keys, because the number of grabs then drops below seven.
    bool hotKeysRegistered() const { return grabber->grabbed().size() == 7 && !test::hotKeys().isRecordingShortcut(); }

    QTemporaryDir dir;
    std::unique_ptr<AppSettings> settings;
    // Borrowed pointer, never deleted here.
    test::FakeKeyGrabber* grabber = nullptr;
    // Holds the action being recorded, or no value while nothing is recording.
    HotKeyRecordingAction recordingAction;
    // Declared after settings and recordingAction, so even without the reset in TearDown it would
    // be destroyed before them.
    std::unique_ptr<QWidget> window;
    // Non-owning: the window deletes the rows. A test that deletes a row itself must also erase
    // its entry here.
    std::map<GlobalHotKeyAction, HotKeyRecorderRow*> rows;
    QLineEdit* other = nullptr;
};

} // namespace

TEST_F(HotKeyRecorderRowTest, IdleRowsShowTheirShortcutsAndClearButtons)
{
    HotKeyRecorderRow& area = row(GlobalHotKeyAction::captureArea);
    EXPECT_EQ(area.recorderButton()->look().text, "Shift+Super+6");
    EXPECT_EQ(area.recorderButton()->toolTip(), "Click to record a shortcut");
    // isHidden reports the button's own hidden state, whereas isVisible would also depend on its
    // parents being on screen.
    EXPECT_FALSE(area.clearButton()->isHidden());
    EXPECT_EQ(area.clearButton()->toolTip(), "Clear shortcut");
    EXPECT_EQ(area.warningText(), "");
    EXPECT_EQ(area.recorderButton()->look().borderWidth, 1);

    HotKeyRecorderRow& clipboard = row(GlobalHotKeyAction::editFromClipboard);
    // This action has no default binding, which makes it the example of an empty row: placeholder
    // text and nothing to clear.
    EXPECT_EQ(clipboard.recorderButton()->look().text, "Not set");
    EXPECT_TRUE(clipboard.clearButton()->isHidden());
}

// Every place that shows a binding names Ctrl as the active language does: the rows showed
// "Ctrl" in German, where the key is "Strg".
TEST_F(HotKeyRecorderRowTest, ShortcutsAreShownInTheLanguagesKeyNames)
{
    const HotKeyBinding controlShift4{Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_4, {}};
    settings->setBinding(controlShift4, GlobalHotKeyAction::captureArea);
    settings->setBinding(controlShift4, GlobalHotKeyAction::quickCommentArea);
    for (const auto& [language, shown] : {std::pair{AppLanguage::en, QStringLiteral("Ctrl+Shift+4")},
                                          std::pair{AppLanguage::de, QStringLiteral("Strg+Umschalt+4")}}) {
        // The language changes while the rows exist, so the next checks also show that a row
        // updates its text in place.
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(language));
        EXPECT_EQ(row(GlobalHotKeyAction::captureArea).recorderButton()->look().text, shown);
        EXPECT_EQ(settings->shortcutLabel(GlobalHotKeyAction::captureArea), shown);
        // Fetched inside the loop, after the switch, because the title is translated too and has
        // to match the language of the menu entry.
        const QString title = L10n::t(L10nKey::editorCaptureArea);
        EXPECT_EQ(CaptureMenuModel::captureMenuTitle(title, GlobalHotKeyAction::captureArea, *settings),
                  title + QStringLiteral(" (") + shown + QLatin1Char(')'));
        // Takes the binding itself rather than the settings, so it is a separate path to the same
        // text.
        EXPECT_EQ(OnboardingRules::readyShortcutText(controlShift4), shown);
    }
}

// Every modifier and every key named in words comes from the catalogue: German showed "Strg"
// beside an English "Shift", "Print" and "Super", French "Enter" where its key caps say «Entrée».
TEST_F(HotKeyRecorderRowTest, EveryKeyNameIsTheLanguagesOwn)
{
    const HotKeyBinding everyModifier{
        Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_Print, {}};
    const HotKeyBinding controlEnter{Qt::ControlModifier | Qt::Key_Return, {}};
    const HotKeyBinding superEscape{Qt::MetaModifier | Qt::Key_Escape, {}};
    const HotKeyBinding altWords{Qt::AltModifier | Qt::Key_Space, {}};
    // One language with the exact spelling of four bindings. The strings are UTF-8, hence fromUtf8
    // in each comparison.
    struct Row {
        AppLanguage language;
        const char *everyModifier, *controlEnter, *superEscape, *altSpace;
    };
    // Hides the fixture's map of the same name inside this test; row() still reads the map.
    const Row rows[] = {
        {AppLanguage::en, "Ctrl+Alt+Shift+Super+Print", "Ctrl+Enter", "Super+Esc", "Alt+Space"},
        {AppLanguage::ru, "Ctrl+Alt+Shift+Super+Print", "Ctrl+Enter", "Super+Esc", "Alt+Пробел"},
        {AppLanguage::zh, "Ctrl+Alt+Shift+Super+Print", "Ctrl+Enter", "Super+Esc", "Alt+空格"},
        {AppLanguage::es, "Ctrl+Alt+Mayús+Super+Impr Pant", "Ctrl+Intro", "Super+Esc", "Alt+Espacio"},
        {AppLanguage::fr, "Ctrl+Alt+Maj+Super+Impr. écran", "Ctrl+Entrée", "Super+Échap", "Alt+Espace"},
        {AppLanguage::pt, "Ctrl+Alt+Shift+Super+Print", "Ctrl+Enter", "Super+Esc", "Alt+Espaço"},
        {AppLanguage::de, "Strg+Alt+Umschalt+Super+Druck", "Strg+Eingabe", "Super+Esc", "Alt+Leertaste"},
    };
    // Only this binding passes through a recorder row. The other three are formatted directly by
    // localizedDisplayString.
    settings->setBinding(everyModifier, GlobalHotKeyAction::captureArea);
    for (const Row& r : rows) {
        SCOPED_TRACE(rawValue(r.language).toStdString());
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(r.language));
        EXPECT_EQ(row(GlobalHotKeyAction::captureArea).recorderButton()->look().text,
                  QString::fromUtf8(r.everyModifier));
        EXPECT_EQ(controlEnter.localizedDisplayString(), QString::fromUtf8(r.controlEnter));
        EXPECT_EQ(superEscape.localizedDisplayString(), QString::fromUtf8(r.superEscape));
        EXPECT_EQ(altWords.localizedDisplayString(), QString::fromUtf8(r.altSpace));
        // The sidebar's Copy & Close button spells the same key as the shortcut.
        EXPECT_EQ(L10n::t(L10nKey::keyEnter), KeyNames::keyName(Qt::Key_Return));
    }
}

// Follows one whole recording: the click suspends the hot keys, the key press stores a binding and
// ends the recording, and the grabs come back with the new keys.
TEST_F(HotKeyRecorderRowTest, RecordingSuspendsTheHotKeysAndAnAcceptedKeyIsStored)
{
    HotKeyRecorderRow& area = row(GlobalHotKeyAction::captureArea);
    area.recorderButton()->click();
    EXPECT_TRUE(area.isRecording());
    EXPECT_TRUE(test::hotKeys().isRecordingShortcut());
    // The grabs must be gone while recording, because a key combination that is still grabbed
    // would go to its hot key instead of the row.
    EXPECT_TRUE(grabber->grabbed().empty());
    EXPECT_EQ(area.recorderButton()->look().text, "Press keys…");
    EXPECT_EQ(area.recorderButton()->look().borderWidth, 1.8);
    EXPECT_EQ(area.recorderButton()->toolTip(), "Press a shortcut with Ctrl/Alt/Super or Esc to cancel");
    // Saves a picture for a person to look at; nothing is compared with it.
    test::saveForInspection(window->grab().toImage(), "hotkey-rows-recording");

    // quickCommentArea's shortcut: stored all the same, and both rows then warn.
    press(Qt::Key_2, Qt::ShiftModifier | Qt::MetaModifier);
    EXPECT_EQ(settings->binding(GlobalHotKeyAction::captureArea),
              (HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_2, {}}));
    EXPECT_FALSE(area.isRecording());
    EXPECT_FALSE(area.holdsKeyMonitor());
    EXPECT_FALSE(test::hotKeys().isRecordingShortcut());
    // Identifiers belong to actions while grabs belong to key combinations. Seven actions are
    // bound, but captureArea has moved onto quickCommentArea's Shift+Super+2, so seven identifiers
    // need only six grabs.
    EXPECT_EQ(test::hotKeys().registeredIdentifiers(), (std::set<std::uint32_t>{1, 2, 3, 4, 5, 6, 8}));
    EXPECT_EQ(grabber->grabbed().size(), 6u); // the two actions share one grab
    EXPECT_TRUE(other->text().isEmpty());

    // Nobody touched this row. It has to pick up the conflict from the settings change alone.
    HotKeyRecorderRow& quick = row(GlobalHotKeyAction::quickCommentArea);
    EXPECT_EQ(area.warningText(), "Conflicts with: Quick screenshot with 1-2-3 pins");
    EXPECT_EQ(quick.warningText(), "Conflicts with: Capture area");
    for (HotKeyRecorderRow* warned : {&area, &quick}) {
        EXPECT_EQ(warned->recorderButton()->look().text, "Shift+Super+2");
        EXPECT_EQ(warned->recorderButton()->look().textColor, orange);
    }
    test::saveForInspection(window->grab().toImage(), "hotkey-rows-conflict");
}

TEST_F(HotKeyRecorderRowTest, KeysThatCannotBeShortcutsKeepRecording)
{
    HotKeyRecorderRow& area = row(GlobalHotKeyAction::captureArea);
    area.recorderButton()->click();
    // Shift alone does not make a letter a shortcut, since Shift+A is ordinary typing, and the
    // bare digit that follows is refused too. Neither key ends the recording, so the user can
    // simply try again.
    press(Qt::Key_A, Qt::ShiftModifier);
    press(Qt::Key_1);
    EXPECT_TRUE(area.isRecording());
    EXPECT_EQ(settings->binding(GlobalHotKeyAction::captureArea), defaultBinding(GlobalHotKeyAction::captureArea));
    EXPECT_TRUE(other->text().isEmpty()); // no key reaches the window while recording

    press(Qt::Key_F6); // accepted alone
    EXPECT_FALSE(area.isRecording());
    EXPECT_EQ(area.recorderButton()->look().text, "F6");
}

TEST_F(HotKeyRecorderRowTest, DeleteKeysClearAloneAndRecordWithAModifier)
{
    // One key press and its outcome. An empty stored value means that the press removed the
    // binding instead of recording one.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::optional<HotKeyBinding> stored;
        const char* shown;
    };
    const std::vector<Case> cases{
        {Qt::Key_Backspace, Qt::NoModifier, std::nullopt, "Not set"},
        {Qt::Key_Delete, Qt::NoModifier, std::nullopt, "Not set"},
        // Keypad state is not a modifier: the key still clears.
        {Qt::Key_Delete, Qt::KeypadModifier, std::nullopt, "Not set"},
        {Qt::Key_Backspace, Qt::MetaModifier, HotKeyBinding{Qt::MetaModifier | Qt::Key_Backspace, {}},
         "Super+Backspace"},
        {Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier,
         HotKeyBinding{Qt::ControlModifier | Qt::AltModifier | Qt::Key_Delete, {}}, "Ctrl+Alt+Delete"},
    };
    HotKeyRecorderRow& editor = row(GlobalHotKeyAction::openEditor);
    for (const Case& c : cases) {
        // Each case begins from the default binding. Otherwise the second case would find the
        // binding already cleared by the first and pass even if its key did nothing.
        settings->resetHotKeysToDefaults();
        editor.recorderButton()->click();
        press(c.key, c.modifiers);
        EXPECT_FALSE(editor.isRecording()) << c.shown;
        EXPECT_EQ(settings->binding(GlobalHotKeyAction::openEditor), c.stored) << c.shown;
        EXPECT_EQ(editor.recorderButton()->look().text, c.shown);
        // The clear button is shown exactly when there is a binding to clear.
        EXPECT_EQ(editor.clearButton()->isHidden(), !c.stored.has_value()) << c.shown;
    }
}

TEST_F(HotKeyRecorderRowTest, EscapeEndsRecordingAndKeepsTheShortcut)
{
    HotKeyRecorderRow& area = row(GlobalHotKeyAction::captureArea);
    // Escape cancels with or without Super, unlike Backspace, which a modifier turns into a
    // recordable key. The second round also shows that a cancelled row can start recording again.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::MetaModifier)}) {
        area.recorderButton()->click();
        press(Qt::Key_Escape, modifiers);
        EXPECT_FALSE(area.isRecording());
        EXPECT_FALSE(recordingAction.value().has_value());
        EXPECT_EQ(settings->binding(GlobalHotKeyAction::captureArea), defaultBinding(GlobalHotKeyAction::captureArea));
        EXPECT_TRUE(hotKeysRegistered());
    }
    // The recorder button pressed again ends recording the same way.
    area.recorderButton()->click();
    area.recorderButton()->click();
    EXPECT_FALSE(area.isRecording());
    EXPECT_TRUE(hotKeysRegistered());
}

TEST_F(HotKeyRecorderRowTest, StartingAnotherRowMovesTheMonitorAndKeepsTheHotKeysOff)
{
    HotKeyRecorderRow& a = row(GlobalHotKeyAction::captureArea);
    HotKeyRecorderRow& b = row(GlobalHotKeyAction::captureWindow);
    // Attached before the first click, so it counts the complete sequence of changes.
    QSignalSpy recordingChanged(&test::hotKeys(), &HotKeyManager::isRecordingShortcutChanged);
    a.recorderButton()->click();
    // The second row takes over directly. If the first row ended its recording in the ordinary
    // way, the hot keys would be registered and dropped again between the two clicks.
    b.recorderButton()->click();
    EXPECT_FALSE(a.holdsKeyMonitor());
    EXPECT_TRUE(b.holdsKeyMonitor());
    EXPECT_EQ(recordingAction.value(), GlobalHotKeyAction::captureWindow);
    EXPECT_TRUE(grabber->grabbed().empty());
    // The row that lost the recording returns to its idle look with its binding unchanged.
    EXPECT_EQ(a.recorderButton()->look().text, "Shift+Super+6");

    // Drops the grabs logged during SetUp, so the count below covers only the registration after
    // Escape: seven bound actions give 7, and registering twice would give 14.
    grabber->clearLog();
    press(Qt::Key_Escape);
    EXPECT_EQ(recordingChanged.count(), 2); // on once, off once
    EXPECT_EQ(grabber->grabLog().size(), 7u); // registered again exactly once
    EXPECT_FALSE(b.holdsKeyMonitor());
}

TEST_F(HotKeyRecorderRowTest, ClearButtons)
{
    HotKeyRecorderRow& a = row(GlobalHotKeyAction::captureArea);
    HotKeyRecorderRow& c = row(GlobalHotKeyAction::captureFullscreen);
    a.recorderButton()->click();
    // Another row's clear button leaves the recording on.
    c.clearButton()->click();
    EXPECT_TRUE(a.isRecording());
    EXPECT_EQ(settings->binding(GlobalHotKeyAction::captureFullscreen), std::nullopt);
    EXPECT_TRUE(c.clearButton()->isHidden());

    // Clearing the row that is recording does two things: it removes the binding and ends the
    // recording, so the hot keys come back.
    a.clearButton()->click();
    EXPECT_FALSE(a.isRecording());
    EXPECT_FALSE(test::hotKeys().isRecordingShortcut());
    EXPECT_EQ(settings->binding(GlobalHotKeyAction::captureArea), std::nullopt);
    EXPECT_EQ(a.recorderButton()->look().text, "Not set");
}

TEST_F(HotKeyRecorderRowTest, ATriggerTheDesktopAssignedIsShownAndFollowsItsChanges)
{
    HotKeyRecorderRow& area = row(GlobalHotKeyAction::captureArea);
    // The fake reports that the desktop bound the requested keys to a trigger of its own choosing.
    // The row then shows the desktop's text in place of the label made from the stored binding.
    grabber->assignTrigger(shiftSuper | Qt::Key_6, QStringLiteral("Ctrl+Alt+A"));
    EXPECT_EQ(area.recorderButton()->look().text, "Ctrl+Alt+A");
    grabber->assignTrigger(shiftSuper | Qt::Key_6, QStringLiteral("Meta+F9"));
    // The desktop's text is shown as given: it keeps "Meta", where a label built from a binding
    // would say "Super".
    EXPECT_EQ(area.recorderButton()->look().text, "Meta+F9");
    // A trigger belongs to the keys it was reported for, so a row with other keys keeps its own
    // label.
    EXPECT_EQ(row(GlobalHotKeyAction::captureWindow).recorderButton()->look().text, "Shift+Super+7");
    // Another binding is another shortcut: its trigger is not known yet.
    settings->setBinding(HotKeyBinding{Qt::ControlModifier | Qt::MetaModifier | Qt::Key_R, {}},
                         GlobalHotKeyAction::captureArea);
    EXPECT_EQ(area.recorderButton()->look().text, "Ctrl+Super+R");
}

TEST_F(HotKeyRecorderRowTest, RefusedShortcutWarnsUnlessAConflictTakesPrecedence)
{
    grabber->refuse(shiftSuper | Qt::Key_2); // quickCommentArea's keys, held by another client
    grabber->refuse(shiftSuper | Qt::Key_7); // captureWindow's keys
    // SetUp has already grabbed these keys successfully. The refusals count only once the manager
    // asks for them again.
    test::hotKeys().reloadAll(*settings);
    // Hides the fixture's window member for the rest of this test.
    HotKeyRecorderRow& window = row(GlobalHotKeyAction::captureWindow);
    EXPECT_EQ(window.warningText(), "Shortcut is used by the desktop or another app");
    EXPECT_EQ(window.recorderButton()->look().textColor, orange);
    // The same orange at about three quarters opacity: 0.75 × 255 is 191.25, stored as 191.
    EXPECT_EQ(window.recorderButton()->look().border.rgba(), qRgba(255, 149, 0, 191));

    settings->setBinding(HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_2, {}},
                         GlobalHotKeyAction::captureWindow);
    // Shift+Super+2 is refused as well, so this row now has both a failed registration and a
    // conflict. That makes the next check a real choice between two warnings.
    EXPECT_TRUE(test::hotKeys().failedRegistrations().contains(GlobalHotKeyAction::captureWindow));
    EXPECT_EQ(window.warningText(), "Conflicts with: Quick screenshot with 1-2-3 pins");
}

TEST_F(HotKeyRecorderRowTest, HidingOrClosingTheWindowWhileRecordingBringsTheHotKeysBack)
{
    for (const bool close : {false, true}) {
        // The previous round left the window hidden, and a row has to be on screen for the next
        // hide or close to have an effect.
        window->show();
        HotKeyRecorderRow& area = row(GlobalHotKeyAction::captureArea);
        area.recorderButton()->click();
        ASSERT_TRUE(test::hotKeys().isRecordingShortcut());
        if (close) {
            // close() only hides this window, since it is not set to delete itself on closing, so
            // the fixture can show it again afterwards.
            window->close();
        } else {
            window->hide();
        }
        EXPECT_FALSE(test::hotKeys().isRecordingShortcut()) << close;
        EXPECT_TRUE(hotKeysRegistered()) << close;
        EXPECT_FALSE(recordingAction.value().has_value()) << close;
        EXPECT_FALSE(area.holdsKeyMonitor()) << close;
    }
    // Keys reach their widgets again.
    window->show();
    // keyClick sends a key with its text, so the line edit receives "a" unless a row is still
    // intercepting keys.
    QTest::keyClick(other, Qt::Key_A);
    EXPECT_EQ(other->text(), "a");
}

TEST_F(HotKeyRecorderRowTest, DestroyingARecordingRowBringsTheHotKeysBack)
{
    row(GlobalHotKeyAction::captureArea).recorderButton()->click();
    // Deleting a child widget directly is fine in Qt: its destructor detaches it from the parent,
    // so the window will not delete it a second time.
    delete rows.at(GlobalHotKeyAction::captureArea);
    rows.erase(GlobalHotKeyAction::captureArea);
    EXPECT_TRUE(hotKeysRegistered());
    EXPECT_FALSE(recordingAction.value().has_value());
}

TEST_F(HotKeyRecorderRowTest, ApplicationShortcutsDoNotFireWhileRecording)
{
    int undos = 0;
    // Lives on the stack although it has a parent. It is destroyed at the end of the test, before
    // the window, and removes itself from the window's children.
    QAction undo(window.get());
    undo.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    window->addAction(&undo);
    QObject::connect(&undo, &QAction::triggered, [&] { ++undos; });
    // A focus widget that claims no keys of its own (a line edit would take Ctrl+Z itself).
    auto* focus = new QWidget(window.get());
    focus->setFocusPolicy(Qt::StrongFocus);
    window->layout()->addWidget(focus);
    window->activateWindow();
    // A window shortcut fires only in the active window. Without this wait, the zero count below
    // could come from an inactive window instead of from the recording.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    focus->setFocus();

    row(GlobalHotKeyAction::captureArea).recorderButton()->click();
    // Ctrl+Z matches both the action's shortcut and the recorder. The recorder must get it first,
    // so it is stored as the binding and the action stays silent.
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undos, 0);
    EXPECT_EQ(settings->binding(GlobalHotKeyAction::captureArea), (HotKeyBinding{Qt::ControlModifier | Qt::Key_Z, {}}));

    // The same key with the recording over now triggers the action, which proves that the shortcut
    // was connected all along.
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undos, 1);
}
