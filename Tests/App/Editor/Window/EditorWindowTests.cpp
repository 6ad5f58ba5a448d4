/*
 * Drives the editor window through its controller with keys, clicks, drops and setting changes,
 * and reads the outcome back from the session, the library, the clipboard's write count or the
 * widgets. A usual test opens a capture, acts, lets pending work settle and then compares.
 * Language and theme belong to the whole process, so the tests that change them set them again at
 * the end. Work that finishes later is awaited with a time limit or, for the delayed close, by
 * advancing the fixture's scheduler.
 */
#include "WindowFixture.h"

#include "Actions/EditorCommandKeys.h"
#include "Editor/Canvas/CanvasPainter.h"
#include "Editor/Commands/EditorCommand.h"
#include "Editor/Controls/MinimalIconButton.h"
#include "Editor/Sidebar/CommentRowView.h"
#include "Editor/Sidebar/CommentTextEdit.h"
#include "Editor/Sidebar/CommentsSidebarView.h"
#include "Editor/StyleBar/StyleOptionsBar.h"
#include "Editor/Views/CaptureMenuModel.h"
#include "Editor/Views/DropImport.h"
#include "Editor/Views/ToastCapsule.h"
#include "Editor/Views/ToolPalette.h"
#include "Editor/Views/ToolSlotFrame.h"
#include "Editor/Views/TopToolbar.h"
#include "Editor/Window/EditorWindowSizing.h"
#include "Localization/LocalizationManager.h"
#include "Support/ImageBombs.h"
#include "Theme/AppAppearance.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace quillora::test {
namespace {

using namespace std::chrono_literals;

// Adds nothing to the fixture; it gives the tests here a suite name of their own.
class EditorWindowTest : public WindowTest {};

TEST_F(EditorWindowTest, FirstOpenOnAnEmptyLibraryMakesOneBlankWindow)
{
    // No window exists until the first open, so there is nothing to hide and the call answers
    // false.
    EXPECT_FALSE(controller->window());
    EXPECT_FALSE(controller->hideTemporarilyForCapture());
    controller->open(std::nullopt, false);
    ASSERT_TRUE(controller->window());
    EXPECT_EQ(controller->window()->windowTitle(), L10n::t(L10nKey::appEditorWindowDefaultTitle));
    EXPECT_EQ(session().currentTitle(), L10n::t(L10nKey::appEditorDefaultTitle));
    // The design's minimum, shrunk to what the screen leaves room for.
    EXPECT_EQ(controller->window()->minimumSize(),
              EditorWindowSizing::forAvailableArea(QGuiApplication::primaryScreen()->availableGeometry().size(),
                                                   EditorWindow::initialSize, EditorWindow::minimumContentSize)
                  .minimum);
    // One report for the one open. The list is compared whole, so an extra or a missing report
    // fails too.
    EXPECT_EQ(visibility, QList<bool>{true});

    // Kept to show by address that opening a capture reuses the window instead of making a second
    // one.
    EditorWindow* first = controller->window();
    const CaptureItem item = addCapture(QStringLiteral("Release board"));
    controller->open(item, false);
    EXPECT_EQ(controller->window(), first);
    EXPECT_EQ(controller->window()->windowTitle(),
              L10n::t(L10nKey::appEditorWindowTitle, {{"title", QStringLiteral("Release board")}}));
    // Opening in a window that is already visible reports true once more; a listener must put up
    // with repeated reports of the same state.
    EXPECT_EQ(visibility, (QList<bool>{true, true}));
}

TEST_F(EditorWindowTest, ClosingSavesWithAThumbnailBeforeReportingHidden)
{
    const CaptureItem item = addCapture(QStringLiteral("Shot"));
    controller->open(item, false);
    // Only added to the document here. Nothing in the test asks for a save, so what the library
    // holds later comes from the closing itself.
    session().document()->addAnnotation(AnnotationItem(AnnotationKind::Rectangle{Rect(10, 10, 50, 50), 0}), true);
    bool savedBeforeHidden = false;
    controller->setOnWindowVisibilityChanged([&](bool visible) {
        // The library is read inside the callback, at the very moment the window is reported
        // hidden. Reading it after close() would also pass if the save came after the report.
        if (!visible)
            savedBeforeHidden = library->loadDocumentState(item.id).annotations.size() == 1;
    });
    controller->window()->close();
    EXPECT_TRUE(savedBeforeHidden);
    // Closing hides the window and keeps the object, which is why the pointer taken next can be
    // compared after reopening.
    EXPECT_FALSE(controller->isVisible());
    // The same window comes back.
    EditorWindow* window = controller->window();
    controller->open(std::nullopt, false);
    EXPECT_EQ(controller->window(), window);
    EXPECT_TRUE(controller->isVisible());
}

TEST_F(EditorWindowTest, TitleFollowsTheLanguageAndKeepsTheCaptureTitle)
{
    LocalizationManager& languages = LocalizationManager::shared();
    // The manager is shared by the whole process, so the preference found here is put back at the
    // end; otherwise later tests would compare against the wrong language.
    const AppLanguagePreference before = languages.preference();
    controller->open(std::nullopt, false);
    // With no capture open, both the window's title and the session's own title are default words,
    // and both have to change with the language while the window stays open.
    languages.setPreference(AppLanguagePreference::specific(AppLanguage::de));
    settle();
    EXPECT_EQ(controller->window()->windowTitle(),
              L10n::resolve(L10nKey::appEditorWindowDefaultTitle, AppLanguage::de));
    EXPECT_EQ(session().currentTitle(), L10n::resolve(L10nKey::appEditorDefaultTitle, AppLanguage::de));

    // A capture's title is the user's text: only the words around it are translated, so "Sprint
    // review" goes unchanged into the French pattern.
    controller->open(addCapture(QStringLiteral("Sprint review")), false);
    languages.setPreference(AppLanguagePreference::specific(AppLanguage::fr));
    settle();
    EXPECT_EQ(controller->window()->windowTitle(),
              L10n::resolve(L10nKey::appEditorWindowTitle, AppLanguage::fr, {{"title", "Sprint review"}}));
    // Only EXPECT is used between the change and this line. An ASSERT failing in between would
    // return from the test and leave the language changed.
    languages.setPreference(before);
    settle();
}

TEST_F(EditorWindowTest, ToolbarTooltipsNameTheCommandsKeysInTheLanguage)
{
    LocalizationManager& languages = LocalizationManager::shared();
    const AppLanguagePreference before = languages.preference();
    controller->open(std::nullopt, false);
    // Written out in full instead of being built from the catalogue, so that a wrong key name,
    // such as Ctrl for Strg, or the wrong brackets for Chinese cannot appear on both sides of the
    // comparison.
    const struct {
        AppLanguage language;
        const char *undo, *redo, *tray, *save;
    } rows[] = {
        {AppLanguage::en, "Undo (Ctrl+Z)", "Redo (Ctrl+Shift+Z)", "Capture Tray (Ctrl+T)", "Save As… (Ctrl+S)"},
        {AppLanguage::de, "Rückgängig (Strg+Z)", "Wiederholen (Strg+Umschalt+Z)", "Aufnahmeleiste (Strg+T)",
         "Speichern unter… (Strg+S)"},
        {AppLanguage::zh, "撤销（Ctrl+Z）", "重做（Ctrl+Shift+Z）", "截图栏（Ctrl+T）", "另存为…（Ctrl+S）"},
        {AppLanguage::es, "Deshacer (Ctrl+Z)", "Rehacer (Ctrl+Mayús+Z)", "Bandeja de capturas (Ctrl+T)",
         "Guardar como… (Ctrl+S)"},
        {AppLanguage::fr, "Annuler (Ctrl+Z)", "Rétablir (Ctrl+Maj+Z)", "Panneau des captures (Ctrl+T)",
         "Enregistrer sous… (Ctrl+S)"},
    };
    for (const auto& row : rows) {
        languages.setPreference(AppLanguagePreference::specific(row.language));
        // The texts are read only after pending work has run, so the widgets have had their chance
        // to take the new language.
        settle();
        const TopToolbar* toolbar = controller->view()->topToolbar();
        SCOPED_TRACE(rawValue(row.language).toStdString());
        EXPECT_EQ(toolbar->undoButton()->toolTip(), QString::fromUtf8(row.undo));
        EXPECT_EQ(toolbar->redoButton()->toolTip(), QString::fromUtf8(row.redo));
        EXPECT_EQ(toolbar->trayButton()->toolTip(), QString::fromUtf8(row.tray));
        EXPECT_EQ(toolbar->saveButton()->toolTip(), QString::fromUtf8(row.save));
        // The name given to assistive tools is the same text as the tooltip, keys included.
        EXPECT_EQ(toolbar->undoButton()->accessibleName(), QString::fromUtf8(row.undo));
    }
    languages.setPreference(before);
    settle();
}

// The words of every command that names its keys, in each language as the catalogue spelled
// them out before the keys were taken from the commands.
TEST_F(EditorWindowTest, EveryCommandNamesItsOwnKeysInEachLanguage)
{
    using CaptureMenuModel::Action;
    using WindowKeyRules::Shortcut;
    LocalizationManager& languages = LocalizationManager::shared();
    const AppLanguagePreference before = languages.preference();
    // A capture must be open, since the loop below selects its canvas and crops it for each
    // language.
    controller->open(addCapture(QStringLiteral("Shot")), false);
    // The rows fill these fields by position, and all of them are plain strings: a field added,
    // removed or moved here needs the same change in each language's list, or texts are compared
    // with the wrong command without a compile error.
    struct Texts {
        const char *settings, *toolbarCopy, *pasteOnCanvas, *pasteAsNew, *openFile, *footerCopy, *copyAndClose,
            *copyTextOnly, *cropApply, *canvasSelected, *cropApplied, *emptyState, *copy, *selectCanvas;
    };
    const struct {
        AppLanguage language;
        Texts texts;
    } rows[] = {
        {AppLanguage::en,
         {"Quillora Settings (Ctrl+,)", "Copy to clipboard (Ctrl+C) • Ctrl+A select canvas • Ctrl+Enter copy & close",
          "Paste onto Canvas (Ctrl+V)", "Paste as New Capture (Ctrl+Shift+V)", "Open File… (Ctrl+O)",
          "Copy to clipboard (Ctrl+C) • Ctrl+Enter Copy & Close", "Copy and close window (Ctrl+Enter)",
          "Copy numbered text only (Ctrl+Shift+C)", "Apply (Enter)",
          "Canvas selected — drag edges to resize or press Ctrl+C", "Crop applied (undo with Ctrl+Z)",
          "Take a screenshot, paste from clipboard (Ctrl+V), or pick a capture below", "Copy to Clipboard (Ctrl+C)",
          "Select Canvas (Ctrl+A)"}},
        {AppLanguage::ru,
         {"Настройки Quillora (Ctrl+,)",
          "Копировать в буфер обмена (Ctrl+C) • Ctrl+A — выделить холст • Ctrl+Enter — копировать и закрыть",
          "Вставить на холст (Ctrl+V)", "Вставить как новый снимок (Ctrl+Shift+V)", "Открыть файл… (Ctrl+O)",
          "Копировать в буфер обмена (Ctrl+C) • Ctrl+Enter — копировать и закрыть",
          "Копировать и закрыть окно (Ctrl+Enter)", "Копировать только нумерованный текст (Ctrl+Shift+C)",
          "Применить (Enter)", "Холст выделен — потяните за края, чтобы изменить размер, или нажмите Ctrl+C",
          "Обрезка применена (отмена — Ctrl+Z)",
          "Сделайте снимок экрана, вставьте из буфера обмена (Ctrl+V) или выберите снимок ниже",
          "Копировать в буфер обмена (Ctrl+C)", "Выделить холст (Ctrl+A)"}},
        {AppLanguage::zh,
         {"Quillora 设置（Ctrl+,）", "复制到剪贴板（Ctrl+C）• Ctrl+A 选中画布 • Ctrl+Enter 复制并关闭",
          "粘贴到画布（Ctrl+V）", "粘贴为新截图（Ctrl+Shift+V）", "打开文件…（Ctrl+O）",
          "复制到剪贴板（Ctrl+C）• Ctrl+Enter 复制并关闭", "复制并关闭窗口（Ctrl+Enter）",
          "仅复制编号文本（Ctrl+Shift+C）", "应用（Enter）", "已选中画布 — 拖动边缘调整大小，或按 Ctrl+C",
          "已应用裁剪（按 Ctrl+Z 撤销）", "截取屏幕，从剪贴板粘贴（Ctrl+V），或在下方选择一张截图",
          "复制到剪贴板（Ctrl+C）", "选中画布（Ctrl+A）"}},
        {AppLanguage::es,
         {"Configuración de Quillora (Ctrl+,)",
          "Copiar al portapapeles (Ctrl+C) • Ctrl+A seleccionar el lienzo • Ctrl+Intro copiar y cerrar",
          "Pegar en el lienzo (Ctrl+V)", "Pegar como nueva captura (Ctrl+Mayús+V)", "Abrir archivo… (Ctrl+O)",
          "Copiar al portapapeles (Ctrl+C) • Ctrl+Intro copiar y cerrar", "Copiar y cerrar la ventana (Ctrl+Intro)",
          "Copiar solo el texto numerado (Ctrl+Mayús+C)", "Aplicar (Intro)",
          "Lienzo seleccionado — arrastra los bordes para cambiar el tamaño o pulsa Ctrl+C",
          "Recorte aplicado (deshaz con Ctrl+Z)",
          "Haz una captura, pega desde el portapapeles (Ctrl+V) o elige una captura de abajo",
          "Copiar al portapapeles (Ctrl+C)", "Seleccionar el lienzo (Ctrl+A)"}},
        {AppLanguage::fr,
         {"Paramètres de Quillora (Ctrl+,)",
          "Copier dans le presse-papiers (Ctrl+C) • Ctrl+A sélectionner le canevas • Ctrl+Entrée copier et fermer",
          "Coller sur le canevas (Ctrl+V)", "Coller comme nouvelle capture (Ctrl+Maj+V)", "Ouvrir un fichier… (Ctrl+O)",
          "Copier dans le presse-papiers (Ctrl+C) • Ctrl+Entrée copier et fermer",
          "Copier et fermer la fenêtre (Ctrl+Entrée)", "Copier uniquement le texte numéroté (Ctrl+Maj+C)",
          "Appliquer (Entrée)",
          "Canevas sélectionné — faites glisser les bords pour redimensionner ou appuyez sur Ctrl+C",
          "Rognage appliqué (annuler avec Ctrl+Z)",
          "Faites une capture d’écran, collez depuis le presse-papiers (Ctrl+V) ou choisissez une capture ci-dessous",
          "Copier dans le presse-papiers (Ctrl+C)", "Sélectionner le canevas (Ctrl+A)"}},
        {AppLanguage::pt,
         {"Configurações do Quillora (Ctrl+,)",
          "Copiar para a área de transferência (Ctrl+C) • Ctrl+A selecionar a área de desenho • Ctrl+Enter copiar e "
          "fechar",
          "Colar na área de desenho (Ctrl+V)", "Colar como nova captura (Ctrl+Shift+V)", "Abrir arquivo… (Ctrl+O)",
          "Copiar para a área de transferência (Ctrl+C) • Ctrl+Enter copiar e fechar",
          "Copiar e fechar a janela (Ctrl+Enter)", "Copiar somente o texto numerado (Ctrl+Shift+C)", "Aplicar (Enter)",
          "Área de desenho selecionada — arraste as bordas para redimensionar ou pressione Ctrl+C",
          "Recorte aplicado (desfaça com Ctrl+Z)",
          "Faça uma captura, cole da área de transferência (Ctrl+V) ou escolha uma captura abaixo",
          "Copiar para a área de transferência (Ctrl+C)", "Selecionar a área de desenho (Ctrl+A)"}},
        {AppLanguage::de,
         {"Quillora-Einstellungen (Strg+,)",
          "In die Zwischenablage kopieren (Strg+C) • Strg+A Leinwand auswählen • Strg+Eingabe kopieren & schließen",
          "Auf der Leinwand einfügen (Strg+V)", "Als neue Aufnahme einfügen (Strg+Umschalt+V)",
          "Datei öffnen… (Strg+O)", "In die Zwischenablage kopieren (Strg+C) • Strg+Eingabe Kopieren & Schließen",
          "Kopieren und Fenster schließen (Strg+Eingabe)", "Nur den nummerierten Text kopieren (Strg+Umschalt+C)",
          "Anwenden (Eingabe)", "Leinwand ausgewählt — zum Skalieren Ränder ziehen oder Strg+C drücken",
          "Zuschnitt angewendet (rückgängig mit Strg+Z)",
          "Erstellen Sie ein Bildschirmfoto, fügen Sie aus der Zwischenablage ein (Strg+V) oder wählen Sie unten eine "
          "Aufnahme",
          "In die Zwischenablage kopieren (Strg+C)", "Leinwand auswählen (Strg+A)"}},
    };
    // Builds the entries afresh at each call, so the titles are those of the language just set. An
    // action that is not in the menu gives an empty string, which fails the comparison instead of
    // crashing.
    const auto menuTitle = [this](Action action) {
        for (const CaptureMenuModel::Entry& entry : CaptureMenuModel::entries(*settings))
            if (entry.action == action)
                return entry.title;
        return QString();
    };
    // Finds a button by its object name and returns its text first, its tooltip second. A missing
    // button gives two empty strings, so the test reports a mismatch and goes on with the other
    // texts.
    const auto shown = [this](const char* name) {
        const auto* widget = controller->view()->findChild<QAbstractButton*>(QString::fromLatin1(name));
        return widget ? std::pair(widget->text(), widget->toolTip()) : std::pair(QString(), QString());
    };
    const auto tip = [this](Shortcut shortcut) { return controller->command(shortcut)->toolTip(); };
    // No toast reads as an empty string, which none of the expected messages equals.
    const auto toast = [this] { return session().toastMessage().value_or(QString()); };
    for (const auto& [language, t] : rows) {
        languages.setPreference(AppLanguagePreference::specific(language));
        settle();
        SCOPED_TRACE(rawValue(language).toStdString());
        const TopToolbar* toolbar = controller->view()->topToolbar();
        EXPECT_EQ(toolbar->settingsButton()->toolTip(), QString::fromUtf8(t.settings));
        EXPECT_EQ(toolbar->copyButton()->toolTip(), QString::fromUtf8(t.toolbarCopy));
        // Paste, paste as new and open file appear both as menu titles and as command tooltips;
        // each pair is held to one expected string so that the two places cannot drift apart.
        EXPECT_EQ(menuTitle(Action::pasteOnCanvas), QString::fromUtf8(t.pasteOnCanvas));
        EXPECT_EQ(tip(Shortcut::paste), QString::fromUtf8(t.pasteOnCanvas));
        EXPECT_EQ(menuTitle(Action::pasteAsNew), QString::fromUtf8(t.pasteAsNew));
        EXPECT_EQ(tip(Shortcut::pasteAsNewCapture), QString::fromUtf8(t.pasteAsNew));
        EXPECT_EQ(menuTitle(Action::openFile), QString::fromUtf8(t.openFile));
        EXPECT_EQ(tip(Shortcut::openFile), QString::fromUtf8(t.openFile));
        EXPECT_EQ(shown("footerCopy").second, QString::fromUtf8(t.footerCopy));
        EXPECT_EQ(shown("footerCopyAndClose").second, QString::fromUtf8(t.copyAndClose));
        EXPECT_EQ(tip(Shortcut::copyAndClose), QString::fromUtf8(t.copyAndClose));
        EXPECT_EQ(shown("footerCopyTextOnly").second, QString::fromUtf8(t.copyTextOnly));
        EXPECT_EQ(tip(Shortcut::applyCrop), QString::fromUtf8(t.cropApply));
        EXPECT_EQ(tip(Shortcut::copy), QString::fromUtf8(t.copy));
        EXPECT_EQ(tip(Shortcut::selectCanvas), QString::fromUtf8(t.selectCanvas));
        EXPECT_EQ(CanvasPainter::emptyStateMessage(QString(), QString()), QString::fromUtf8(t.emptyState));
        // Selecting the canvas raises the toast as a side effect, and the words are read straight
        // away, before another message can take its place.
        session().selectWholeCanvas();
        EXPECT_EQ(toast(), QString::fromUtf8(t.canvasSelected));
        // The apply button is looked up only with the crop tool active and pending work done; its
        // words are on the button itself, hence .first where the footer's buttons use .second.
        session().setActiveTool(AnnotationTool::crop);
        settle();
        EXPECT_EQ(shown("cropApply").first, QString::fromUtf8(t.cropApply));
        session().crop().setRect(Rect(10, 10, 200, 100));
        session().applyPendingCrop();
        EXPECT_EQ(toast(), QString::fromUtf8(t.cropApplied));
        // Takes the crop back, so that the next language starts from the uncropped picture.
        session().document()->undo();
    }
    languages.setPreference(before);
    settle();
}

// The settings button's tooltip has named Ctrl+, all along: the keys open the settings, at
// each press.
TEST_F(EditorWindowTest, TheSettingsKeysOpenTheSettingsAtEachPress)
{
    // Counts calls rather than noting that one came, so a press handled twice shows up as well as
    // a press that was lost.
    int opened = 0;
    session().setOnOpenSettings([&opened] { ++opened; });
    ASSERT_TRUE(openActive());
    for (int press = 1; press <= 3; ++press) {
        // Asked again for each press, because the focus may have moved; with no focused widget the
        // key goes to the window itself.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : controller->window();
        QTest::keyClick(focus, Qt::Key_Comma, Qt::ControlModifier);
        // The exact count after each press: the second must read 2, so neither a swallowed repeat
        // nor a double call can hide behind a final total.
        EXPECT_EQ(opened, press);
    }
}

// A window command takes its keys exactly as they are pressed, and only where it applies: a text
// field keeps its own keys, the crop's keys need the crop, and the keypad's Enter is Return.
TEST_F(EditorWindowTest, WindowCommandsTakeTheirExactKeysOnlyWhereTheyApply)
{
    // Set before the window opens, because the tray's search field is the text field the rows
    // below type into and it has to be visible to take the focus.
    session().view().setShowCaptureTray(true);
    ASSERT_TRUE(openActive());
    VectorCanvasView* canvas = controller->view()->canvas();
    auto* field = controller->view()->findChild<QLineEdit*>(QStringLiteral("traySearchField"));
    ASSERT_TRUE(field && field->isVisible());
    // What a row expects, at most one effect. The loop checks all three for each row, so a row
    // also proves that the other two did not happen.
    enum class Effect { none, copy, selectCanvas, applyCrop };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // The rows come in contrasts: the same key with one more modifier, or the same keys with the
    // focus in a field, so that a failure points to the condition that was missed.
    const struct {
        const char* name;
        bool inField;
        bool cropping;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Effect effect;
    } rows[] = {
        {"Ctrl+C copies", false, false, Qt::Key_C, ctrl, Effect::copy},
        {"Ctrl+Alt+C is not copy", false, false, Qt::Key_C, ctrl | Qt::AltModifier, Effect::none},
        {"Ctrl+Shift+C without comments is not copy", false, false, Qt::Key_C, ctrl | Qt::ShiftModifier, Effect::none},
        {"Ctrl+C in a text field is the field's", true, false, Qt::Key_C, ctrl, Effect::none},
        {"Ctrl+A selects the canvas", false, false, Qt::Key_A, ctrl, Effect::selectCanvas},
        {"Ctrl+A in a text field is the field's", true, false, Qt::Key_A, ctrl, Effect::none},
        {"Return applies the crop", false, true, Qt::Key_Return, Qt::NoModifier, Effect::applyCrop},
        {"the keypad's Enter applies the crop", false, true, Qt::Key_Enter, Qt::KeypadModifier, Effect::applyCrop},
        {"Return in a text field while cropping is the field's", true, true, Qt::Key_Return, Qt::NoModifier,
         Effect::none},
    };
    const Rect crop(10, 10, 200, 100);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Makes a crop pending but does not apply it; the key alone must do that. The last row
        // leaves it pending, as the field keeps Return for itself.
        if (row.cropping) {
            session().setActiveTool(AnnotationTool::crop);
            session().crop().setRect(crop);
        }
        // The cast gives both branches a common type; the compiler finds none by itself for two
        // different widget classes.
        QWidget* focus = row.inField ? static_cast<QWidget*>(field) : canvas;
        focus->setFocus(Qt::OtherFocusReason);
        // Without this a key sent to the wrong place would satisfy the rows that expect no effect.
        ASSERT_EQ(QApplication::focusWidget(), focus);
        // The counter runs on through the rows, so only its rise during this one press tells
        // whether something was copied.
        const int writes = clipboard.writes;
        QTest::keyClick(focus, row.key, row.modifiers);
        settle();
        EXPECT_EQ(clipboard.writes > writes, row.effect == Effect::copy);
        EXPECT_EQ(session().isCanvasSelected(), row.effect == Effect::selectCanvas);
        // The applied crop is compared, not the pending one, so a rectangle merely set on the crop
        // tool counts as no effect.
        EXPECT_EQ(session().document()->cropRect() == crop, row.effect == Effect::applyCrop);
        // Undo only where a crop was really applied; in the other rows there is no crop step to
        // take back.
        if (session().document()->cropRect())
            session().document()->undo();
        // Tool and selection go back to their starting state. A selection left over from the
        // Ctrl+A row would make the next row look as if it had selected the canvas.
        session().setActiveTool(AnnotationTool::select);
        session().setIsCanvasSelected(false);
    }
}

