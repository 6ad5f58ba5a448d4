// Every command with keys, the editor's and the program's own, in one table: where its keys reach
// it (the canvas, a text field over it, the crop, another window of the program) and how its words
// name those keys in each language.
#include "WindowFixture.h"

#include "Editor/Views/TopToolbar.h"
#include "Localization/LocalizationManager.h"
#include "Shell/ApplicationCommands.h"
#include "Shell/ApplicationKeyFilter.h"
#include "Shell/StatusMenuModel.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

namespace quillora::test {
namespace {

enum class Focus { canvas, textField, crop, otherWindow };
constexpr Focus focuses[] = {Focus::canvas, Focus::textField, Focus::crop, Focus::otherWindow};

const char* nameOf(Focus focus)
{
    switch (focus) {
    case Focus::canvas: return "canvas";
    case Focus::textField: return "text field";
    case Focus::crop: return "crop";
    case Focus::otherWindow: return "other window";
    }
    return "";
}

class CommandKeysTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
        commands = std::make_unique<ApplicationCommands>([this](StatusMenuCommand command) { ++ran[command]; });
        filter =
            std::make_unique<ApplicationKeyFilter>([this](const QKeyEvent& key) { return commands->trigger(key); });
        qApp->installEventFilter(filter.get());
        other.resize(300, 100);
        otherField = new QLineEdit(&other);
    }
    void TearDown() override
    {
        qApp->removeEventFilter(filter.get());
        LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
        WindowTest::TearDown();
    }

    VectorCanvasView* canvas() const { return controller->view()->canvas(); }
    const TopToolbar* toolbar() const { return controller->view()->topToolbar(); }

    // The editor's action with these keys among the window's, one with words before one without
    // (Escape cancels the crop, or leaves the selection).
    QAction* editorAction(const QKeySequence& keys, bool withWords) const
    {
        for (QAction* action : controller->window()->findChildren<QAction*>())
            if (action->shortcuts().contains(keys) && action->text().isEmpty() != withWords)
                return action;
        return nullptr;
    }

    // One selected box on the canvas, and the focus where the row says.
    void enter(Focus focus)
    {
        canvas()->commitInlineTextIfNeeded();
        session().crop().setRect(std::nullopt);
        session().setActiveTool(AnnotationTool::select);
        session().setIsCanvasSelected(false);
        AnnotationDocument& document = *session().document();
        if (document.annotations().isEmpty())
            document.addAnnotation(AnnotationItem(AnnotationKind::Rectangle{Rect(100, 100, 100, 80), 6}), true);
        document.setSelectedAnnotationID(document.annotations().constFirst().id);
        QWidget* window = focus == Focus::otherWindow ? &other : controller->window();
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        switch (focus) {
        case Focus::canvas: canvas()->setFocus(Qt::OtherFocusReason); break;
        case Focus::textField:
            session().setActiveTool(AnnotationTool::text);
            canvas()->beginInlineTextEditing(Point(40, 40), std::nullopt, QStringLiteral("abc"), AnnotationStyle());
            ASSERT_TRUE(canvas()->activeTextField());
            canvas()->activeTextField()->setFocus(Qt::OtherFocusReason);
            break;
        case Focus::crop:
            session().setActiveTool(AnnotationTool::crop);
            session().crop().setRect(Rect(10, 10, 200, 100));
            canvas()->setFocus(Qt::OtherFocusReason);
            break;
        case Focus::otherWindow: otherField->setFocus(Qt::OtherFocusReason); break;
        }
    }

    std::unique_ptr<ApplicationCommands> commands;
    std::unique_ptr<ApplicationKeyFilter> filter;
    std::map<StatusMenuCommand, int> ran;
    QWidget other;
    QLineEdit* otherField = nullptr;
};

