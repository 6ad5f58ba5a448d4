/*
 * Builds the status menu as plain rows from a StatusMenuInputs value and compares texts, shortcut
 * column, check marks and submenus with what is expected, with no menu on screen. Each test fills
 * the inputs, calls StatusMenuModel::rows and then picks rows by index, so a row added or moved
 * near the top breaks checks in several tests. The language is shared state outside the inputs: it
 * is set through LocalizationManager before the rows are built, and it decides both row texts and
 * key names.
 */
#include "Localization/LocalizationManager.h"
#include "Shell/StatusMenuModel.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

class StatusMenuModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager is shared by the tests in this program, and one test below ends with German
        // set. Setting English again before each test keeps the expected English texts independent
        // of the order in which tests run.
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    }

    // Flattens rows to one string each, with "---" standing for a separator, so a single list
    // comparison covers wording, order and grouping. Only the given level is read; submenu
    // children need a call of their own.
    static QStringList texts(const QList<StatusMenuRow>& rows)
    {
        QStringList result;
        for (const StatusMenuRow& row : rows)
            result.append(row.kind == StatusMenuRow::Kind::separator ? QStringLiteral("---") : row.text);
        return result;
    }
};

TEST_F(StatusMenuModelTest, RowsInOrderWithShortcutsOnlyWhereBound)
{
    StatusMenuInputs inputs;
    // Shift+Super+2 on the area capture only; the others have no binding.
    inputs.binding = [](GlobalHotKeyAction action) -> std::optional<HotKeyBinding> {
        if (action == GlobalHotKeyAction::captureArea)
            return HotKeyBinding{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_2, {}};
        return std::nullopt;
    };
    inputs.activeLanguage = AppLanguage::en;
    const QStringList expected{"Quillora 1-2-3 with Comments",
                               "---",
                               "Capture Area",
                               "Capture Window",
                               "Full Screen",
                               "Scrolling Capture",
                               "Repeat Last Area",
                               "Timed Capture",
                               "Capture Mouse Cursor",
                               "---",
                               "Open Editor & Capture Tray",
                               "Edit from Clipboard (1-2-3)",
                               "Open Image…",
                               "Create Demo Screenshot (Try Editor)",
                               "Appearance Theme",
                               "Language (EN)",
                               "---",
                               "Quillora Settings…",
                               "Setup Wizard (Onboarding)…",
                               "Quit Quillora"};
    const auto rows = StatusMenuModel::rows(inputs);
    EXPECT_EQ(texts(rows), expected);
    EXPECT_EQ(rows.constLast().shortcut, QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(rows.constLast().shortcutText, QStringLiteral("Ctrl+Q"));
    EXPECT_EQ(rows.at(2).shortcutText, QStringLiteral("Shift+Super+2"));
    // An action without a binding leaves the column empty. QString() compares equal to any empty
    // string, so null and empty both pass.
    EXPECT_EQ(rows.at(3).shortcutText, QString());
    EXPECT_EQ(rows.at(12).shortcutText, QStringLiteral("Ctrl+O"));
    // Separators count as rows: the list has 20 entries, so size() - 3 is index 17, the settings
    // row.
    EXPECT_EQ(rows.at(rows.size() - 3).shortcut, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(rows.at(2).symbol, QStringLiteral("crop"));

    // Index 7 is the timed capture row. Its children are three groups of three delays with two
    // separators between them, 11 in all, which makes index 10 the last one, full screen in 10
    // seconds. The reference points into rows, so rows has to outlive it.
    const QList<StatusMenuRow>& delayed = rows.at(7).children;
    EXPECT_EQ(texts(delayed),
              (QStringList{"Area in 3s", "Area in 5s", "Area in 10s", "---", "Window in 3s", "Window in 5s",
                           "Window in 10s", "---", "Full Screen in 3s", "Full Screen in 5s", "Full Screen in 10s"}));
    EXPECT_EQ(delayed.at(10).seconds, 10);
    EXPECT_EQ(delayed.at(10).command, StatusMenuCommand::captureDelayedFullscreen);
}

TEST_F(StatusMenuModelTest, ConditionalRowsAndCheckMarks)
{
    // No binding callback is assigned here, so building the rows must also work with the default
    // one.
    StatusMenuInputs inputs;
    inputs.clipboardHasImage = true;
    inputs.screenAccessGranted = false;
    inputs.captureCursor = true;
    inputs.theme = AppThemeMode::blushLight;
    inputs.languagePreference = AppLanguagePreference::system();
    inputs.systemLanguage = AppLanguage::de;
    const auto rows = StatusMenuModel::rows(inputs);
    const QStringList all = texts(rows);
    EXPECT_TRUE(all.contains("Edit from Clipboard (1-2-3) •"));
    const auto grant = all.indexOf(QString::fromUtf8("⚠️ Grant Screen Recording Access…"));
    // A missing text gives -1, and grant + 1 would then be 0 and test the first row instead.
    // Stopping here keeps the next check about the right neighbour.
    ASSERT_GE(grant, 0);
    EXPECT_EQ(all.at(grant + 1), "---");
    EXPECT_TRUE(rows.at(8).checked);

    // The theme and language rows keep indices 14 and 15 although the access row is now present,
    // so that row has to come after them. Inserted any higher, it would shift these lookups.
    const StatusMenuRow& theme = rows.at(14);
    EXPECT_EQ(theme.symbol, sfSymbol(AppThemeMode::blushLight));
    ASSERT_EQ(theme.children.size(), 3);
    EXPECT_FALSE(theme.children.at(0).checked);
    EXPECT_TRUE(theme.children.at(1).checked);
    EXPECT_EQ(theme.children.at(1).value, QStringLiteral("blushLight"));

    // On the system preference only the first row is checked, though German is listed too.
    const QList<StatusMenuRow>& languages = rows.at(15).children;
    // Asserted before index 8 is read: the system row comes first, then eight more, with German
    // last.
    ASSERT_EQ(languages.size(), 9);
    EXPECT_EQ(languages.at(0).text, QStringLiteral("System (Deutsch)"));
    EXPECT_EQ(languages.at(8).text, QStringLiteral("Deutsch (DE)"));
    int checked = 0;
    for (const StatusMenuRow& row : languages)
        checked += row.checked ? 1 : 0;
    // Together with the next check this proves that rows 1 to 8 are all unchecked: the total is
    // one, and row 0 accounts for it.
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(languages.at(0).checked);

    inputs.languagePreference = AppLanguagePreference::specific(AppLanguage::de);
    // The earlier list was built before the preference changed and still holds the old check
    // marks, so the menu is built again from the changed inputs.
    EXPECT_TRUE(StatusMenuModel::rows(inputs).at(15).children.at(8).checked);
    EXPECT_FALSE(StatusMenuModel::rows(inputs).at(15).children.at(0).checked);
}

// The shortcut column shows what works: the trigger the desktop assigned where it reports one
// (the portal), else the bound keys in the active language's key names; nothing without a binding.
TEST_F(StatusMenuModelTest, ShortcutColumnShowsTheAssignedTriggerInTheLanguagesKeyNames)
{
    const HotKeyBinding controlShift4{Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_4, {}};
    // The cases fix the order of precedence. No binding gives an empty column even if a trigger is
    // reported. With a binding, a reported trigger is shown as it stands, so "Alt+Print" stays the
    // same in German. A trigger of blanks only counts as none: "  " falls back to the bound keys,
    // shown as "Strg+Umschalt+4".
    struct Case {
        AppLanguage language;
        std::optional<HotKeyBinding> binding;
        std::optional<QString> assigned;
        QString shown;
    } cases[] = {
        {AppLanguage::en, controlShift4, std::nullopt, QStringLiteral("Ctrl+Shift+4")},
        {AppLanguage::de, controlShift4, std::nullopt, QStringLiteral("Strg+Umschalt+4")},
        {AppLanguage::de, controlShift4, QStringLiteral("Alt+Print"), QStringLiteral("Alt+Print")},
        {AppLanguage::de, controlShift4, QStringLiteral("  "), QStringLiteral("Strg+Umschalt+4")},
        {AppLanguage::en, std::nullopt, QStringLiteral("Alt+Print"), QString()},
    };
    for (const Case& c : cases) {
        // shortcutText takes no language argument; it follows the shared manager, which therefore
        // has to be switched before each call.
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(c.language));
        EXPECT_EQ(StatusMenuModel::shortcutText(c.binding, c.assigned), c.shown) << c.shown.toStdString();
    }

    // The last case above left English set, so German is chosen again before the rows are built.
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::de));
    StatusMenuInputs inputs;
    // Every action gets the same keys, so a difference between rows can only come from the
    // assigned trigger. Only the window capture reports one: row 2 shows "Strg+Umschalt+4" and row
    // 3 shows "Super+W".
    inputs.binding = [&](GlobalHotKeyAction) { return std::optional(controlShift4); };
    inputs.assignedTrigger = [](GlobalHotKeyAction action) -> std::optional<QString> {
        if (action == GlobalHotKeyAction::captureWindow)
            return QStringLiteral("Super+W");
        return std::nullopt;
    };
    const auto rows = StatusMenuModel::rows(inputs);
    EXPECT_EQ(rows.at(2).text, QStringLiteral("Bereich aufnehmen"));
    EXPECT_EQ(rows.at(2).shortcutText, QStringLiteral("Strg+Umschalt+4"));
    EXPECT_EQ(rows.at(3).shortcutText, QStringLiteral("Super+W"));
    // The editor's Open keys stand in the column, in the language's key names.
    EXPECT_EQ(rows.at(12).text, QStringLiteral("Bild öffnen…"));
    EXPECT_EQ(rows.at(12).shortcutText, QStringLiteral("Strg+O"));
    EXPECT_EQ(rows.constLast().shortcutText, QStringLiteral("Strg+Q"));
}