TEST_F(EditorWindowTest, HideAndRestoreAroundACapture)
{
    controller->open(addCapture(QStringLiteral("A")), false);
    // True says that a visible window was hidden by this call and that a restore is due.
    EXPECT_TRUE(controller->hideTemporarilyForCapture());
    EXPECT_FALSE(controller->isVisible());
    // Dropping the flag cancels that restore: the next call finds nothing to bring back and the
    // window stays hidden.
    controller->clearHiddenForCaptureFlag();
    controller->restoreIfHiddenForCapture();
    EXPECT_FALSE(controller->isVisible());
    // A window already hidden is not hidden again, and false tells the caller so.
    EXPECT_TRUE(controller->hideTemporarilyForCapture() == false);
    // Shown directly, not through open(), to get a visible window for the second round, in which
    // the flag is kept and the restore takes effect.
    controller->window()->show();
    EXPECT_TRUE(controller->hideTemporarilyForCapture());
    controller->restoreIfHiddenForCapture();
    EXPECT_TRUE(controller->isVisible());
    // Still the single report from open(): hiding for a capture and coming back are not passed on
    // as changes of visibility.
    EXPECT_EQ(visibility, QList<bool>{true});
}

TEST_F(EditorWindowTest, CtrlReturnEndsTypingCopiesAndClosesAfterTheCopy)
{
    const CaptureItem item = addCapture(QStringLiteral("Shot"));
    controller->open(item, false);
    VectorCanvasView* canvas = controller->view()->canvas();
    session().setActiveTool(AnnotationTool::text);
    // The text is still in the field being typed in, not in the document, when the command runs;
    // the command has to end the typing first or the words would be missing from the copy.
    canvas->beginInlineTextEditing(Point(40, 40), std::nullopt, QString(), AnnotationStyle());
    canvas->activeTextField()->setText(QStringLiteral("ship it"));
    controller->command(WindowKeyRules::Shortcut::copyAndClose)->trigger();
    ASSERT_EQ(session().document()->annotations().size(), 1);
    // Already in the library before the window closes, so the typed words do not depend on the
    // delayed close to be saved.
    EXPECT_EQ(library->loadDocumentState(item.id).annotations.size(), 1);
    EXPECT_TRUE(controller->isVisible());
    // The close is left to the scheduler and has come due by 150 ms; advancing it takes the place
    // of a real wait.
    scheduler.advance(150ms);
    EXPECT_FALSE(controller->isVisible());
}

