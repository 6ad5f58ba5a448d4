// The editor window on a real X display: arrows and rectangles drawn with real pointer drags
// (xdotool), the document file holding them afterwards, and pictures of the window.
#include "EditorWindowX11Fixture.h"

#include "Editor/Canvas/VectorCanvasView.h"
#include "Editor/Controls/MinimalIconButton.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/Views/EditorView.h"
#include "Editor/Views/ToastCapsule.h"
#include "Editor/Views/ToolPalette.h"
#include "Editor/Views/ToolSlotFrame.h"
#include "Editor/Views/TopToolbar.h"
#include "Editor/Window/EditorWindow.h"
#include "Editor/Window/EditorWindowController.h"
#include "Localization/LocalizationManager.h"
#include "Models/AnnotationDocument.h"
#include "Preferences/AppSettings.h"
#include "Storage/CaptureLibraryStore.h"
#include "Support/FakeClipboard.h"
#include "Support/FakeFileDialogs.h"
#include "Support/ManualScheduler.h"
#include "Support/PageCapture.h"
#include "Support/TestEnvironment.h"
#include "Support/Xdotool.h"
#include "Theme/AppAppearance.h"
#include "Theme/QuilloraTheme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace quillora;
using quillora::test::EditorWindowX11Test;
using quillora::test::xdotool;

namespace {

using namespace std::chrono_literals;

// Opens a stored capture in the editor window and judges the result from outside the widgets where
// it can: from the document read back from the library, or from pixels grabbed off the screen.
// Other checks read the session or the tool palette after real pointer moves and key presses. The
// fixture's openOnScreen comes before these steps, because grabs and pointer positions need a
// window that is exposed, active and in its place. The saved pictures are for a person to look at;
// the tests don't compare them with anything.
TEST_F(EditorWindowX11Test, ArrowAndRectangleDrawnWithThePointerAreInTheDocumentFile)
{
    // Opened without a capture for a picture of the empty editor. openOnScreen needs an item, so
    // the wait for the window is done here.
    controller->open(std::nullopt, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window(), 10000));
    QTest::qWait(200);
    saveWindow(QStringLiteral("x11-editor-empty"));

    const CaptureItem item =
        library->saveNewCapture(test::pageCapture(900, 480), 1, QStringLiteral("Quarterly report"), {}).value();
    // The whole capture at its own size: the side panels make room for it.
    controller->session().view().setShowCaptureTray(false);
    controller->session().view().setShowCommentsSidebar(false);
    openOnScreen(item);
    // At scale 1 one image point is one screen pixel, which is what makes the tolerance of 1.5
    // below meaningful; a scaled down canvas would round the pointer positions more coarsely.
    ASSERT_DOUBLE_EQ(canvas()->geometry().effectiveScale(), 1);

    controller->session().setActiveTool(AnnotationTool::arrow);
    // The pointer goes there in eight steps, the last exactly on the end point, so the tool sees a
    // drag and not a jump.
    ASSERT_TRUE(dragWithPointer(Point(120, 300), Point(420, 200)));
    // The rectangle tool by its key, as the user picks it.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("r")}));
    ASSERT_EQ(controller->session().activeTool(), AnnotationTool::rectangle);
    ASSERT_TRUE(dragWithPointer(Point(520, 120), Point(780, 320)));

