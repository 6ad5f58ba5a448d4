#include "App/Theme/LookFixture.h"
#include "App/Theme/WidgetSurvey.h"

#include "Editor/Controls/Popover.h"
#include "Editor/Sidebar/CommentRowView.h"
#include "Editor/Sidebar/CommentTextEdit.h"
#include "Editor/Sidebar/CommentsSidebarView.h"
#include "Editor/StyleBar/NumberedPinPanel.h"
#include "Editor/StyleBar/StyleOptionsBar.h"
#include "Editor/Window/EditorWindow.h"
#include "Localization/AppLanguage.h"
#include "Localization/L10n.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <memory>
#include <set>

namespace quillora::test {
namespace {

class WalkerTest : public LookTest, public ::testing::WithParamInterface<Window> {};

// The heads-up panel wraps its status to two lines and then cuts it.
QStringList mayBeCut(Window window)
{
    return window == Window::headsUp ? QStringList{L10n::t(L10nKey::scrollHudManualStatus)} : QStringList{};
}

// In both themes, at the smallest, the normal and the largest interface scale and in every
// language, no label or button of the window is cut and no two laid-out siblings overlap.
TEST_P(WalkerTest, NoTextIsCutAndNoSiblingsOverlapInAnyLook)
{
    const Window window = GetParam();
    if (window == Window::editor)
        openCaptureWithComments();
    for (AppThemeMode theme : {AppThemeMode::blushLight, AppThemeMode::obsidianDark})
        for (double scale : {0.85, 1.0, 1.5})
            for (AppLanguage language : AppLanguages::allCases) {
                const Look look{theme, language, scale};
                apply(look);
                QWidget& shown = build(window);
                QStringList found = window == Window::trayMenu ? cutMenuText(static_cast<QMenu&>(shown))
                                    : isPaintedPanel(window)   ? cutPaintedText(shown, mayBeCut(window))
                                                               : cutTextAndOverlaps(shown);
                // Every button of the editor, settings and onboarding is a painted one or styled from
                // the theme.
                if (window == Window::editor || window == Window::settings || window == Window::onboarding)
                    found << plainPushButtons(shown);
                // The settings form, the editor's sidebar and onboarding's steps read down: nothing
                // sticks out of its scrolling view sideways.
                if (window == Window::editor || window == Window::settings || window == Window::onboarding)
                    found << contentWiderThanView(shown);
                // Onboarding's later steps bring the Back, start and demo buttons.
                if (auto* onboarding = qobject_cast<OnboardingView*>(&shown))
                    for (int step = 1; step < 3; ++step) {
                        onboarding->next();
                        finishAnimations(shown);
                        for (const QString& line :
                             cutTextAndOverlaps(shown) + plainPushButtons(shown) + contentWiderThanView(shown))
                            found << QStringLiteral("step %1: %2").arg(step).arg(line);
                    }
                EXPECT_TRUE(found.isEmpty()) << look.name().toStdString() << ":\n"
                                             << found.join(QLatin1Char('\n')).toStdString();
                // The settings form reflows down to the narrowest window it allows.
                if (window == Window::settings) {
                    shown.resize(shown.minimumWidth(), shown.height());
                    settle();
                    const QStringList narrow = cutTextAndOverlaps(shown) + contentWiderThanView(shown);
                    EXPECT_TRUE(narrow.isEmpty()) << look.name().toStdString() << " at " << shown.width() << " px:\n"
                                                  << narrow.join(QLatin1Char('\n')).toStdString();
                }
                windows.clear();
            }
}

class EditorWalkerTest : public LookTest {
protected:
    // One item of every kind beside `comments` commented pins, with a crop and margins, so the
    // reset-crop button and the margins panel show with every context.
    AnnotationDocumentState everything(int comments)
    {
        const QStringList texts = {QStringLiteral("Logo is blurry"),
                                   QStringLiteral("Wrong colour"),
                                   QStringLiteral("The total does not include the shipping costs yet"),
                                   QStringLiteral("Too dark"),
                                   QStringLiteral("Move left"),
                                   QStringLiteral("Crop this"),
                                   QStringLiteral("Align"),
                                   QStringLiteral("Larger text")};
        QList<AnnotationItem> items = {
            AnnotationItem(AnnotationKind::Arrow{Point(10, 10), Point(90, 60), std::nullopt}),
            rectangleAt(Rect(100, 10, 80, 50)),
            AnnotationItem(AnnotationKind::Text{Point(10, 100), QStringLiteral("Hi")}),
            AnnotationItem(AnnotationKind::Redact{Rect(200, 10, 80, 50), RedactMode::blur}),
            AnnotationItem(AnnotationKind::Spotlight{Rect(300, 10, 80, 50), true, 0.35}),
            AnnotationItem(AnnotationKind::Magnifier{Point(400, 200), 30, 3, std::nullopt}),
            AnnotationItem(AnnotationKind::ImageOverlay{Rect(10, 300, 20, 20), {}}),
        };
        for (int i = 0; i < comments; ++i)
            items.append(pinAt(60 + 80 * i, 420, texts[i]));
        AnnotationDocumentState state = stateWith(items);
        state.cropRect = Rect(0, 0, 700, 500);
        state.canvasExpansion = CanvasExpansion(0, 40, 0, 0, CanvasExpansionFill::dark);
        return state;
    }
};

// Every context of the style bar (with the delete, reset-crop and margins sections), the pin
// popover and the comments-card preview with one, three and eight comments, in both themes, at
// the smallest, the normal and the largest scale and in every language: nothing cut, nothing
// overlapping.
TEST_F(EditorWalkerTest, EveryStyleBarContextThePinPopoverAndThePreviewBar)
{
    for (AppThemeMode theme : {AppThemeMode::blushLight, AppThemeMode::obsidianDark})
        for (double scale : {0.85, 1.0, 1.5})
            for (AppLanguage language : AppLanguages::allCases) {
                const Look look{theme, language, scale};
                SCOPED_TRACE(look.name().toStdString());
                apply(look);
                session->view().setShowCommentsSidebar(true);
                session->view().setShowFooterPreview(true);
                session->setActiveTool(AnnotationTool::select);
                // No pins first: the sidebar's empty state with its Select 1-2-3 Pin Tool button.
                openNew(QStringLiteral("Walk"), {}, 900, 560);
                session->view().setShowCommentsSidebar(true);
                QWidget& editor = build(Window::editor);
                const auto check = [&](const QString& where, QWidget& shown) {
                    const QStringList found =
                        cutTextAndOverlaps(shown) + plainPushButtons(shown) + contentWiderThanView(shown);
                    EXPECT_TRUE(found.isEmpty()) << where.toStdString() << ":\n"
                                                 << found.join(QLatin1Char('\n')).toStdString();
                };
                check(QStringLiteral("no pins"), editor);
                if (language == AppLanguage::de && scale != 1.0)
                    saveForInspection(editor.grab().toImage(), QStringLiteral("look-editor-no-pins-") + look.name());
                openNew(QStringLiteral("Walk"), everything(1), 900, 560);
                finishAnimations(editor);
                check(QStringLiteral("1 comment"), editor);
                for (int comments : {3, 8}) {
                    openNew(QStringLiteral("Walk"), everything(comments), 900, 560);
                    finishAnimations(editor);
                    check(QStringLiteral("%1 comments").arg(comments), editor);
                }
                auto* bar = editor.findChild<StyleOptionsBar*>(QStringLiteral("styleBar"));
                ASSERT_NE(bar, nullptr);
                AnnotationDocument& document = *session->document();
                std::set<StyleBarContext> seen;
                for (const AnnotationItem& item : document.annotations()) {
                    document.setSelectedAnnotationID(item.id);
                    finishAnimations(editor);
                    seen.insert(bar->context());
                    check(QStringLiteral("selected %1").arg(rawValue(item.kind.kindCase())), editor);
                }
                document.setSelectedAnnotationID(std::nullopt);
                for (AnnotationTool tool : {AnnotationTool::select, AnnotationTool::crop, AnnotationTool::redact}) {
                    session->setActiveTool(tool);
                    finishAnimations(editor);
                    seen.insert(bar->context());
                    check(QStringLiteral("tool %1").arg(rawValue(tool)), editor);
                }
                session->toolDefaults().setRedactMode(RedactMode::solid);
                finishAnimations(editor);
                check(QStringLiteral("solid redaction"), editor);
                session->toolDefaults().setRedactMode(RedactMode::pixelate);
                EXPECT_EQ(seen.size(), 10) << "every context visited";

                session->setActiveTool(AnnotationTool::numberedPin);
                finishAnimations(editor);
                auto* pinPanel = bar->findChild<NumberedPinPanel*>();
                ASSERT_NE(pinPanel, nullptr);
                pinPanel->togglePopover();
                finishAnimations(editor);
                ASSERT_NE(pinPanel->popover(), nullptr);
                check(QStringLiteral("pin popover"), *pinPanel->popover());
                pinPanel->togglePopover();
                session->setActiveTool(AnnotationTool::select);
                windows.clear();
            }
}

// What of the style bar a user cannot reach: a control of the context strip outside the strip's
// view, a section the selection brings neither in the row nor in the overflow menu.
QStringList unreachableStyleBarControls(StyleOptionsBar& bar)
{
    auto* scroll = bar.findChild<QScrollArea*>(QStringLiteral("styleBarContext"));
    QWidget* viewport = scroll->viewport();
    QWidget* strip = scroll->widget();
    QWidget* menu = bar.overflowMenu();
    QStringList found;
    for (QWidget* control : strip->findChildren<QWidget*>()) {
        const bool isControl = qobject_cast<QAbstractButton*>(control) || qobject_cast<QAbstractSlider*>(control)
                               || qobject_cast<QLabel*>(control);
        if (!isControl || !control->isVisibleTo(strip))
            continue;
        const QRect seen(control->mapTo(viewport, QPoint(0, 0)), control->size());
        if (!viewport->rect().contains(seen))
            found << QStringLiteral("%1 (%2) outside the strip's view %3 at %4")
                         .arg(control->objectName(), QString::fromLatin1(control->metaObject()->className()))
                         .arg(viewport->width())
                         .arg(seen.left());
    }
    bool overflows = false;
    for (QWidget* control : menu->findChildren<QWidget*>())
        overflows = overflows || control->isVisibleTo(menu);
    if (overflows && !bar.overflowButton()->isVisibleTo(strip))
        found << QStringLiteral("an overflow menu without its button");
    for (const char* name : {"colorPalette", "numberedPinPanel", "deleteSelected", "resetCrop", "marginsPanel"}) {
        QWidget* section = bar.findChild<QWidget*>(QString::fromLatin1(name));
        const bool inRow = section->isVisibleTo(strip);
        const bool inMenu = menu->isAncestorOf(section) && section->isVisibleTo(menu);
        if (!inRow && !inMenu)
            found << QStringLiteral("%1 neither in the row nor in the overflow menu").arg(QString::fromLatin1(name));
    }
    return found;
}

// A pin selected in a capture with a crop and margins, at the editor's first width and larger
// sizes, in every language: every control of the style bar is in view or in the overflow menu,
// and the menu's texts are whole.
TEST_F(EditorWalkerTest, ASelectedPinKeepsEveryStyleBarControlWithinReach)
{
    for (double scale : {1.0, 1.5})
        for (AppLanguage language : AppLanguages::allCases) {
            const Look look{AppThemeMode::blushLight, language, scale};
            SCOPED_TRACE(look.name().toStdString());
            apply(look);
            session->setActiveTool(AnnotationTool::select);
            openNew(QStringLiteral("Walk"), everything(5), 900, 560);
            session->view().setShowCommentsSidebar(true);
            QWidget& editor = build(Window::editor);
            editor.resize(EditorWindow::initialSize);
            auto* bar = editor.findChild<StyleOptionsBar*>(QStringLiteral("styleBar"));
            ASSERT_NE(bar, nullptr);
            AnnotationDocument& document = *session->document();
            for (const AnnotationItem& item : document.annotations())
                if (item.kind.kindCase() == AnnotationKind::Case::numberedPin)
                    document.setSelectedAnnotationID(item.id);
            finishAnimations(editor);
            ASSERT_EQ(bar->context(), StyleBarContext::numberedPin);
            const QStringList found = unreachableStyleBarControls(*bar);
            EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
            if (bar->overflowButton()->isVisible()) {
                bar->toggleOverflowMenu();
                settle();
                const QStringList cut = cutTextAndOverlaps(*bar->overflowMenu());
                EXPECT_TRUE(cut.isEmpty()) << "overflow menu:\n" << cut.join(QLatin1Char('\n')).toStdString();
                if (language == AppLanguage::de || language == AppLanguage::ru)
                    saveForInspection(bar->overflowMenu()->grab().toImage(),
                                      QStringLiteral("look-stylebar-overflow-") + look.name());
                bar->toggleOverflowMenu();
            }
            if (language == AppLanguage::de || language == AppLanguage::ru)
                saveForInspection(bar->grab().toImage(), QStringLiteral("look-stylebar-pin-") + look.name());
            windows.clear();
        }
}

// With five pins, a long comment typed line by line (Shift+Return) into the last one keeps the
// line being typed inside the sidebar's view at every line, at the normal and a large scale.
TEST_F(EditorWalkerTest, ALongCommentKeepsItsCaretInTheSidebarsView)
{
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        apply(Look{AppThemeMode::blushLight, AppLanguage::en, scale});
        session->setActiveTool(AnnotationTool::select);
        openNew(QStringLiteral("Walk"), everything(5), 900, 560);
        session->view().setShowCommentsSidebar(true);
        QWidget& editor = build(Window::editor);
        editor.resize(EditorWindow::initialSize);
        editor.activateWindow();
        finishAnimations(editor);
        auto* sidebar = editor.findChild<CommentsSidebarView*>();
        ASSERT_NE(sidebar, nullptr);
        auto* list = sidebar->findChild<QScrollArea*>(QStringLiteral("sidebarPinList"));
        ASSERT_NE(list, nullptr);
        CommentTextEdit* edit = sidebar->rows().constLast()->commentEdit();
        edit->setFocus();
        settle();
        ASSERT_TRUE(edit->hasFocus());
        edit->moveCursor(QTextCursor::End);
        for (int line = 1; line <= 12; ++line) {
            QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
            QTest::keyClicks(edit, QStringLiteral("line %1 of a long comment").arg(line));
            settle();
            const QRect caret = edit->cursorRect();
            const QRect seen(edit->viewport()->mapTo(list->viewport(), caret.topLeft()), caret.size());
            EXPECT_TRUE(list->viewport()->rect().contains(seen))
                << "line " << line << ": caret at " << seen.top() << ".." << seen.bottom() << " in a view "
                << list->viewport()->height() << " high";
        }
        saveForInspection(editor.grab().toImage(), QStringLiteral("look-sidebar-long-comment-%1").arg(scale));
        windows.clear();
    }
}

using MenuScaleTest = LookTest;

// Menus, the tray's and Qt's own right-click menu of a text field, grow with the interface scale
// like the texts beside them: they stayed at the scale 1 beside texts at 1.5.
TEST_F(MenuScaleTest, MenusFollowTheInterfaceScale)
{
    const auto fieldMenuSize = [] {
        QLineEdit field;
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        // As when it pops up.
        menu->ensurePolished();
        return menu->font().pointSizeF();
    };
    apply(Look{AppThemeMode::blushLight, AppLanguage::en, 1.0});
    const double atOne = static_cast<QMenu&>(build(Window::trayMenu)).font().pointSizeF();
    EXPECT_DOUBLE_EQ(fieldMenuSize(), atOne);
    windows.clear();
    for (double scale : {0.85, 1.5, 1.0}) {
        SCOPED_TRACE(scale);
        apply(Look{AppThemeMode::blushLight, AppLanguage::en, scale});
        EXPECT_NEAR(static_cast<QMenu&>(build(Window::trayMenu)).font().pointSizeF(), atOne * scale, 0.01);
        EXPECT_NEAR(fieldMenuSize(), atOne * scale, 0.01);
        windows.clear();
    }
}

// Qt's own file dialogs (open, save, choose a folder) take the interface scale as the menus do:
// their lists and fields in a font grown by the scale, the dialog first shown larger with them.
// They stayed at the scale 1 beside an editor at 1.5, their columns cut.
TEST_F(MenuScaleTest, FileDialogsFollowTheInterfaceScale)
{
    struct Shown {
        double font = 0;
        double listFont = 0;
        QSize size;
    };
    const auto show = [](const QString& name) {
        QFileDialog dialog(nullptr, QStringLiteral("Save"), QDir::homePath());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.show();
        settle();
        Shown shown{dialog.font().pointSizeF(), 0, dialog.size()};
        if (const auto* list = dialog.findChild<QAbstractItemView*>())
            shown.listFont = list->font().pointSizeF();
        if (!name.isEmpty())
            saveForInspection(dialog.grab().toImage(), name);
        return shown;
    };
    apply(Look{AppThemeMode::blushLight, AppLanguage::en, 1.0});
    const Shown atOne = show(QString());
    ASSERT_GT(atOne.font, 0);
    for (double scale : {1.2, 1.5})
        for (AppLanguage language : {AppLanguage::en, AppLanguage::ru, AppLanguage::zh, AppLanguage::de}) {
            const Look look{AppThemeMode::blushLight, language, scale};
            SCOPED_TRACE(look.name().toStdString());
            apply(look);
            const Shown scaled =
                show(scale == 1.5 && language != AppLanguage::en ? QStringLiteral("look-file-dialog-") + look.name()
                                                                 : QString());
            EXPECT_NEAR(scaled.font, atOne.font * scale, 0.01);
            EXPECT_NEAR(scaled.listFont, atOne.font * scale, 0.01) << "the lists inside take it too";
            // Grown with it, near enough: Qt's first size adds a little of its own to the hint.
            const double grown = 1 + (scale - 1) * 0.75;
            const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size() * 0.9;
            EXPECT_GE(scaled.size.width(), std::min(int(atOne.size.width() * grown), room.width()));
            EXPECT_GE(scaled.size.height(), std::min(int(atOne.size.height() * grown), room.height()));
        }
    apply(Look{AppThemeMode::blushLight, AppLanguage::en, 1.0});
    EXPECT_NEAR(show(QString()).font, atOne.font, 0.01) << "and back";
}

INSTANTIATE_TEST_SUITE_P(Windows, WalkerTest,
                         ::testing::Values(Window::editor, Window::settings, Window::onboarding, Window::trayMenu,
                                           Window::toast, Window::card, Window::strip, Window::countdown,
                                           Window::headsUp),
                         [](const auto& info) { return windowName(info.param).toStdString(); });

} // namespace
} // namespace quillora::test