TEST_F(EditorWindowTest, EachPressOfAShortcutRunsItEvenAtTheSameAddress)
{
    // X11 hands every press to the filters at one address; only the time tells them apart.
    controller->open(addCapture(QStringLiteral("Shot")), false);
    // Window commands apply to the active window, so it is made active by hand, without relying on
    // a window manager.
    QApplication::setActiveWindow(controller->window());
    // A button has the focus: no widget but the window answers Ctrl+A there.
    auto* button = controller->view()->findChild<QToolButton*>(QStringLiteral("captureMenuButton"));
    ASSERT_TRUE(button);
    button->setFocus();
    // One event object sent three times, which keeps the address the same at each press.
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    for (int press = 1; press <= 3; ++press) {
        // Cleared before each press, so that the selection seen afterwards comes from this press
        // and not from an earlier one.
        session().setIsCanvasSelected(false);
        // The presses carry the times 1040, 1080 and 1120; with equal times they could not be told
        // apart.
        selectAll.setTimestamp(ulong(1000 + 40 * press));
        // The object remembers being accepted from the last delivery, so a new press has to start
        // as not yet handled.
        selectAll.setAccepted(false);
        QApplication::sendEvent(button, &selectAll);
        EXPECT_TRUE(session().isCanvasSelected()) << press;
    }
}