    // Read from the library and not from the session: no save is asked for here, so this also
    // shows that drawing stores itself.
    const AnnotationDocumentState stored = library->loadDocumentState(item.id);
    // The size is asserted before the items are taken by index; they stand in drawing order, the
    // arrow at 0 and the rectangle at 1.
    ASSERT_EQ(stored.annotations.size(), 2);
    // Gives null when the annotation is of another kind, hence the check before its points are
    // read.
    const auto* arrow = stored.annotations[0].kind.as<AnnotationKind::Arrow>();
    ASSERT_TRUE(arrow);
    EXPECT_NEAR(arrow->start.x, 120, 1.5);
    EXPECT_NEAR(arrow->start.y, 300, 1.5);
    EXPECT_NEAR(arrow->end.x, 420, 1.5);
    EXPECT_NEAR(arrow->end.y, 200, 1.5);
    const auto* rectangle = stored.annotations[1].kind.as<AnnotationKind::Rectangle>();
    ASSERT_TRUE(rectangle);
    EXPECT_NEAR(rectangle->rect.origin.x, 520, 1.5);
    // The drag ran from (520, 120) to (780, 320), so the width is 780 - 520 = 260 and the height
    // 320 - 120 = 200.
    EXPECT_NEAR(rectangle->rect.size.width, 260, 1.5);
    EXPECT_NEAR(rectangle->rect.size.height, 200, 1.5);
    saveWindow(QStringLiteral("x11-editor-drawn"));
}

TEST_F(EditorWindowX11Test, PicturesOfEveryKindSelectedCropAndMargins)
{
    // A plain picture for the image overlay, of the same 120 x 80 as its rectangle below, so it is
    // drawn without stretching.
    QImage overlay(120, 80, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(qRgb(250, 200, 40));
    QByteArray png;
    // The buffer writes into png, which must hold the encoded picture before the list below copies
    // it into the overlay item.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    overlay.save(&buffer, "PNG");
    const AnnotationStyle style;
    // One item of each kind, spread over the 900 x 560 page so that they don't cover each other in
    // the pictures.
    const QList<AnnotationItem> kinds = {
        AnnotationItem(AnnotationKind::Arrow{Point(60, 160), Point(240, 240), Point(150, 140)}, style),
        AnnotationItem(AnnotationKind::Rectangle{Rect(300, 150, 160, 100), 6}, style),
        AnnotationItem(AnnotationKind::Ellipse{Rect(520, 150, 160, 100)}, style),
        AnnotationItem(AnnotationKind::Line{Point(60, 300), Point(240, 330)}, style),
        AnnotationItem(AnnotationKind::Text{Point(300, 290), QStringLiteral("Needs a caption")}, style),
        AnnotationItem(
            AnnotationKind::Freehand{{Point(520, 300), Point(560, 340), Point(620, 290), Point(680, 350)}, true},
            style),
        AnnotationItem(AnnotationKind::Redact{Rect(40, 380, 200, 60), RedactMode::pixelate}, style),
        AnnotationItem(AnnotationKind::Spotlight{Rect(300, 380, 160, 100), true, 0.5}, style),
        AnnotationItem(AnnotationKind::Magnifier{Point(620, 440), 60, 2, std::nullopt}, style),
        AnnotationItem(AnnotationKind::ImageOverlay{Rect(760, 160, 120, 80), png}, style),
        AnnotationItem(AnnotationKind::NumberedPin{Point(800, 420), Point(840, 360), QStringLiteral("one")}, style),
    };
    AnnotationDocumentState state;
    // The document gets copies with the same ids, so the ids in the local list can be used to
    // select the items after the capture is loaded.
    state.annotations = kinds;
    const CaptureItem item =
        library->saveNewCapture(test::pageCapture(900, 560), 1, QStringLiteral("Every kind"), state).value();
    openOnScreen(item);
    EditorSession& session = controller->session();
    session.setActiveTool(AnnotationTool::select);
    for (const AnnotationItem& kind : kinds) {
        session.document()->setSelectedAnnotationID(kind.id);
        // The kind is part of the picture's name, so a second item of the same kind in the list
        // would be saved under the same name as the first.
        saveWindow(QStringLiteral("x11-editor-selected-%1").arg(rawValue(kind.kind.kindCase())));
    }
    // Dropped before the crop so that the last item's selection doesn't show in the pictures that
    // follow.
    session.document()->setSelectedAnnotationID(std::nullopt);
    session.setActiveTool(AnnotationTool::crop);
    session.crop().setRect(Rect(100, 100, 600, 360));
    saveWindow(QStringLiteral("x11-editor-crop"));
    // The crop was only pending; it is given up so that the next picture shows the whole capture
    // inside its margins.
    session.cancelPendingCrop();
    // One margin is four times as wide as the other three, which makes a mix-up of sides easy to
    // see.
    session.document()->setCanvasExpansion(CanvasExpansion(40, 40, 40, 160, CanvasExpansionFill::dark));
    saveWindow(QStringLiteral("x11-editor-margins"));
}

TEST_F(EditorWindowX11Test, TheToastShowsItsTextOnScreenAfterReplacingAnother)
{
    openOnScreen(library->saveNewCapture(test::pageCapture(800, 500), 1, QStringLiteral("Toast"), {}).value());
    ToastCapsule* toast = controller->view()->toast();
    // Counts the light pixels in the middle of the capsule as they stand on the screen, so text
    // that was set but never painted isn't counted.
    const auto whiteInCapsule = [&] {
        QTest::qWait(100);
        // Grabbing window 0 takes the whole screen, so the capsule's corner has to be given in
        // global coordinates.
        const QRect r(toast->mapToGlobal(QPoint(0, 0)), toast->size());
        const QImage shot = toast->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
        int white = 0;
        // Only the middle half of the width is counted, which keeps the capsule's ends and what
        // lies behind them out: at 200 pixels wide, columns 50 to 149.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = shot.width() / 4; x < shot.width() * 3 / 4; ++x)
                white += QColor(shot.pixel(x, y)).lightness() > 200 ? 1 : 0;
        return white;
    };
    controller->session().showToast(L10nKey::toastCropReset);
    // While it is still animating the capsule may be faint or out of place, which would make the
    // count depend on the moment of the grab.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toast->isAnimating(); }, 3000));
    EXPECT_GT(whiteInCapsule(), 20);
    // Shown right after the first one was measured, without waiting for that to go, so the capsule
    // has to change its text in place.
    controller->session().showToast(L10nKey::toastPastedOntoCanvas);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toast->isAnimating(); }, 3000));
    EXPECT_GT(whiteInCapsule(), 20);
    saveWindow(QStringLiteral("x11-editor-toast"));
}