// Where the desktop binds commands to keys, the default keys bind nothing: the rows of the global
// actions show no keys, whatever is stored or reported; the program's own keys still work.
TEST_F(StatusMenuModelTest, WhereTheDesktopBindsCommandsTheGlobalActionsShowNoKeys)
{
    const HotKeyBinding shiftSuper2{Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_2, {}};
    // The first two cases are the control: with the flag off, the same binding and trigger do
    // appear. With it on, the expected text is empty for both, so a reported trigger does not
    // override the flag.
    struct Case {
        bool asCommands;
        std::optional<QString> assigned;
        QString shown;
    } cases[] = {
        {false, std::nullopt, QStringLiteral("Shift+Super+2")},
        {false, QStringLiteral("Alt+Print"), QStringLiteral("Alt+Print")},
        {true, std::nullopt, QString()},
        {true, QStringLiteral("Alt+Print"), QString()},
    };
    // The rows of the global actions: quick comment, the five captures, the editor and the clipboard.
    const int globalRows[] = {0, 2, 3, 4, 5, 6, 10, 11};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        StatusMenuInputs inputs;
        // Binding every action means that each listed row would show keys if the flag were
        // ignored, so an empty column cannot be down to a missing binding.
        inputs.binding = [&](GlobalHotKeyAction) { return std::optional(shiftSuper2); };
        inputs.assignedTrigger = [&](GlobalHotKeyAction) { return c.assigned; };
        inputs.shortcutsAsCommands = c.asCommands;
        const auto rows = StatusMenuModel::rows(inputs);
        // The gaps in the index list are deliberate: 1 and 9 are separators, 7 opens the timed
        // captures and 8 is the mouse cursor switch.
        for (const int index : globalRows)
            EXPECT_EQ(rows.at(index).shortcutText, c.shown) << rows.at(index).text.toStdString();
        EXPECT_EQ(rows.at(12).shortcutText, QStringLiteral("Ctrl+O"));
        EXPECT_EQ(rows.constLast().shortcutText, QStringLiteral("Ctrl+Q"));
    }
}

// The result has a floor of one second: 0 is raised to 1, while 1, 2 and 10 come back unchanged.
// The delays offered in the menu, 3, 5 and 10, lie above the floor.
TEST_F(StatusMenuModelTest, DelayTagsBelowTwoCountOne)
{
    EXPECT_EQ(StatusMenuModel::countdownSeconds(0), 1);
    EXPECT_EQ(StatusMenuModel::countdownSeconds(1), 1);
    EXPECT_EQ(StatusMenuModel::countdownSeconds(2), 2);
    EXPECT_EQ(StatusMenuModel::countdownSeconds(10), 10);
}

} // namespace
} // namespace quillora