TEST_F(EditorWindowTest, WindowShortcutsAreAnsweredBeforeTheCanvas)
{
    controller->open(addCapture(QStringLiteral("Shot")), false);
    QApplication::setActiveWindow(controller->window());
    VectorCanvasView* canvas = controller->view()->canvas();
    canvas->setFocus();
    // Puts the canvas in a state where Escape has a meaning for the window: a crop is pending and
    // not yet applied.
    session().setActiveTool(AnnotationTool::crop);
    session().crop().setRect(Rect(10, 10, 300, 200));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(canvas, &escape);
    // One Escape leaves the crop tool, and the document has no crop afterwards: the pending
    // rectangle was dropped, not applied.
    EXPECT_EQ(session().activeTool(), AnnotationTool::select);
    EXPECT_FALSE(session().document()->cropRect());
    // The canvas has the focus and receives the key, yet the window's command answers it, as the
    // selected canvas shows.
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    QApplication::sendEvent(canvas, &selectAll);
    EXPECT_TRUE(session().isCanvasSelected());
}

// One kind of drop and what must be read from it: how many local files, and whether image bytes
// are taken instead.
struct DropRow {
    const char* name;
    // Returns a new object that the caller owns; the loop below takes it into a unique_ptr at
    // once.
    std::function<QMimeData*(const QString& folder)> make;
    int files;
    bool data;
};