// On a real display the sidebar's empty state and footer show the theme's colours: Qt's grey
// there is the window colour of the desktop's palette, which the offscreen tests never meet.
TEST_F(EditorWindowX11Test, TheSidebarStandsOnTheThemesColoursOnScreen)
{
    openOnScreen(library->saveNewCapture(test::pageCapture(800, 500), 1, QStringLiteral("Plain"), {}).value());
    controller->session().view().setShowCommentsSidebar(true);
    QTest::qWait(300);
    // Returns the colour on the screen as a "#rrggbb" string. A missing part is reported with
    // EXPECT, as ASSERT can't be used in a function that returns a value; the null string then
    // fails the comparison too.
    const auto onScreen = [&](const QString& name) {
        auto* part = controller->window()->findChild<QWidget*>(name);
        EXPECT_TRUE(part && part->isVisible()) << name.toStdString();
        if (!part)
            return QString();
        // A point just inside the top left corner, where the background shows and not the
        // contents.
        const QPoint at = part->mapToGlobal(QPoint(3, 3));
        return part->screen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0).name();
    };
    EXPECT_EQ(onScreen(QStringLiteral("sidebarEmptyScroll")),
              QuilloraTheme::color(QuilloraTheme::ColorRole::chrome).name());
    EXPECT_EQ(onScreen(QStringLiteral("sidebarFooter")),
              QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryChrome).name());
    saveWindow(QStringLiteral("x11-editor-sidebar-empty"));
}