// The words each language names keys with, as its key caps say.
struct KeyWords {
    AppLanguage language;
    const char *ctrl, *shift, *enter, *del, *esc;
};
constexpr KeyWords keyWords[] = {
    {AppLanguage::en, "Ctrl", "Shift", "Enter", "Delete", "Esc"},
    {AppLanguage::ru, "Ctrl", "Shift", "Enter", "Delete", "Esc"},
    {AppLanguage::zh, "Ctrl", "Shift", "Enter", "Delete", "Esc"},
    {AppLanguage::es, "Ctrl", "Mayús", "Intro", "Supr", "Esc"},
    {AppLanguage::fr, "Ctrl", "Maj", "Entrée", "Suppr", "Échap"},
    {AppLanguage::pt, "Ctrl", "Shift", "Enter", "Delete", "Esc"},
    {AppLanguage::de, "Strg", "Umschalt", "Eingabe", "Entf", "Esc"},
};

// The English key text with each word in the language's own.
QString inWords(const char* english, const KeyWords& words)
{
    QStringList parts = QString::fromUtf8(english).split(QLatin1Char('+'));
    for (QString& part : parts) {
        const std::pair<const char*, const char*> names[] = {{"Ctrl", words.ctrl},
                                                             {"Shift", words.shift},
                                                             {"Enter", words.enter},
                                                             {"Delete", words.del},
                                                             {"Esc", words.esc}};
        for (const auto& [from, to] : names)
            if (part == QLatin1String(from))
                part = QString::fromUtf8(to);
    }
    // A lone "+" key would split into two empty parts; no command uses one.
    return parts.join(QLatin1Char('+'));
}

struct Row {
    const char* name;
    QKeyCombination keys;
    // The program's own command the keys run, or none for an editor command.
    std::optional<StatusMenuCommand> program;
    // Where the keys reach the command: canvas, text field, crop, another window.
    bool reaches[4];
    // The keys as the command's words name them in English; null where nothing shows them.
    const char* named;
};

const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

const Row rows[] = {
    // The program's own: everywhere, text fields included.
    {"settings", QKeyCombination(ctrl, Qt::Key_Comma), StatusMenuCommand::openSettings, {1, 1, 1, 1}, "Ctrl+,"},
    {"open image", QKeyCombination(ctrl, Qt::Key_O), StatusMenuCommand::openImageFile, {1, 1, 1, 1}, "Ctrl+O"},
    {"open editor", QKeyCombination(ctrlShift, Qt::Key_E), StatusMenuCommand::openEditor, {1, 1, 1, 1}, "Ctrl+Shift+E"},
    {"quit", QKeyCombination(ctrl, Qt::Key_Q), StatusMenuCommand::quitApp, {1, 1, 1, 1}, "Ctrl+Q"},
    // The editor window's: a text field keeps its editing keys.
    {"undo", QKeyCombination(ctrl, Qt::Key_Z), std::nullopt, {1, 0, 1, 0}, "Ctrl+Z"},
    {"redo", QKeyCombination(ctrlShift, Qt::Key_Z), std::nullopt, {1, 0, 1, 0}, "Ctrl+Shift+Z"},
    {"capture tray", QKeyCombination(ctrl, Qt::Key_T), std::nullopt, {1, 1, 1, 0}, "Ctrl+T"},
    {"save as", QKeyCombination(ctrl, Qt::Key_S), std::nullopt, {1, 1, 1, 0}, "Ctrl+S"},
    {"copy", QKeyCombination(ctrl, Qt::Key_C), std::nullopt, {1, 0, 1, 0}, "Ctrl+C"},
    {"paste", QKeyCombination(ctrl, Qt::Key_V), std::nullopt, {1, 0, 1, 0}, "Ctrl+V"},
    {"paste as new", QKeyCombination(ctrlShift, Qt::Key_V), std::nullopt, {1, 0, 1, 0}, "Ctrl+Shift+V"},
    {"select canvas", QKeyCombination(ctrl, Qt::Key_A), std::nullopt, {1, 0, 1, 0}, "Ctrl+A"},
    {"copy and close", QKeyCombination(ctrl, Qt::Key_Return), std::nullopt, {1, 1, 1, 0}, "Ctrl+Enter"},
    {"apply crop", QKeyCombination(Qt::Key_Return), std::nullopt, {0, 0, 1, 0}, "Enter"},
    {"apply crop (keypad)", QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter), std::nullopt, {0, 0, 1, 0}, nullptr},
    {"cancel crop", QKeyCombination(Qt::Key_Escape), std::nullopt, {0, 0, 1, 0}, "Esc"},
    // The canvas's: only where the canvas itself has the focus.
    {"delete", QKeyCombination(Qt::Key_Delete), std::nullopt, {1, 0, 1, 0}, "Delete"},
    {"delete (backspace)", QKeyCombination(Qt::Key_Backspace), std::nullopt, {1, 0, 1, 0}, nullptr},
    {"duplicate", QKeyCombination(ctrl, Qt::Key_D), std::nullopt, {1, 0, 1, 0}, "Ctrl+D"},
    {"nudge left", QKeyCombination(Qt::Key_Left), std::nullopt, {1, 0, 1, 0}, nullptr},
    {"nudge right far", QKeyCombination(Qt::ShiftModifier, Qt::Key_Right), std::nullopt, {1, 0, 1, 0}, nullptr},
    {"nudge up", QKeyCombination(Qt::Key_Up), std::nullopt, {1, 0, 1, 0}, nullptr},
    {"nudge down far", QKeyCombination(Qt::ShiftModifier, Qt::Key_Down), std::nullopt, {1, 0, 1, 0}, nullptr},
    {"deselect", QKeyCombination(Qt::Key_Escape), std::nullopt, {1, 0, 0, 0}, nullptr},
};