TEST_F(EditorWindowTest, DropsTakeLocalFilesFirstAndWebImagesAsData)
{
    const QString png = root.filePath(QStringLiteral("drop.png"));
    plainImage(40, 30).save(png);
    const QByteArray bytes = pngBytes(plainImage(20, 20));
    // Local files win over everything else: a file that comes with its pixels gives one path and
    // no data, so it is not imported twice. A web address counts only when image bytes come with
    // it; the address alone gives nothing and is refused.
    const DropRow rows[] = {
        {"nothing", [](const QString&) { return new QMimeData(); }, 0, false},
        {"plain text",
         [](const QString&) {
             auto* m = new QMimeData();
             m->setText(QStringLiteral("hi"));
             return m;
         },
         0, false},
        {"a file",
         [&](const QString&) {
             auto* m = new QMimeData();
             m->setUrls({QUrl::fromLocalFile(png)});
             return m;
         },
         1, false},
        {"a file with its pixels",
         [&](const QString&) {
             auto* m = new QMimeData();
             m->setUrls({QUrl::fromLocalFile(png)});
             m->setData(QStringLiteral("image/png"), bytes);
             return m;
         },
         1, false},
        {"a web image",
         [&](const QString&) {
             auto* m = new QMimeData();
             m->setUrls({QUrl(QStringLiteral("https://example.org/cat.png"))});
             m->setData(QStringLiteral("image/png"), bytes);
             return m;
         },
         0, true},
        {"a web address alone",
         [](const QString&) {
             auto* m = new QMimeData();
             m->setUrls({QUrl(QStringLiteral("https://example.org/cat.png"))});
             return m;
         },
         0, false},
    };
    for (const DropRow& row : rows) {
        std::unique_ptr<QMimeData> mime(row.make(root.path()));
        const DropImport drop = DropImport::from(*mime);
        EXPECT_EQ(drop.filePaths.size(), row.files) << row.name;
        EXPECT_EQ(!drop.imageData.isEmpty(), row.data) << row.name;
        // accepts() must agree with what from() finds, or the window would welcome a drop and then
        // have nothing to import.
        EXPECT_EQ(DropImport::accepts(*mime), row.files > 0 || row.data) << row.name;
    }

    controller->open(std::nullopt, false);
    auto web = std::make_unique<QMimeData>();
    web->setUrls({QUrl(QStringLiteral("https://example.org/cat.png"))});
    web->setData(QStringLiteral("image/png"), bytes);
    ASSERT_TRUE(controller->view()->handleDrop(*web));
    // The bytes are read after handleDrop has returned, so the test waits for the flag to fall,
    // for five seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !session().isReadingImage(); }, 5000));
    // Dropped bytes have no file name to take a title from, so the capture gets the general title
    // for dropped images.
    EXPECT_EQ(session().currentTitle(), L10n::t(L10nKey::importDroppedImageTitle));

    const QString text = root.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    // Closed before the drop, so that the text is written out when the import opens the file.
    file.close();
    auto notImage = std::make_unique<QMimeData>();
    notImage->setUrls({QUrl::fromLocalFile(text)});
    // Still accepted: the drop is judged by its local path, and that the content is no picture
    // turns up only while importing.
    EXPECT_TRUE(controller->view()->handleDrop(*notImage));
    // Files have a flag of their own, apart from the one for raw bytes above; waiting for the
    // other one could end before this import has failed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !session().isImportingFiles(); }, 5000));
    EXPECT_EQ(session().toastMessage(), L10n::t(L10nKey::toastOpenFileFailed));
}

// Another program's drag: encoded bytes of a type the editor does not list by name, and the
// pixels the platform would decode from them when asked (counted here, never decoded).
class ForeignImageDrag final : public QMimeData {
public:
    ForeignImageDrag(QString type, QByteArray bytes) : m_type(std::move(type)), m_bytes(std::move(bytes)) {}
    // Offers the encoded type first and Qt's own type for ready pixels beside it, so the receiver
    // is free to choose either and the test can see which it took.
    QStringList formats() const override { return {m_type, QStringLiteral("application/x-qt-image")}; }
    bool hasFormat(const QString& type) const override { return formats().contains(type); }
    // Mutable because retrieveData, which counts here, is const.
    mutable int pixelRequests = 0;

protected:
    // QMimeData's getters fetch their content through this function, so a call for the encoded
    // bytes and a call for ready pixels both pass here and can be told apart by type.
    QVariant retrieveData(const QString& type, QMetaType) const override
    {
        if (type == m_type)
            return m_bytes;
        if (type != QLatin1String("application/x-qt-image"))
            return {};
        // Merely asking whether an image is offered goes through formats() and is not counted;
        // asking for its pixels is.
        ++pixelRequests;
        return plainImage(8, 8);
    }

private:
    QString m_type;
    QByteArray m_bytes;
};

// Whatever encoded type a drop brings, its bytes go to the import, which checks the size they
// declare before decoding them off the main thread: a few bytes declaring 20000 x 20000 pixels
// make nothing.
TEST_F(EditorWindowTest, DroppedImagesOfAnyTypeAreCheckedBeforeTheyAreDecoded)
{
    // A plain pixmap: a text header with width, height and top value, then three bytes for each
    // pixel, here 20 * 10 * 3 = 600.
    QByteArray smallPpm = "P6\n20 10\n255\n";
    smallPpm.append(QByteArray(20 * 10 * 3, char(90)));
    // The large pixmap has 64 bytes of content, but its header speaks for 20000 * 20000 * 3 = 1.2
    // billion bytes. The PNG makes the same claim under a type name that is not the usual one, so
    // the type cannot decide alone.
    const struct {
        const char* name;
        QString type;
        QByteArray bytes;
        bool imported;
    } rows[] = {
        {"a small picture", QStringLiteral("image/x-portable-pixmap"), smallPpm, true},
        {"a picture declaring 20000 x 20000", QStringLiteral("image/x-portable-pixmap"),
         QByteArray("P6\n20000 20000\n255\n") + QByteArray(64, char(90)), false},
        {"a PNG by another name declaring 20000 x 20000", QStringLiteral("image/x-png"), pngClaiming(20000, 20000),
         false},
    };
    controller->open(std::nullopt, false);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ForeignImageDrag drag(row.type, row.bytes);
        // True for the oversized ones as well: acceptance goes by the type offered, and the
        // declared size is judged later, by the import.
        EXPECT_TRUE(DropImport::accepts(drag));
        // Taken anew in each turn, as the first row adds an item to the library.
        const qsizetype before = library->items().size();
        ASSERT_TRUE(controller->view()->handleDrop(drag));
        // Looked at as soon as handleDrop returns, before the wait, so the count covers what
        // happened during the call itself.
        EXPECT_EQ(drag.pixelRequests, 0) << "nothing decoded on the main thread";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session().isReadingImage(); }, 5000));
        // A refused picture leaves the library as it was; there is no empty item to stand for it.
        EXPECT_EQ(library->items().size(), before + (row.imported ? 1 : 0));
    }
}