TEST_F(EditorWindowX11Test, AFocusedToolbarButtonStillTakesTheSpaceKeyAfterTheLookChanges)
{
    // The sidebar starts closed, so the space key at the end has a visible effect: the button
    // opens it.
    controller->session().view().setShowCommentsSidebar(false);
    openOnScreen(library->saveNewCapture(test::pageCapture(800, 500), 1, QStringLiteral("Plain"), {}).value());
    TopToolbar* toolbar = controller->view()->topToolbar();
    MinimalIconButton* sidebar = toolbar->sidebarButton();
    // Focus is given directly, as the Tab key would; a click would press the button and open the
    // sidebar too early.
    sidebar->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == sidebar; }, 5000));

    LocalizationManager& languages = LocalizationManager::shared();
    // The language manager is shared by the whole process, so the preference is kept here and put
    // back at the end for the tests that follow.
    const AppLanguagePreference before = languages.preference();
    AppAppearance::applyTheme(AppThemeMode::obsidianDark);
    languages.setPreference(AppLanguagePreference::specific(AppLanguage::de));
    settings->setUiScale(1.25);
    QTest::qWait(300);
    // The look must change on the same toolbar object. A rebuilt one would have lost the focus,
    // and the button pointer taken above would no longer be valid.
    EXPECT_EQ(controller->view()->topToolbar(), toolbar);
    // Read off the screen against the dark chrome colour by name, so the check fails if the
    // toolbar kept its earlier colours.
    const QPoint corner = toolbar->mapToGlobal(QPoint(3, 3));
    EXPECT_EQ(toolbar->screen()->grabWindow(0, corner.x(), corner.y(), 1, 1).toImage().pixelColor(0, 0).name(),
              QuilloraTheme::color(QuilloraTheme::ColorRole::chrome, Appearance::dark).name());
    saveWindow(QStringLiteral("x11-editor-toolbar-after-look-change"));

    // The key goes where the focus was before the change: the sidebar opens.
    ASSERT_TRUE(keys(QStringLiteral("space")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->session().view().showCommentsSidebar(); }, 5000));

    // The scale, language and theme reach beyond this window, so all three are put back before the
    // test ends, and the wait lets the change be handled while the window still exists.
    settings->setUiScale(1.0);
    languages.setPreference(before);
    AppAppearance::applyTheme(AppThemeMode::system);
    QTest::qWait(100);
}

TEST_F(EditorWindowX11Test, ThePointerHoversOneToolSlotAtATime)
{
    openOnScreen(library->saveNewCapture(test::pageCapture(800, 500), 1, QStringLiteral("Hover"), {}).value());
    ToolPalette* palette = controller->view()->topToolbar()->palette();
    // Takes the place of the fixture's function of the same name and sends the motion every time;
    // with --sync each target has to differ from where the pointer already is.
    const auto pointAt = [&](const QWidget* widget) {
        const QPoint p = widget->mapToGlobal(widget->rect().center());
        return xdotool(
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()), QString::number(p.y())});
    };
    // An empty optional stands for no slot at all, as expected once the pointer is over the
    // canvas.
    const auto hovered = [&](const std::optional<QString>& slot) {
        return QTest::qWaitFor([&] { return palette->hoveredToolSlot() == slot; }, 3000);
    };
    ASSERT_TRUE(pointAt(palette->mainButton(QStringLiteral("arrow"))));
    EXPECT_TRUE(hovered(QStringLiteral("arrow")));
    // Across a group slot, from its button to its menu: still the one slot.
    ASSERT_TRUE(pointAt(palette->mainButton(QStringLiteral("shapes"))));
    EXPECT_TRUE(hovered(QStringLiteral("shapes")));
    ASSERT_TRUE(pointAt(palette->menuButton(QStringLiteral("shapes"))));
    // The hovered slot is "shapes" already, so a polling wait would pass at once. The fixed pause
    // gives a wrong leave or enter time to arrive before the value is read.
    QTest::qWait(100);
    EXPECT_EQ(palette->hoveredToolSlot(), QStringLiteral("shapes"));
    // The frames keep a hover state of their own; it has to agree with the palette, with the
    // arrow's frame cleared after the pointer left it.
    EXPECT_TRUE(palette->slotFrame(QStringLiteral("shapes"))->isHovered());
    EXPECT_FALSE(palette->slotFrame(QStringLiteral("arrow"))->isHovered());
    ASSERT_TRUE(pointAt(canvas()));
    EXPECT_TRUE(hovered(std::nullopt));
}

} // namespace