// Each press runs the command it names, once, where it applies, and no other command; where it
// does not apply the keys go on to the widget with the focus.
TEST_F(CommandKeysTest, EveryCommandsKeysReachItFromEachFocusOnce)
{
    ASSERT_TRUE(openActive());
    for (const Row& row : rows) {
        for (const Focus focus : focuses) {
            SCOPED_TRACE(std::string(row.name) + " from the " + nameOf(focus));
            enter(focus);
            const QKeySequence own(QKeyCombination(row.keys.keyboardModifiers() & ~Qt::KeypadModifier, row.keys.key()));
            QAction* expected = nullptr;
            if (!row.program) {
                expected = editorAction(own, row.named != nullptr);
                if (!expected)
                    expected = editorAction(own, row.named == nullptr);
                ASSERT_TRUE(expected) << "no editor command holds the keys";
            }
            const QList<QAction*> all = controller->window()->findChildren<QAction*>();
            std::vector<std::unique_ptr<QSignalSpy>> spies;
            for (QAction* action : all)
                spies.push_back(std::make_unique<QSignalSpy>(action, &QAction::triggered));
            const std::map<StatusMenuCommand, int> before = ran;
            QTest::keyClick(QApplication::focusWidget(), row.keys.key(), row.keys.keyboardModifiers());
            const bool reaches = row.reaches[size_t(focus)];
            // No command with other keys ran; Escape is the crop's or the selection's by the tool.
            int otherRuns = 0;
            for (qsizetype i = 0; i < all.size(); ++i) {
                const int count = int(spies[std::size_t(i)]->count());
                if (all[i] == expected)
                    EXPECT_EQ(count, reaches ? 1 : 0);
                else if (!all[i]->shortcuts().contains(own))
                    otherRuns += count;
            }
            EXPECT_EQ(otherRuns, 0);
            int programRuns = 0;
            for (const auto& [command, count] : ran)
                programRuns += count - (before.count(command) ? before.at(command) : 0);
            EXPECT_EQ(programRuns, row.program && reaches ? 1 : 0);
            if (row.program) {
                EXPECT_EQ(ran[*row.program] - (before.count(*row.program) ? before.at(*row.program) : 0),
                          reaches ? 1 : 0);
            }
        }
    }
}