TEST_F(EditorWindowTest, GroupSlotsRememberTheirLastMemberWhateverChoseIt)
{
    controller->open(addCapture(QStringLiteral("Shot")), false);
    ToolPalette* palette = controller->view()->topToolbar()->palette();
    // Taken by position, so the next line makes sure that the fourth slot is still the shapes
    // group before the rest relies on it.
    const auto shapes = ToolPalette::toolSlots()[3];
    ASSERT_EQ(shapes.id, QStringLiteral("shapes"));
    session().setActiveTool(AnnotationTool::arrow);
    // Before a shape has been chosen the slot offers the rectangle, and it is not active, because
    // the arrow belongs to another slot.
    EXPECT_EQ(palette->shownTool(shapes), AnnotationTool::rectangle);
    EXPECT_FALSE(palette->isActive(shapes));

    // The ellipse by its key on the canvas.
    QKeyEvent o(QEvent::KeyPress, Qt::Key_O, Qt::NoModifier, QStringLiteral("o"));
    QApplication::sendEvent(controller->view()->canvas(), &o);
    EXPECT_TRUE(palette->isActive(shapes));
    // The button itself is asked as well, not just the palette, so its face must have followed the
    // key press.
    EXPECT_EQ(palette->mainButton(QStringLiteral("shapes"))->property("shownTool").toString(),
              QStringLiteral("ellipse"));
    // Going on to tools from other slots must not reset the memory: the slot still shows the
    // ellipse while it is inactive.
    for (AnnotationTool other : {AnnotationTool::arrow, AnnotationTool::text, AnnotationTool::crop}) {
        session().setActiveTool(other);
        EXPECT_EQ(palette->shownTool(shapes), AnnotationTool::ellipse);
    }
    // The other groups were never used here and still hold their first choices, so the ellipse was
    // remembered for its own group only.
    EXPECT_EQ(controller->view()->toolMemory().remembered(QStringLiteral("draw")), AnnotationTool::highlighter);
    EXPECT_EQ(controller->view()->toolMemory().remembered(QStringLiteral("focus")), AnnotationTool::spotlight);
    // The main button picks the shown member.
    palette->mainButton(QStringLiteral("shapes"))->click();
    // The crop tool was active last, so the ellipse can only come from the click.
    EXPECT_EQ(session().activeTool(), AnnotationTool::ellipse);
}

TEST_F(EditorWindowTest, OneSlotShowsTheHoverForThePalette)
{
    controller->open(addCapture(QStringLiteral("Shot")), false);
    ToolPalette* palette = controller->view()->topToolbar()->palette();
    // Enter and leave events are sent straight to a slot's frame, which fixes their order and
    // makes the test independent of the real pointer.
    const auto enter = [&](const QString& id) {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(palette->slotFrame(id), &event);
    };
    const auto leave = [&](const QString& id) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(palette->slotFrame(id), &event);
    };
    const QString arrow = QStringLiteral("arrow");
    const QString shapes = QStringLiteral("shapes");
    EXPECT_EQ(palette->hoveredToolSlot(), std::nullopt);
    enter(arrow);
    EXPECT_EQ(palette->hoveredToolSlot(), arrow);
    EXPECT_TRUE(palette->slotFrame(arrow)->isHovered());
    // The next slot reports entering before the last one reports leaving.
    enter(shapes);
    // A late leave from a slot that has already lost the hover must not clear the new one: only
    // the slot that holds the hover may give it up.
    leave(arrow);
    EXPECT_EQ(palette->hoveredToolSlot(), shapes);
    EXPECT_FALSE(palette->slotFrame(arrow)->isHovered());
    EXPECT_TRUE(palette->slotFrame(shapes)->isHovered());
    // Now the leaving slot is the hovered one, so the palette is left with no hover at all.
    leave(shapes);
    EXPECT_EQ(palette->hoveredToolSlot(), std::nullopt);
    EXPECT_FALSE(palette->slotFrame(shapes)->isHovered());
    // The active slot is drawn as active, whichever member it shows.
    session().setActiveTool(AnnotationTool::line);
    // The line belongs to the shapes group, so that slot is marked active though no slot is named
    // after the line.
    EXPECT_TRUE(palette->slotFrame(shapes)->isActive());
    EXPECT_FALSE(palette->slotFrame(arrow)->isActive());
}

TEST_F(EditorWindowTest, ThePinToolOpensTheSidebarOnlyWithComments)
{
    controller->open(addCapture(QStringLiteral("Shot")), false);
    ToolPalette* palette = controller->view()->topToolbar()->palette();
    // Starts closed, so that an open sidebar further down is the work of the tool.
    session().view().setShowCommentsSidebar(false);
    NumberingOptions options = session().document()->numberingOptions();
    // Pins without comments have nothing to show in the sidebar, so choosing the tool must leave
    // it closed.
    options.includeComments = false;
    session().document()->setNumberingOptions(options);
    palette->selectTool(AnnotationTool::numberedPin);
    EXPECT_FALSE(session().view().showCommentsSidebar());
    options.includeComments = true;
    session().document()->setNumberingOptions(options);
    palette->selectTool(AnnotationTool::numberedPin);
    EXPECT_TRUE(session().view().showCommentsSidebar());
    // Choosing the tool a second time keeps the sidebar open; it opens the sidebar and does not
    // toggle it.
    palette->selectTool(AnnotationTool::numberedPin);
    EXPECT_TRUE(session().view().showCommentsSidebar());
    // The tooltip is the tool's name with its key in brackets.
    EXPECT_EQ(ToolPalette::toolTip(AnnotationTool::arrow), displayName(AnnotationTool::arrow) + QStringLiteral(" (A)"));
}

TEST_F(EditorWindowTest, CaptureMenuTitlesCarryTheShortcutInForce)
{
    const QString area = L10n::t(L10nKey::editorCaptureArea);
    const std::optional<HotKeyBinding> binding = settings->binding(GlobalHotKeyAction::captureArea);
    // The binding is read through the optional just below, so the test stops here if there is
    // none.
    ASSERT_TRUE(binding);
    EXPECT_EQ(CaptureMenuModel::captureMenuTitle(area, GlobalHotKeyAction::captureArea, *settings),
              area + QStringLiteral(" (") + binding->localizedDisplayString() + QLatin1Char(')'));
    // With the shortcut removed the title is the bare name, without empty brackets.
    settings->setBinding(std::nullopt, GlobalHotKeyAction::captureArea);
    EXPECT_EQ(CaptureMenuModel::captureMenuTitle(area, GlobalHotKeyAction::captureArea, *settings), area);

    // An entry without a request is noted as 0, so the list shows the grouping as well: 3, 5, 10,
    // then 3, 5, then 3, 5, 10, with a divider between the groups.
    QList<int> seconds;
    for (const CaptureMenuModel::Entry& entry : CaptureMenuModel::timerEntries())
        seconds.append(entry.request ? entry.request->seconds : 0);
    EXPECT_EQ(seconds, (QList<int>{3, 5, 10, 0, 3, 5, 0, 3, 5, 10}));

    controller->open(std::nullopt, false);
    TopToolbar* toolbar = controller->view()->topToolbar();
    toolbar->rebuildCaptureMenu();
    const QList<QAction*> actions = toolbar->captureMenu()->actions();
    // The lines below index into the list, so a menu of another length ends the test here.
    ASSERT_EQ(actions.size(), 12);
    // The bare name again, since the shortcut for this entry was removed above.
    EXPECT_EQ(actions[1]->text(), area);
    QList<CaptureWorkflowMode> requested;
    QObject::connect(toolbar, &TopToolbar::captureRequested,
                     [&](const CaptureWorkflowMode& r) { requested.append(r); });
    // The first entry asks for a quick comment on an area; comparing the whole list also shows
    // that one click sends one request.
    actions[0]->trigger();
    EXPECT_EQ(requested, QList<CaptureWorkflowMode>{CaptureWorkflowMode{CaptureWorkflowMode::Kind::quickCommentArea}});
}

TEST_F(EditorWindowTest, ToolbarUndoSavesAtOnce)
{
    const CaptureItem item = addCapture(QStringLiteral("Shot"));
    controller->open(item, false);
    TopToolbar* toolbar = controller->view()->topToolbar();
    // A freshly opened capture has no step to take back.
    EXPECT_FALSE(toolbar->undoButton()->isEnabled());
    session().document()->addAnnotation(AnnotationItem(AnnotationKind::Rectangle{Rect(10, 10, 50, 50), 0}), true);
    // Saves the rectangle first. Without it the library would be empty of annotations anyway and
    // the check after the undo would prove nothing.
    session().persistCurrentDocument(true);
    EXPECT_TRUE(toolbar->undoButton()->isEnabled());
    toolbar->undoButton()->click();
    // Read right after the click with no wait, so the save has to be part of the undo itself.
    EXPECT_TRUE(library->loadDocumentState(item.id).annotations.isEmpty());
    EXPECT_TRUE(toolbar->redoButton()->isEnabled());
    toolbar->sidebarButton()->click();
    // Compared with the session instead of a fixed value, since the test does not set whether the
    // sidebar starts open or closed.
    EXPECT_EQ(toolbar->sidebarButton()->isActive(), session().view().showCommentsSidebar());
}

// Nothing moves under the pointer: placing the first pin opens the sidebar, selecting a pin
// changes the style bar's context, the pointer over a row shows its controls; the picture, the
// bar's height and the rows stay where they were.
TEST_F(EditorWindowTest, TheEditorHoldsStillUnderThePointer)
{
    // The sidebar has to be closed at the start, because its opening with the first pin is the
    // movement under test.
    session().view().setShowCommentsSidebar(false);
    controller->open(addCapture(QStringLiteral("Shot"), 1200, 700), false);
    EditorWindow* window = controller->window();
    window->resize(1000, 760);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Gives the layout time to come to rest, so that the geometry taken below is the final one.
    QTest::qWait(100);
    VectorCanvasView* canvas = controller->view()->canvas();
    auto* bar = controller->view()->findChild<StyleOptionsBar*>(QStringLiteral("styleBar"));
    auto* sidebar = controller->view()->findChild<CommentsSidebarView*>();
    ASSERT_TRUE(bar && sidebar);
    session().setActiveTool(AnnotationTool::numberedPin);
    QTest::qWait(50);
    // Taken once, before the first pin. Both clicks are aimed with this geometry, so if the
    // picture shifted inside the canvas after the first pin, the second would land off its mark.
    const CanvasGeometry first = canvas->geometry();
    // Turns a point of the picture into a whole screen pixel; the rounding here is what the
    // tolerance at the end allows for.
    const auto globalOf = [&](Point image) { return canvas->mapToGlobal(first.toView(image).toQt()).toPoint(); };
    const auto clickAt = [&](Point image) {
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->mapFromGlobal(globalOf(image)));
    };
    // What must not move, in screen coordinates: measured inside the window, a shift of the canvas
    // as a whole would go unseen.
    struct Look {
        QPoint origin;
        int barHeight = 0;
        QList<QRect> rows;
    };
    // Waits before measuring, so that an animation started by the step has had time to run and its
    // result is what gets compared.
    const auto look = [&] {
        QTest::qWait(300);
        Look seen;
        seen.origin = canvas->mapToGlobal(canvas->geometry().imageDrawRect().origin.toQt()).toPoint();
        seen.barHeight = bar->height();
        for (CommentRowView* row : sidebar->rows())
            seen.rows.append(QRect(row->mapToGlobal(QPoint(0, 0)), row->size()));
        return seen;
    };
    const Look before = look();
    AnnotationDocument& document = *session().document();
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // The order matters: the second pin needs the first one's sidebar open, selecting needs a pin,
    // and the hover needs a row that is not the selected one.
    const Step steps[] = {
        {"the first pin", [&] { clickAt(Point(300, 200)); }},
        {"the second pin", [&] { clickAt(Point(600, 400)); }},
        {"a pin selected", [&] { document.setSelectedAnnotationID(document.annotations().first().id); }},
        {"the pointer over the row of the pin not selected",
         [&] {
             // The first pin was selected in the step before, so the last row is the other pin's
             // and shows what the pointer alone brings out.
             QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
             QApplication::sendEvent(sidebar->rows().last(), &enter);
         }},
    };
    Look last = before;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        const Look now = look();
        // Picture and bar are compared with the very start, so small shifts cannot add up
        // unnoticed from step to step.
        EXPECT_EQ(now.origin, before.origin) << "the picture's place on the screen";
        EXPECT_EQ(now.barHeight, before.barHeight) << "the style bar's height";
        // Rows are compared with the step before, and only as many as both have: a new row is
        // measured when it appears and held to that place from then on.
        for (qsizetype i = 0; i < std::min(now.rows.size(), last.rows.size()); ++i)
            EXPECT_EQ(now.rows[i], last.rows[i]) << "row " << i + 1;
        last = now;
    }
    ASSERT_EQ(document.annotations().size(), 2);
    const Point second = document.annotations()[1].kind.as<AnnotationKind::NumberedPin>()->position;
    // Within the half a screen pixel a click rounds to, in the picture's points.
    const double halfPixel = 0.5 / std::min(first.effectiveScale(), 1.0);
    EXPECT_NEAR(second.x, 600, halfPixel) << "the second pin lands where it was aimed";
    EXPECT_NEAR(second.y, 400, halfPixel) << "the second pin lands where it was aimed";
    // Shows that the sidebar did open, without which the picture holding still would prove
    // nothing.
    EXPECT_TRUE(sidebar->isVisible());
}

// Undo pressed again and again while a new pin's comment has the keys: the field's typing first,
// then the document's steps, and the redo keys back again.
TEST_F(EditorWindowTest, UndoKeysInANewCommentGoOnToTheDocument)
{
    ASSERT_TRUE(openActive());
    VectorCanvasView* canvas = controller->view()->canvas();
    session().setActiveTool(AnnotationTool::numberedPin);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->geometry().toView(Point(200, 150)).toQt().toPoint());
    // The comment field gets the focus some time after the click; typing sooner would send the
    // letters elsewhere.
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<CommentTextEdit*>(QApplication::focusWidget()); }, 2000));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    const AnnotationDocument& document = *session().document();
    // Tells a pin with an empty comment ("pin: ") from no pin at all, the two states that undo has
    // to pass through one after the other.
    auto shown = [&] {
        const QList<NumberedPinEntry> pins = document.numberedPins();
        return pins.isEmpty() ? QStringLiteral("no pin") : QStringLiteral("pin: ") + pins.first().comment;
    };
    ASSERT_EQ(shown(), QStringLiteral("pin: abc"));
    struct Press {
        Qt::KeyboardModifiers modifiers;
        const char* expected;
    };
    const Qt::KeyboardModifiers undo = Qt::ControlModifier;
    const Qt::KeyboardModifiers redo = Qt::ControlModifier | Qt::ShiftModifier;
    // The first undo takes back the typing, the second the pin, and the third finds nothing left.
    // Redo goes the same way back, pin first and then its text, and one press too many changes
    // nothing.
    const Press presses[] = {
        {undo, "pin: "}, {undo, "no pin"}, {undo, "no pin"}, {redo, "pin: "}, {redo, "pin: abc"}, {redo, "pin: abc"},
    };
    int step = 0;
    for (const Press& press : presses) {
        ++step;
        // Looked up for each press: undoing the pin can take its comment field away, and the keys
        // must then work from whatever has the focus or from the window.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : controller->window();
        QTest::keyClick(focus, Qt::Key_Z, press.modifiers);
        EXPECT_EQ(shown(), QString::fromLatin1(press.expected)) << "press " << step;
    }
}