// In the text field over the canvas the canvas's and the window's keys edit the text.
TEST_F(CommandKeysTest, InATextFieldTheEditingKeysEditTheText)
{
    ASSERT_TRUE(openActive());
    enter(Focus::textField);
    QLineEdit* field = canvas()->activeTextField();
    const qsizetype annotations = session().document()->annotations().size();
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(session().document()->annotations().size(), annotations);
    EXPECT_FALSE(session().isCanvasSelected());
}

// Return keeps the pending crop and Escape drops it, each back on the select tool.
TEST_F(CommandKeysTest, TheCropKeysApplyOrDropThePendingCrop)
{
    ASSERT_TRUE(openActive());
    enter(Focus::crop);
    QTest::keyClick(canvas(), Qt::Key_Return);
    EXPECT_EQ(session().document()->cropRect(), Rect(10, 10, 200, 100));
    EXPECT_EQ(session().activeTool(), AnnotationTool::select);

    session().setActiveTool(AnnotationTool::crop);
    session().crop().setRect(Rect(50, 50, 100, 100));
    canvas()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(canvas(), Qt::Key_Escape);
    EXPECT_EQ(session().document()->cropRect(), Rect(10, 10, 200, 100));
    EXPECT_EQ(session().activeTool(), AnnotationTool::select);
}

// Every command's words name its keys in the language's own key names: the tooltips of the
// editor's commands, the canvas menu, the tray menu's column for the program's own.
TEST_F(CommandKeysTest, EveryCommandsWordsNameItsKeysInEachLanguage)
{
    ASSERT_TRUE(openActive());
    LocalizationManager& languages = LocalizationManager::shared();
    for (const KeyWords& words : keyWords) {
        languages.setPreference(AppLanguagePreference::specific(words.language));
        settle();
        commands->retranslate();
        SCOPED_TRACE(rawValue(words.language).toStdString());
        const QList<StatusMenuRow> menu = StatusMenuModel::rows(StatusMenuInputs());
        for (const Row& row : rows) {
            if (!row.named)
                continue;
            SCOPED_TRACE(row.name);
            const QString keys = inWords(row.named, words);
            if (row.program) {
                const QAction* action = commands->action(*row.program);
                EXPECT_TRUE(action->toolTip().endsWith(keys + QLatin1Char(')'))
                            || action->toolTip().endsWith(keys + QChar(0xFF09)))
                    << action->toolTip().toStdString();
                // Open Editor's row in the tray names the global shortcut, not these keys.
                if (*row.program != StatusMenuCommand::openEditor) {
                    const auto it = std::find_if(menu.begin(), menu.end(),
                                                 [&](const StatusMenuRow& r) { return r.command == row.program; });
                    ASSERT_NE(it, menu.end());
                    EXPECT_EQ(it->shortcutText, keys);
                }
                continue;
            }
            const QAction* action = editorAction(QKeySequence(row.keys), true);
            ASSERT_TRUE(action);
            EXPECT_TRUE(action->toolTip().contains(keys)) << action->toolTip().toStdString();
        }
        // The canvas menu's Duplicate and Delete.
        QList<AnnotationItem> items = session().document()->annotations();
        if (items.isEmpty())
            session().document()->addAnnotation(AnnotationItem(AnnotationKind::Rectangle{Rect(100, 100, 100, 80), 6}),
                                                true);
        const std::unique_ptr<QMenu> contextMenu =
            canvas()->buildContextMenu(canvas()->geometry().toView(Point(100, 140)));
        ASSERT_TRUE(contextMenu);
        QStringList texts;
        for (const QAction* action : contextMenu->actions())
            texts.append(action->text());
        EXPECT_TRUE(
            texts.contains(L10n::t(L10nKey::canvasContextDuplicate) + QLatin1Char('\t') + inWords("Ctrl+D", words)))
            << texts.join('|').toStdString();
        EXPECT_TRUE(
            texts.contains(L10n::t(L10nKey::canvasContextDelete) + QLatin1Char('\t') + inWords("Delete", words)))
            << texts.join('|').toStdString();
    }
}

} // namespace
} // namespace quillora::test