TEST_F(EditorWindowTest, TheToolbarFollowsTheInterfaceScale)
{
    controller->open(std::nullopt, false);
    EXPECT_EQ(controller->view()->topToolbar()->height(), 44);
    // The height is not a plain multiple of the scale: 44 * 0.85 would be 37.4 and 44 * 1.5 would
    // be 66, where 40 and 58 are expected.
    settings->setUiScale(0.85);
    // Read directly after the setting changes, with no settling in between, so the toolbar has to
    // follow at once.
    EXPECT_EQ(controller->view()->topToolbar()->height(), 40);
    settings->setUiScale(1.5);
    EXPECT_EQ(controller->view()->topToolbar()->height(), 58);
    EXPECT_EQ(controller->view()->topToolbar()->undoButton()->width(), 34);
    // The capture menu is a small control below 1.15, a regular one from there.
    const auto captureMenuSize = [&] {
        return controller->view()
            ->topToolbar()
            ->findChild<QWidget*>(QStringLiteral("captureMenuButton"))
            ->property("controlSize");
    };
    // 1.1 and 1.2 lie on either side of the 1.15 limit.
    settings->setUiScale(1.1);
    EXPECT_EQ(captureMenuSize(), "small");
    settings->setUiScale(1.2);
    EXPECT_EQ(captureMenuSize(), "regular");
    settings->setUiScale(1.0);
}

TEST_F(EditorWindowTest, TheToolbarTakesEveryLookInPlaceAndTheFocusedControlKeepsTheKeyboard)
{
    LocalizationManager& languages = LocalizationManager::shared();
    const AppLanguagePreference before = languages.preference();
    ASSERT_TRUE(openActive());
    TopToolbar* toolbar = controller->view()->topToolbar();
    MinimalIconButton* sidebar = toolbar->sidebarButton();
    // The focus goes to one of the toolbar's own buttons, because that is what a rebuilt toolbar
    // would lose.
    sidebar->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), sidebar);

    // Language and height are the state expected after the change, not the change itself.
    struct Change {
        const char* name;
        std::function<void()> apply;
        AppLanguage language;
        int height;
    };
    // The changes add up: the larger scale is applied while German is still in force, so its row
    // expects German words. The last row changes three things at once and brings the scale back to
    // 1.
    const Change changes[] = {
        {"dark theme", [] { AppAppearance::applyTheme(AppThemeMode::obsidianDark); }, AppLanguage::en, 44},
        {"German", [&] { languages.setPreference(AppLanguagePreference::specific(AppLanguage::de)); }, AppLanguage::de,
         44},
        {"larger scale", [&] { settings->setUiScale(1.5); }, AppLanguage::de, 58},
        {"light theme, English, plain scale",
         [&] {
             AppAppearance::applyTheme(AppThemeMode::blushLight);
             languages.setPreference(AppLanguagePreference::specific(AppLanguage::en));
             settings->setUiScale(1.0);
         },
         AppLanguage::en, 44},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        settle();
        // Compared by address, as a new toolbar could look exactly the same.
        EXPECT_EQ(controller->view()->topToolbar(), toolbar) << "the same toolbar, not one built anew";
        EXPECT_EQ(QApplication::focusWidget(), sidebar) << "the focused control keeps the keyboard";
        EXPECT_EQ(sidebar->toolTip(), L10n::resolve(L10nKey::editorCommentsSidebarHelp, change.language));
        EXPECT_EQ(toolbar->height(), change.height);
        const QList<EditorCommand*> commands = toolbar->findChildren<EditorCommand*>();
        // A change of look that added commands without removing the old ones would raise this
        // number at each step.
        EXPECT_EQ(commands.size(), 5) << "its commands once each";
        for (const EditorCommand* command : commands)
            if (command->shortcut() == EditorCommandKeys::undo) {
                // The expected text is put together from the translated word and the keys, so both
                // the word and the key names must have changed language.
                EXPECT_EQ(command->toolTip(),
                          EditorCommand::toolTipFor(L10n::resolve(L10nKey::editorUndo, change.language),
                                                    EditorCommandKeys::undo))
                    << "a command's tooltip follows the language";
            }
    }
    languages.setPreference(before);
    // The scale was set back by the last change; theme and language are left to these lines.
    AppAppearance::applyTheme(AppThemeMode::system);
    settle();
}

TEST_F(EditorWindowTest, AReplacedToastAnimatesInTheSameCapsule)
{
    controller->open(addCapture(QStringLiteral("Shot"), 800, 600), false);
    settle();
    ToastCapsule* toast = controller->view()->toast();
    session().showToast(L10nKey::toastCropReset);
    // The animation has begun by the time showToast returns, so the wait that follows cannot end
    // before it starts.
    EXPECT_TRUE(toast->isAnimating());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toast->isAnimating(); }, 2000));
    // Measured at rest, as the width of the short message; in mid-animation the figure would
    // depend on timing.
    const int shortWidth = toast->width();
    session().showToast(L10nKey::toastPastedOntoCanvas);
    // The words change at once while the capsule is still growing towards them.
    EXPECT_EQ(toast->message(), L10n::t(L10nKey::toastPastedOntoCanvas));
    EXPECT_TRUE(toast->isAnimating());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toast->isAnimating(); }, 2000));
    // The second message is the longer one, so the same capsule must end up wider.
    EXPECT_GT(toast->width(), shortWidth);
    const QWidget* area = toast->parentWidget();
    // One pixel of tolerance covers the halving of odd widths.
    EXPECT_NEAR(toast->geometry().center().x(), area->width() / 2, 1);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge; the gap
    // below it is 14 pixels.
    EXPECT_EQ(toast->geometry().bottom() + 1, area->height() - 14);
}

TEST_F(EditorWindowTest, ScreenshotOfTheWindow)
{
    controller->open(std::nullopt, false);
    settle();
    // The pictures are kept for a person to look at; nothing compares them with a stored image.
    saveForInspection(controller->window()->grab().toImage(), QStringLiteral("editor-window-empty"));
    controller->open(addCapture(QStringLiteral("Shot"), 1600, 1000), false);
    // An arrow and a toast are added so that the second picture shows an annotated capture with a
    // message over it.
    session().document()->addAnnotation(
        AnnotationItem(AnnotationKind::Arrow{Point(200, 200), Point(700, 500), std::nullopt}), true);
    session().showToast(L10nKey::toastCopiedScreenshot);
    settle();
    // Once the toast has come in.
    ToastCapsule* toast = controller->view()->toast();
    EXPECT_EQ(toast->message(), L10n::t(L10nKey::toastCopiedScreenshot));
    // Grabbed earlier, the toast would be half transparent, and differently so on each run.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // No opacity effect means the toast is drawn in full, so that counts as having come
            // in.
            const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(toast->graphicsEffect());
            return !effect || effect->opacity() >= 1;
        },
        2000));
    // Brings the canvas in line with the session before the grab, so that the arrow is in the
    // picture.
    controller->view()->canvas()->refreshFromSession();
    saveForInspection(controller->window()->grab().toImage(), QStringLiteral("editor-window-capture"));
}

} // namespace
} // namespace quillora::test
