/*
 * Drives the editor's controls, panels and bars through a real session and checks what they show
 * and what they write. Most tests open a capture with chosen annotations, build a view on the
 * session, then act on either side: a click must reach the document, settings or view state, and a
 * change there must reach the widgets without a manual refresh. Tests of single controls need no
 * session. Those that look at pixels or geometry first run the event loop, since layouts and
 * styles settle there. Theme, interface scale and language are shared state, so they are set
 * before the expectation that depends on them.
 */
#include "ViewsFixture.h"

#include "Editor/Controls/GridSlider.h"
#include "Editor/Controls/LetterStepper.h"
#include "Editor/Controls/Popover.h"
#include "Editor/Controls/RefreshPass.h"
#include "Editor/Controls/SegmentedPicker.h"
#include "Editor/PinSettings/PinSettingsPopoverView.h"
#include "Editor/PreviewBar/CollapsedTrayBar.h"
#include "Editor/PreviewBar/FooterPreviewBar.h"
#include "Editor/Sidebar/CommentRowView.h"
#include "Editor/Sidebar/CommentTextEdit.h"
#include "Editor/Sidebar/CommentsSidebarView.h"
#include "Editor/StyleBar/ColorPaletteView.h"
#include "Editor/StyleBar/CropBar.h"
#include "Editor/StyleBar/ExportSection.h"
#include "Editor/StyleBar/MagnifierPanel.h"
#include "Editor/StyleBar/MarginsPanel.h"
#include "Editor/StyleBar/NumberedPinPanel.h"
#include "Editor/StyleBar/OptionPanel.h"
#include "Editor/StyleBar/StyleBarContext.h"
#include "Editor/StyleBar/StyleOptionsBar.h"
#include "Editor/StyleBar/ValueLabel.h"
#include "Editor/Tray/CaptureTrayView.h"
#include "Localization/L10n.h"
#include "Localization/LocalizationManager.h"
#include "Support/Contrast.h"
#include "Widgets/CheckBox.h"
#include "Widgets/CheckBoxFace.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

#include <functional>

namespace quillora::test {
namespace {

// Every kind, each styled unlike the session's defaults, so that a control refreshed to show it
// really moves.
QList<AnnotationItem> oneOfEach()
{
    // The line width of 9 is read back from the stroke slider in a later test, so changing it here
    // means changing it there.
    const AnnotationStyle wide(NamedColor::blue, 9, 30, true, false, 1, 1.7);
    // Tests pick items by index: 0 is the arrow, 1 the rectangle, 3 the redaction, 4 the spotlight
    // and 6 the image. Add new kinds at the end, or those tests select the wrong item.
    return {
        AnnotationItem(AnnotationKind::Arrow{Point(10, 10), Point(90, 60), std::nullopt}, wide),
        AnnotationItem(AnnotationKind::Rectangle{Rect(100, 10, 80, 50), 0}, wide),
        AnnotationItem(AnnotationKind::Text{Point(10, 100), QStringLiteral("Hi")}, wide),
        AnnotationItem(AnnotationKind::Redact{Rect(200, 10, 80, 50), RedactMode::blur}, wide),
        AnnotationItem(AnnotationKind::Spotlight{Rect(300, 10, 80, 50), true, 0.35}),
        AnnotationItem(AnnotationKind::Magnifier{Point(400, 200), 30, 3, std::nullopt}),
        AnnotationItem(AnnotationKind::ImageOverlay{Rect(10, 300, 20, 20), {}}),
        pinAt(500, 300, QStringLiteral("First")),
        pinAt(540, 300),
    };
}

// The values are compared exactly, not approximately. Adding 0.05 over and over would drift away
// from 0.4 or 0.8 in the last bits, and a value read back from the slider would then differ from
// the one stored.
TEST(ControlsTest, GridSliderValuesAreExactGridPoints)
{
    GridSlider dim(0.35, 0.8, 0.05);
    // From 0.35 to 0.8 in steps of 0.05 there are 9 steps, so 10 grid points numbered 0 to 9.
    EXPECT_EQ(dim.stepCount(), 9);
    EXPECT_EQ(dim.valueAt(9), 0.8);
    EXPECT_EQ(dim.valueAt(1), 0.4);
    dim.setGridValue(0.6);
    EXPECT_EQ(dim.gridValue(), 0.6);
    GridSlider pin(18, 64, 2);
    pin.setGridValue(30);
    EXPECT_EQ(pin.gridValue(), 30);
    // A value beyond the range is held to the nearest end instead of being refused.
    pin.setGridValue(100);
    EXPECT_EQ(pin.gridValue(), 64);
}

TEST(ControlsTest, SegmentedPickerCanShowNoSegmentAndReportsOnlyClicks)
{
    SegmentedPicker picker({QStringLiteral("A"), QStringLiteral("B")});
    QSignalSpy activated(&picker, &SegmentedPicker::activated);
    // An index of -1 stands for a selection that matches no segment, so even the exclusive group
    // must allow all of them to be unchecked.
    picker.setCurrentIndex(-1);
    EXPECT_FALSE(picker.segment(0)->isChecked());
    EXPECT_FALSE(picker.segment(1)->isChecked());
    picker.setCurrentIndex(1);
    // Setting the index from code is silent. A panel that refreshes its picker would otherwise
    // write the shown value back as if the user had chosen it.
    EXPECT_EQ(activated.count(), 0);
    picker.segment(1)->click();
    EXPECT_TRUE(picker.segment(1)->isChecked()) << "clicking the checked segment keeps it checked";
    picker.segment(0)->click();
    EXPECT_EQ(picker.currentIndex(), 0);
    // Both clicks count, including the one on the segment that was already checked, so a receiver
    // must accept being told its current value again.
    EXPECT_EQ(activated.count(), 2);
}

TEST(ControlsTest, LetterStepperShowsAndReadsTheNumberingStyle)
{
    LetterStepper stepper;
    stepper.setRange(1, 999);
    // Letters run from A to Z for 1 to 26, so 27 is the first value with two letters, AA, and 28
    // is AB.
    stepper.setValue(27);
    EXPECT_EQ(stepper.text(), QStringLiteral("27"));
    stepper.setNumberingStyle(NumberingStyle::uppercaseLetters);
    EXPECT_EQ(stepper.text(), QStringLiteral("AA"));
    stepper.setNumberingStyle(NumberingStyle::lowercaseLetters);
    EXPECT_EQ(stepper.text(), QStringLiteral("aa"));
    // The style changes only how the number is written, never the number.
    EXPECT_EQ(stepper.value(), 27);
    // With the old text selected, typing replaces it instead of adding to it.
    stepper.selectAll();
    QTest::keyClicks(&stepper, QStringLiteral("ab"));
    // Has the typed text read at once, without waiting for Enter or for the focus to leave.
    stepper.interpretText();
    EXPECT_EQ(stepper.value(), 28);
}

// Showing a selection, or any refresh, must never write: no undo step, no save, no setting.
TEST_F(ViewsTest, RefreshingEveryPanelWritesNothing)
{
    const QList<AnnotationItem> items = oneOfEach();
    // Crop, margins and the footer preview are all switched on, so the refreshes below have real
    // values to show and not just empty panels.
    AnnotationDocumentState state = stateWith(items);
    state.cropRect = Rect(0, 0, 500, 400);
    state.canvasExpansion = CanvasExpansion(20, 20, 20, 20, CanvasExpansionFill::dark);
    openNew(QStringLiteral("Everything"), state);
    session->view().setShowFooterPreview(true);
    // Work queued by opening the capture is run before the watch starts, so that it cannot be
    // taken for a write made by a refresh.
    scheduler.runAll();

    StyleOptionsBar bar(*session);
    CommentsSidebarView sidebar(*session);
    CaptureTrayView tray(*session);
    FooterPreviewBar preview(*session);
    CollapsedTrayBar collapsed(*session);
    PinSettingsPopoverView popover(*session);
    bar.show();
    // The watch begins after the views are built, so it reports only what the selection changes,
    // tool changes and refreshes below cause.
    const WriteWatch watch(*session, *settings);
    QList<std::pair<QString, AnnotationTool>> steps;
    for (const AnnotationItem& item : items) {
        session->document()->setSelectedAnnotationID(item.id);
        for (AnnotationTool tool : {AnnotationTool::select, AnnotationTool::crop}) {
            // Each item ends on the crop tool, so the next turn leaves it and runs the commit
            // rule. Nothing has moved the pending crop, which means that leaving must not write
            // either.
            session->setActiveTool(tool);
            for (OptionPanel* panel : bar.panels())
                panel->refresh();
            sidebar.refresh();
            tray.refresh();
            preview.refresh();
            collapsed.refresh();
            popover.refresh();
            // The names of the writes are joined into one string, so a failure says what was
            // written and the streamed text says for which kind of item.
            EXPECT_EQ(watch.writes(scheduler).join(QLatin1Char(',')).toStdString(), "")
                << rawValue(item.kind.kindCase()).toStdString();
        }
    }
    session->document()->setSelectedAnnotationID(std::nullopt);
    // The second half has no selected item, which is when the bar has the tool alone to go by.
    for (AnnotationTool tool : AnnotationTools::allCases) {
        session->setActiveTool(tool);
        bar.refresh();
        EXPECT_EQ(watch.writes(scheduler).join(QLatin1Char(',')).toStdString(), "") << rawValue(tool).toStdString();
    }
}

// The shape's Fill check box was the platform's control, faint on the dark style bar: painted from
// the theme, its box stands out from the bar, checked or not, and so does its tick, in both themes.
TEST_F(ViewsTest, StyleBarCheckBoxesReadInBothThemes)
{
    const QList<AnnotationItem> items = oneOfEach();
    openNew(QStringLiteral("Fill"), stateWith(items));
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(themeName(appearance).toStdString());
        ThemeScope theme(appearance);
        // The bar is built inside the theme's scope, so each round has one made under the theme it
        // is judged in.
        StyleOptionsBar bar(*session);
        bar.resize(1400, 40);
        bar.show();
        // The Fill check box belongs to the shape section, which appears for the rectangle.
        session->document()->setSelectedAnnotationID(items[1].id);
        auto* fill = child<CheckBox>(bar, QStringLiteral("strokeFill"));
        ASSERT_NE(fill, nullptr);
        for (const bool checked : {false, true}) {
            fill->setChecked(checked);
            // Lets the layout place the check box and the style apply before the picture is taken.
            QApplication::processEvents();
            // The bar's picture, so the check box stands on the bar's own background.
            const QImage image = bar.grab().toImage();
            saveForInspection(
                image.copy(
                    fill->geometry().translated(fill->parentWidget()->mapTo(&bar, QPoint())).adjusted(-20, -6, 20, 6)),
                QStringLiteral("stylebar-fill-%1-%2")
                    .arg(themeName(appearance), checked ? QStringLiteral("on") : QStringLiteral("off")));
            const QPoint origin = fill->mapTo(&bar, QPoint(0, 0));
            // The background is sampled 2 pixels left of the check box at half its height. It is
            // the colour really painted behind the box, so the contrast is measured against what
            // the user sees and not against a colour from the theme table.
            const QColor background = image.pixelColor(origin + QPoint(-2, fill->height() / 2));
            // The box is given in the check box's own coordinates and the picture in the bar's,
            // hence the shift. Logical positions are used directly as pixel positions, which needs
            // a picture with a device pixel ratio of 1.
            const QRect box = fill->boxRect().toRect().translated(origin);
            expectCheckBoxReads(image, box, background, checked);
        }
        session->document()->setSelectedAnnotationID(std::nullopt);
    }
}

// The focus ring stands outside the box: a titled check box left it one pixel of the two it
// needs, and cut its outer half off. Every check box keeps the whole ring inside itself.
TEST(ControlsTest, TheFocusRingFitsInsideEveryCheckBox)
{
    for (const QString& title : {QString(), QStringLiteral("Fill")}) {
        SCOPED_TRACE(title.toStdString());
        CheckBox box(title);
        // The size hint is the tightest case to check, because a layout may give the check box no
        // more room than it asks for.
        box.resize(box.sizeHint());
        // The face painted where the check box paints it, on a larger canvas that shows what a
        // check box of that size would cut off.
        const int margin = 8;
        // The canvas is 16 pixels larger each way. A grab of the widget itself would end at its
        // edge and could never show what was cut off.
        QImage canvas(box.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        CheckBoxFace::paint(painter, box.boxRect().translated(margin, margin), {Qt::Checked, false, true});
        painter.end();
        const QRect inside(QPoint(margin, margin), box.size());
        int outside = 0;
        // Counts each pixel outside the widget that is not fully transparent, so even a faint
        // smoothed edge of the ring fails. The total is reported once instead of once per pixel.
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (!inside.contains(x, y) && qAlpha(canvas.pixel(x, y)) > 0)
                    ++outside;
        EXPECT_EQ(outside, 0) << "pixels of the ring outside a check box of " << box.width() << " x " << box.height();
    }
}

// The pin options' White outline was the platform's small box, the same size at every interface
// scale: it is the style bar's painted check box, grown with the body text, and reads in both themes.
TEST_F(ViewsTest, PinPopoverOutlineIsThePaintedCheckBox)
{
    openNew(QStringLiteral("Outline"), stateWith({pinAt(10, 10)}));
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(themeName(appearance).toStdString());
        const ThemeScope theme(appearance);
        // Filled in on the pass at scale 1, which therefore has to come before the pass at 1.5.
        double sideAtOne = 0;
        for (const double scale : {1.0, 1.5}) {
            SCOPED_TRACE(scale);
            settings->setUiScale(scale);
            PinSettingsPopoverView popover(*session);
            popover.show();
            auto* outline = child<CheckBox>(popover, QStringLiteral("pinOutline"));
            ASSERT_NE(outline, nullptr);
            EXPECT_EQ(outline->text(), L10n::t(L10nKey::numberingOutline));
            for (const bool checked : {false, true}) {
                {
                    // Only the look is under test. With its signals blocked, the check box changes
                    // its picture without the popover taking it for an edit of the pin options.
                    const QSignalBlocker blocker(outline);
                    outline->setChecked(checked);
                }
                QApplication::processEvents();
                const QImage image = popover.grab().toImage();
                const QPoint origin = outline->mapTo(&popover, QPoint(0, 0));
                expectCheckBoxReads(image, outline->boxRect().toRect().translated(origin),
                                    image.pixelColor(origin + QPoint(-2, outline->height() / 2)), checked);
            }
            // At 1.5 the side must be more than 1.3 times the side at 1, which leaves room for
            // rounding but fails a box of fixed size.
            if (scale == 1)
                sideAtOne = outline->boxSide();
            else
                EXPECT_GT(outline->boxSide(), sideAtOne * 1.3);
        }
    }
    settings->setUiScale(1);
}

TEST_F(ViewsTest, StyleBarShowsTheSectionsOfItsContext)
{
    const QList<AnnotationItem> items = oneOfEach();
    openNew(QStringLiteral("Sections"), stateWith(items));
    StyleOptionsBar bar(*session);
    bar.resize(1400, 40);
    bar.show();
    // isVisibleTo asks whether the widget would show if the bar did, so the answer depends on the
    // bar's own choice of sections and not on the state of the window.
    auto shown = [&](const char* name) { return child<QWidget>(bar, QString::fromLatin1(name))->isVisibleTo(&bar); };
    session->setActiveTool(AnnotationTool::select);
    EXPECT_TRUE(shown("idleHint"));
    EXPECT_FALSE(shown("colorPalette"));
    EXPECT_FALSE(shown("deleteSelected"));

    session->document()->setSelectedAnnotationID(items[1].id);
    EXPECT_EQ(bar.context(), StyleBarContext::shape);
    EXPECT_TRUE(shown("strokeFill"));
    EXPECT_TRUE(shown("deleteSelected"));
    // The rectangle stays selected while the crop tool is active. The tool decides the main
    // section, but the delete button still follows the selection.
    session->setActiveTool(AnnotationTool::crop);
    EXPECT_TRUE(shown("cropBar"));
    EXPECT_FALSE(shown("colorPalette"));
    EXPECT_TRUE(shown("deleteSelected"));
    session->setActiveTool(AnnotationTool::select);

    session->document()->setSelectedAnnotationID(items[0].id);
    EXPECT_FALSE(shown("strokeFill"));
    // The selected item's value shows; moving the slider edits it.
    auto* slider = child<GridSlider>(bar, QStringLiteral("strokeWidthSlider"));
    EXPECT_EQ(slider->gridValue(), 9);
    // The slider counts in grid steps, not in points. Two steps down from 9 give a line width of
    // 7, so one step here is one point.
    slider->setValue(slider->value() - 2);
    EXPECT_EQ(session->document()->annotations()[0].style.lineWidth, 7);
    EXPECT_EQ(slider, child<GridSlider>(bar, QStringLiteral("strokeWidthSlider"))) << "the slider is never rebuilt";
    EXPECT_EQ(child<ValueLabel>(bar, QStringLiteral("strokeWidthLabel"))->value(), QStringLiteral("7"));

    session->document()->setSelectedAnnotationID(items[3].id);
    EXPECT_FALSE(shown("colorPalette"));
    EXPECT_TRUE(shown("redactStrengthSlider"));
    // The item starts as a blur, which has a strength but no colour. The third segment swaps the
    // two controls.
    child<SegmentedPicker>(bar, QStringLiteral("redactModePicker"))->segment(2)->click();
    EXPECT_TRUE(shown("colorPalette"));
    EXPECT_FALSE(shown("redactStrengthSlider"));

    session->document()->setSelectedAnnotationID(items[4].id);
    EXPECT_EQ(child<ValueLabel>(bar, QStringLiteral("spotlightDimLabel"))->value(), QStringLiteral("35%"));
    // 0.35 is the lowest dimming on this slider, so it sits at step 0 although the label reads
    // 35%.
    EXPECT_EQ(child<GridSlider>(bar, QStringLiteral("spotlightDimSlider"))->value(), 0);

    session->document()->setSelectedAnnotationID(items[6].id);
    EXPECT_TRUE(shown("imageLayerHint"));
    // Deleting shifts the positions of the annotations after it, so this comes last among the
    // checks that use the items.
    child<QAbstractButton>(bar, QStringLiteral("deleteSelected"))->click();
    EXPECT_EQ(session->document()->annotations().size(), items.size() - 1);

    // Margins at exactly 0.5 count as none.
    session->document()->setCanvasExpansion(CanvasExpansion(0.5, 0.5, 0.5, 0.5, CanvasExpansionFill::white));
    EXPECT_FALSE(shown("marginsPanel"));
    // A single side above 0.5 is enough to bring the margins panel out.
    session->document()->setCanvasExpansion(CanvasExpansion(1, 0, 0, 0, CanvasExpansionFill::white));
    EXPECT_TRUE(shown("marginsPanel"));

    // Control size rule: small below 1.15, regular from there.
    session->setActiveTool(AnnotationTool::arrow);
    session->document()->setSelectedAnnotationID(std::nullopt);
    settings->setUiScale(1.1);
    EXPECT_EQ(child<GridSlider>(bar, QStringLiteral("strokeWidthSlider"))->property("controlSize"), "small");
    settings->setUiScale(1.2);
    EXPECT_EQ(child<GridSlider>(bar, QStringLiteral("strokeWidthSlider"))->property("controlSize"), "regular");
    // The bar was resized to 40 by hand, but a change of interface scale makes it set its own
    // height again, 46 at 1.2.
    EXPECT_EQ(bar.height(), 46);
}

// The pass object has to turn a request made during a refresh into a later pass. Nesting would let
// the inner refresh change widgets that the outer one is still working through.
TEST(ControlsTest, ARefreshAskedForWhileOneRunsFollowsItInsteadOfNesting)
{
    RefreshPass pass;
    int depth = 0;
    int deepest = 0;
    int runs = 0;
    // Both requests are spent in the first pass. They are merged into one follow-up, which finds
    // none left and asks for nothing, so the total is 2 runs at a depth of 1.
    int asksLeft = 2;
    std::function<void()> refresh = [&] {
        ++runs;
        // The depth would reach 2 if run called the function again before the first call had
        // returned.
        deepest = std::max(deepest, ++depth);
        // Two requests from inside the first pass make one more pass, not two nested ones.
        if (asksLeft > 0) {
            --asksLeft;
            pass.run(refresh);
            if (asksLeft > 0) {
                --asksLeft;
                pass.run(refresh);
            }
        }
        --depth;
    };
    pass.run(refresh);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(pass.isRunning());

    // A refresh that always asks for another stops after a few passes.
    runs = 0;
    std::function<void()> endless = [&] {
        ++runs;
        pass.run(endless);
    };
    // Every pass asks for another, so only the limit inside the pass object ends this: 4 runs in
    // all, counting the first. Without it this call would never return.
    pass.run(endless);
    EXPECT_EQ(runs, 4);
}

TEST_F(ViewsTest, ANarrowStyleBarKeepsOneRowAndCutsNoButton)
{
    const QList<AnnotationItem> items = {pinAt(40, 40, QStringLiteral("Logo"))};
    AnnotationDocumentState state = stateWith(items);
    // The pin brings the colour, pin and delete sections and these margins add the margins panel,
    // enough to overfill a narrow row.
    state.canvasExpansion = CanvasExpansion(20, 20, 20, 20, CanvasExpansionFill::dark);
    openNew(QStringLiteral("Narrow"), state);
    session->setActiveTool(AnnotationTool::select);
    session->document()->setSelectedAnnotationID(items[0].id);
    // The bar sits in a plain column, so resizing the column gives it its width through a layout,
    // as a window would.
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new StyleOptionsBar(*session, &column);
    layout->addWidget(bar);
    layout->addStretch(1);
    column.show();
    auto* trailing = child<QWidget>(*bar, QStringLiteral("styleBarExportAndZoom"));
    auto* scroll = child<QScrollArea>(*bar, QStringLiteral("styleBarContext"));
    auto* strip = child<QWidget>(*bar, QStringLiteral("styleBarContextStrip"));
    auto* remove = child<QWidget>(*bar, QStringLiteral("deleteSelected"));
    // Going from wide to narrow makes the same bar move sections into the overflow menu while it
    // is showing.
    for (const int width : {1900, 1100, 700}) {
        SCOPED_TRACE(width);
        column.resize(width, 400);
        // One turn is not enough: a section changing places alters the strip, which in turn sets
        // off another layout.
        for (int turn = 0; turn < 4; ++turn)
            QApplication::processEvents();
        // The height follows from the interface scale alone, so a lack of width may not make the
        // bar wrap to a second row.
        EXPECT_EQ(bar->height(), int(styleBarHeight(settings->uiScale()))) << "one row";
        QList<QWidget*> shown;
        // Looks at direct children only. Controls inside a section are placed in that section's
        // coordinates and could not be compared with the strip.
        for (QWidget* widget : strip->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (widget->isVisibleTo(strip))
                shown.append(widget);
        auto* menu = child<QWidget>(*bar, QStringLiteral("styleBarOverflowMenu"));
        auto* more = child<QWidget>(*bar, QStringLiteral("styleBarOverflow"));
        // Every section the selection brings is in the row or, with the button, in the overflow menu.
        for (const char* name : {"colorPalette", "numberedPinPanel", "deleteSelected", "marginsPanel"}) {
            QWidget* section = child<QWidget>(*bar, QString::fromLatin1(name));
            // A section that does not fit is handed over to the menu as its new parent, so its
            // parent tells where it is. The menu itself still lies below the bar, which is why the
            // lookup by name finds the section in both places.
            if (section->parentWidget() == strip) {
                EXPECT_TRUE(shown.contains(section)) << name;
            } else {
                EXPECT_TRUE(menu->isAncestorOf(section)) << name;
                EXPECT_TRUE(section->isVisibleTo(menu)) << name;
                EXPECT_TRUE(more->isVisibleTo(strip)) << name;
            }
        }
        for (QWidget* widget : shown) {
            // A child's geometry is in its parent's coordinates, so it can be tested against the
            // strip's own rectangle without mapping.
            EXPECT_TRUE(strip->rect().contains(widget->geometry())) << widget->objectName().toStdString();
            // Narrower than its size hint, a button would have its text cut. A section must move
            // to the menu before it is squeezed.
            EXPECT_GE(widget->width(), widget->sizeHint().width()) << widget->objectName().toStdString();
            for (QWidget* other : shown) {
                if (other != widget) {
                    EXPECT_FALSE(widget->geometry().intersects(other->geometry()))
                        << widget->objectName().toStdString() << " over " << other->objectName().toStdString();
                }
            }
        }
        // Export and zoom keep their place at any width; what gives way is the strip of sections.
        EXPECT_EQ(trailing->geometry().right(), bar->rect().right()) << "export and zoom keep to the right end";
        EXPECT_LE(scroll->geometry().right(), trailing->geometry().left()) << "the strip stops before them";
        // A strip wider than the viewport would need scrolling, and the sections past its edge
        // would be out of sight without being in the menu.
        EXPECT_LE(strip->width(), scroll->viewport()->width()) << "the strip does not run on under export";
        // 700 must overflow and 1900 must not. 1100 may go either way, as it depends on how wide
        // the texts turn out, and only the general checks above apply to it.
        if (width == 700) {
            EXPECT_TRUE(more->isVisibleTo(strip)) << "the overflow menu takes what does not fit";
            EXPECT_TRUE(menu->isAncestorOf(remove));
        }
        if (width == 1900) {
            EXPECT_FALSE(more->isVisibleTo(strip)) << "no overflow when all fits";
        }
        photograph(column, QStringLiteral("stylebar-pin-%1").arg(width), width);
    }
}

TEST_F(ViewsTest, PinPanelPresetsMenuAndPopover)
{
    openNew(QStringLiteral("Pins"), stateWith({pinAt(10, 10), pinAt(40, 10), pinAt(70, 10)}));
    session->setActiveTool(AnnotationTool::numberedPin);
    StyleOptionsBar bar(*session);
    bar.show();
    auto* panel = child<NumberedPinPanel>(bar, QStringLiteral("numberedPinPanel"));
    // The presets carry their state in a dynamic property, so it is read by name.
    auto current = [&](const char* preset) {
        return child<QToolButton>(bar, QStringLiteral("pinPreset.") + QString::fromLatin1(preset))
            ->property("current")
            .toBool();
    };
    EXPECT_EQ(child<ValueLabel>(bar, QStringLiteral("pinSizeLabel"))->value(), QStringLiteral("30"));
    EXPECT_TRUE(current("M"));
    child<QToolButton>(bar, QStringLiteral("pinPreset.L"))->click();
    EXPECT_EQ(child<GridSlider>(bar, QStringLiteral("pinSizeSlider"))->gridValue(), 38);
    EXPECT_TRUE(current("L"));
    child<GridSlider>(bar, QStringLiteral("pinSizeSlider"))->setGridValue(44);
    // 44 matches no preset, so none may stay marked. The mark follows from the present size and
    // not from the last preset clicked.
    EXPECT_FALSE(current("S") || current("M") || current("L"));
    // The tip names the preset's own 30, although the pins are at 44 by now.
    EXPECT_EQ(child<QToolButton>(bar, QStringLiteral("pinPreset.M"))->toolTip(), QStringLiteral("Size M (30 px)"));

    panel->styleMenu()->actions()[2]->trigger();
    // Choosing the third style relabels the existing pins, so the third pin goes from 3 to c.
    EXPECT_EQ(session->document()->numberedPins()[2].label, QStringLiteral("c"));
    EXPECT_TRUE(panel->styleMenu()->actions()[2]->isChecked());
    EXPECT_FALSE(panel->styleMenu()->actions()[0]->isChecked());

    session->view().setShowCommentsSidebar(false);
    auto* comments = child<QCheckBox>(bar, QStringLiteral("pinComments"));
    // Two clicks take the box through both of its states, so the result does not depend on how it
    // started. The sidebar, hidden just before, has to be out at the end.
    comments->click();
    comments->click();
    EXPECT_TRUE(session->view().showCommentsSidebar());

    child<QToolButton>(bar, QStringLiteral("pinMoreOptions"))->click();
    ASSERT_NE(panel->popover(), nullptr);
    EXPECT_TRUE(panel->popover()->isVisible());
    panel->popover()->close();
    // Clean-up after closing may be put off to the event loop, so it gets a turn before the panel
    // is asked again. The panel must then hold no pointer to the closed popover.
    QApplication::processEvents();
    EXPECT_EQ(panel->popover(), nullptr);
}

TEST_F(ViewsTest, StartNumberStepperCoversTheWholeRangeOfTheOptions)
{
    const CaptureItem capture = openNew(QStringLiteral("Start"), stateWith({pinAt(10, 10), pinAt(40, 10)}));
    PinSettingsPopoverView view(*session);
    LetterStepper* stepper = view.startStepper();
    EXPECT_EQ(stepper->minimum(), 1);
    EXPECT_EQ(stepper->maximum(), 999);
    // Kept for comparison: most edits in this popover change the document alone, while some also
    // change the defaults for later captures.
    const NumberingOptions defaults = settings->defaultNumberingOptions();
    stepper->setValue(500);
    EXPECT_EQ(session->document()->numberingOptions().startNumber, 500);
    // Labels count up from the start number, so the second pin shows 500 + 1.
    EXPECT_EQ(session->document()->numberedPins()[1].label, QStringLiteral("501"));
    EXPECT_EQ(stored(capture.id).numberingOptions.startNumber, 500) << "on disk at once";
    stepper->setValue(999);
    EXPECT_EQ(session->document()->numberingOptions().startNumber, 999);
    EXPECT_EQ(settings->defaultNumberingOptions(), defaults) << "the start number stays out of the defaults";
    // One undo goes from 999 back to 500 and not to the beginning, so each change of the stepper
    // is a step of its own.
    session->document()->undo();
    EXPECT_EQ(session->document()->numberingOptions().startNumber, 500);

    NumberingOptions letters = session->document()->numberingOptions();
    letters.style = NumberingStyle::uppercaseLetters;
    letters.startNumber = 27;
    // This change is made past the view, on the document. The open stepper has to follow both the
    // new number and the new style, and 27 in letters is AA.
    session->document()->setNumberingOptions(letters);
    EXPECT_EQ(stepper->text(), QStringLiteral("AA"));

    child<QCheckBox>(view, QStringLiteral("pinOutline"))->click();
    // The outline, like the start number, belongs to the document only.
    EXPECT_EQ(settings->defaultNumberingOptions(), defaults);
    child<SegmentedPicker>(view, QStringLiteral("pinShapePicker"))->segment(2)->click();
    // Choosing a shape does write the defaults, and it writes the complete options. The start
    // number of 27 set above therefore gets into them by this way, though the stepper alone never
    // puts it there.
    EXPECT_EQ(settings->defaultNumberingOptions().badgeShape, PinBadgeShape::capsule);
    EXPECT_EQ(settings->defaultNumberingOptions().startNumber, 27) << "the shape takes the whole options along";
}

TEST_F(ViewsTest, PreviewBarListsCommentedPinsInTheFooterTheme)
{
    openNew(QStringLiteral("Preview"),
            stateWith({pinAt(10, 10, QStringLiteral("one")), pinAt(40, 10, QStringLiteral("  ")),
                       pinAt(70, 10, QStringLiteral("three"))}));
    session->view().setShowFooterPreview(true);
    FooterPreviewBar preview(*session);
    // A comment of spaces counts as none, so the second pin is not listed. The others keep their
    // numbers and the list reads 1, 3.
    EXPECT_EQ(preview.listedLabels(), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    settings->setFooterTheme(FooterTheme::dark);
    EXPECT_TRUE(preview.titleLabel()->text().contains(displayName(FooterTheme::dark)));
    settings->setFooterTheme(FooterTheme::light);
    EXPECT_TRUE(preview.titleLabel()->text().contains(displayName(FooterTheme::light)));
    settings->setShowBrandWatermark(true);
    EXPECT_TRUE(preview.showsBrandLine());
    settings->setShowBrandWatermark(false);
    EXPECT_FALSE(preview.showsBrandLine());
    // The brand line is not one of the listed pins, so turning it on and off leaves the list at
    // two.
    EXPECT_EQ(preview.listedLabels().size(), 2);
    // Closing the preview only hides it. The numbering options are compared to show that the close
    // button changes nothing in the document.
    const NumberingOptions options = session->document()->numberingOptions();
    child<QToolButton>(preview, QStringLiteral("footerPreviewClose"))->click();
    EXPECT_FALSE(session->view().showFooterPreview());
    EXPECT_EQ(session->document()->numberingOptions(), options);
}

TEST_F(ViewsTest, CollapsedBarCountsTheWholeLibraryAndShowsTheTray)
{
    const CaptureItem pinned = addCapture(QStringLiteral("Pinned"));
    ASSERT_TRUE(library->togglePin(pinned.id));
    addCapture(QStringLiteral("Other"));
    // The search hides both captures from the tray, but the collapsed bar counts the library, so
    // its title must still say 2.
    session->setTraySearchText(QStringLiteral("nothing matches this"));
    session->view().setShowCaptureTray(false);
    CollapsedTrayBar bar(*session);
    bar.resize(600, 34);
    bar.show();
    EXPECT_EQ(child<QLabel>(bar, QStringLiteral("collapsedTrayTitle"))->text(), QStringLiteral("Capture Tray (2)"));
    // Clicks the bar itself, away from its button: the whole strip works as a way to open the
    // tray.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(200, 15));
    EXPECT_TRUE(session->view().showCaptureTray());
    // Hidden again, so that the button has something to do and its effect can be told from that of
    // the click above.
    session->view().setShowCaptureTray(false);
    child<QToolButton>(bar, QStringLiteral("collapsedTrayShow"))->click();
    EXPECT_TRUE(session->view().showCaptureTray());
}

// Captions beside controls, hints and the quiet titles are secondary text in both themes: drawn in
// the text colour they competed with what the user acts on.
TEST_F(ViewsTest, CaptionsAndHintsAreSecondaryTextInBothThemes)
{
    openNew(QStringLiteral("Captions"), stateWith({pinAt(20, 20)}));
    using Build = std::function<std::unique_ptr<QWidget>(EditorSession&)>;
    // A table cell cannot hold a type, so the type travels as an empty std::type_identity value.
    // What comes back is a function that builds that view on a given session.
    const auto make = []<typename T>(std::type_identity<T>) -> Build {
        return [](EditorSession& session) { return std::make_unique<T>(session); };
    };
    const struct {
        Build build;
        L10nKey text;
    } cases[] = {
        {make(std::type_identity<ExportSection>{}), L10nKey::editorExportLabel},
        {make(std::type_identity<MarginsPanel>{}), L10nKey::editorMarginsLabel},
        {make(std::type_identity<MagnifierPanel>{}), L10nKey::editorMagnifierZoom},
        {make(std::type_identity<CropBar>{}), L10nKey::editorCropHint},
        {make(std::type_identity<StyleOptionsBar>{}), L10nKey::editorIdleSelectHint},
        {make(std::type_identity<StyleOptionsBar>{}), L10nKey::editorImageLayerHint},
        {make(std::type_identity<PinSettingsPopoverView>{}), L10nKey::numberingStart},
        {make(std::type_identity<CollapsedTrayBar>{}), L10nKey::trayTitle},
    };
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        ThemeScope theme(appearance);
        const QColor secondary = QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText, appearance);
        for (const auto& [build, key] : cases) {
            SCOPED_TRACE(themeName(appearance).toStdString() + " " + rawValue(key).toStdString());
            const std::unique_ptr<QWidget> widget = build(*session);
            widget->resize(900, 60);
            widget->show();
            // A panel standing alone has no style bar to refresh it, so it is done here.
            if (auto* panel = qobject_cast<OptionPanel*>(widget.get()))
                panel->refresh();
            QApplication::processEvents();
            // A text with a placeholder is filled in on the label, so only the part before the
            // first brace can be compared, and only as the start of the label's text.
            const QString text = L10n::t(key).section(QLatin1Char('{'), 0, 0).trimmed();
            const QLabel* found = nullptr;
            // Hidden labels are found too, so a hint can be checked without bringing up the
            // context that shows it. An empty text is ruled out because every label starts with
            // it.
            for (const QLabel* label : widget->findChildren<QLabel*>())
                if (!text.isEmpty() && label->text().startsWith(text))
                    found = label;
            ASSERT_NE(found, nullptr) << text.toStdString();
            // The style may set a label's palette only when it is polished, so this comes before
            // the colour is read.
            const_cast<QLabel*>(found)->ensurePolished();
            // Compared as strings with the alpha value included, so a failure prints both colours
            // in readable form and a mere change in opacity is noticed.
            EXPECT_EQ(found->palette().color(found->foregroundRole()).name(QColor::HexArgb),
                      secondary.name(QColor::HexArgb));
        }
    }
    // The sidebar's empty-state subtitle, on a capture without pins.
    openNew(QStringLiteral("No pins"));
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        ThemeScope theme(appearance);
        CommentsSidebarView sidebar(*session);
        sidebar.show();
        QApplication::processEvents();
        int found = 0;
        for (QLabel* label : sidebar.findChildren<QLabel*>())
            if (label->text() == L10n::t(L10nKey::sidebarEmptySubtitle)) {
                ++found;
                label->ensurePolished();
                EXPECT_EQ(
                    label->palette().color(label->foregroundRole()).name(QColor::HexArgb),
                    QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText, appearance).name(QColor::HexArgb))
                    << themeName(appearance).toStdString();
            }
        // Without this count the loop would pass when no such label exists.
        EXPECT_EQ(found, 1);
    }
}

TEST_F(ViewsTest, StyleBarPopoverAndPreviewScreenshots)
{
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        for (double scale : {0.85, 1.5}) {
            // Runs the fixture's set-up again, so each pair of theme and scale starts from a new
            // session and not from the one the last pair changed.
            SetUp();
            const ThemeScope theme(appearance);
            settings->setUiScale(scale);
            const QString suffix = QStringLiteral("%1-%2").arg(themeName(appearance)).arg(scale);
            const QList<AnnotationItem> items = oneOfEach();
            AnnotationDocumentState state = stateWith(items);
            state.cropRect = Rect(0, 0, 500, 400);
            state.canvasExpansion = CanvasExpansion(20, 20, 20, 20, CanvasExpansionFill::dark);
            openNew(QStringLiteral("Everything"), state, 800, 600, 2);
            QWidget column;
            auto* layout = new QVBoxLayout(&column);
            layout->setSpacing(2);
            layout->setContentsMargins(0, 0, 0, 0);
            QList<StyleOptionsBar*> bars;
            // One bar per context: each item selected in turn, then the crop tool and nothing selected.
            for (qsizetype i = 0; i <= items.size() + 1; ++i) {
                auto* bar = new StyleOptionsBar(*session, &column);
                layout->addWidget(bar);
                bars.append(bar);
            }
            column.resize(1500, 10);
            column.show();
            // All the bars follow one session and would show the same context. Each is therefore
            // brought to its context in turn, photographed, and replaced by a label with its
            // picture before the session moves on.
            for (qsizetype i = 0; i < bars.size(); ++i) {
                if (i < items.size()) {
                    session->document()->setSelectedAnnotationID(items[i].id);
                    session->setActiveTool(AnnotationTool::select);
                } else if (i == items.size()) {
                    // The last item is still selected here, so this picture shows the crop tool
                    // together with a selection.
                    session->setActiveTool(AnnotationTool::crop);
                } else {
                    // The crop tool is left before the selection is cleared, so the last bar shows
                    // the select tool with nothing selected.
                    session->setActiveTool(AnnotationTool::select);
                    session->document()->setSelectedAnnotationID(std::nullopt);
                }
                // Freeze this bar's look: later bars show the next context.
                for (StyleOptionsBar* later : bars.mid(i + 1))
                    later->blockSignals(true);
                bars[i]->refresh();
                // Nested layouts settle over a few turns of the event loop.
                for (int turn = 0; turn < 4; ++turn)
                    QApplication::processEvents();
                const QImage picture = bars[i]->grab().toImage();
                auto* frozen = new QLabel(&column);
                frozen->setPixmap(QPixmap::fromImage(picture));
                // The item replaced is ours to delete.
                delete layout->replaceWidget(bars[i], frozen);
                // The layout has let go of the bar, but the bar is still a child of the column and
                // would be drawn over the pictures if it stayed visible.
                bars[i]->hide();
                for (StyleOptionsBar* later : bars.mid(i + 1))
                    later->blockSignals(false);
            }
            photograph(column, QStringLiteral("stylebar-contexts-") + suffix, 1500);

            PinSettingsPopoverView popover(*session);
            photograph(popover, QStringLiteral("pin-popover-") + suffix);
            // The flag is set before the preview bar is built, so it is already on when the bar
            // first fills itself.
            session->view().setShowFooterPreview(true);
            FooterPreviewBar preview(*session);
            photograph(preview, QStringLiteral("footer-preview-") + suffix, 900);
            session->view().setShowCaptureTray(false);
            CollapsedTrayBar collapsed(*session);
            photograph(collapsed, QStringLiteral("collapsed-tray-") + suffix, 900);
        }
    }
}

} // namespace
} // namespace quillora::test

namespace quillora::test {
namespace {

TEST_F(ViewsTest, ViewsFollowALanguageChange)
{
    openNew(QStringLiteral("Language"), stateWith({pinAt(10, 10)}));
    session->setActiveTool(AnnotationTool::arrow);
    StyleOptionsBar bar(*session);
    CaptureTrayView tray(*session);
    CommentsSidebarView sidebar(*session);
    // The first switch to German only collects the expected texts. The views are then taken to
    // English and back, so that the text found on them is the result of a change they followed.
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::de));
    const QString stroke = L10n::t(L10nKey::editorStrokeWidth);
    const QString title = L10n::t(L10nKey::trayTitle, {{QStringLiteral("count"), 1}});
    const QString placeholder =
        L10n::t(L10nKey::sidebarCommentPlaceholder, {{QStringLiteral("label"), QStringLiteral("1")}});
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    // If both languages had the same text, the checks below would pass on views that never
    // changed.
    ASSERT_NE(stroke, L10n::t(L10nKey::editorStrokeWidth));

    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::de));
    EXPECT_TRUE(bar.findChild<ValueLabel*>(QStringLiteral("strokeWidthLabel"))->findChild<QLabel*>()->text() == stroke);
    EXPECT_EQ(child<QLabel>(tray, QStringLiteral("trayTitle"))->text(), title);
    EXPECT_EQ(sidebar.rows().constFirst()->commentEdit()->placeholderText(), placeholder);
    // The manager is shared by the whole process, so a language left on German would reach the
    // tests that run after this one.
    LocalizationManager::shared().setPreference(AppLanguagePreference::system());
}

} // namespace
} // namespace quillora::test

namespace quillora::test {
namespace {

TEST_F(ViewsTest, SidebarAndPopoverWidthsFollowTheScaleWithinTheirLimits)
{
    struct Row {
        double scale;
        int sidebar;
        int popover;
    };
    // The widths grow with the scale only within limits. From 300 at scale 1, the sidebar would be
    // 255 at 0.85 and 450 at 1.5, but it stops at 285 and 396. The popover, 290 at scale 1, is
    // held to 276 and 392 in the same way.
    for (const Row& row : {Row{0.85, 285, 276}, Row{1.0, 300, 290}, Row{1.5, 396, 392}}) {
        // The scale is set first, as both views are built anew in each row and checked at the
        // width they start with.
        settings->setUiScale(row.scale);
        CommentsSidebarView sidebar(*session);
        PinSettingsPopoverView popover(*session);
        EXPECT_EQ(sidebar.width(), row.sidebar) << row.scale;
        EXPECT_EQ(popover.width(), row.popover) << row.scale;
    }
}

} // namespace
} // namespace quillora::test

// The style bar's sliders and steppers keep their value while a wheel passes over them unfocused:
// the wheel goes on to what holds them.
TEST(WheelNeedsFocusTest, AnUnfocusedSliderOrStepperPassesTheWheelOn)
{
    // Stands for whatever scrolls around the controls. It accepts the wheel, so the event ends
    // here and is counted once.
    struct Holder final : QWidget {
        int wheels = 0;
        void wheelEvent(QWheelEvent* event) override
        {
            ++wheels;
            event->accept();
        }
    };
    const auto turn = [](QWidget& target) {
        const QPointF inside(target.width() / 2.0, target.height() / 2.0);
        // An angle delta of 120 is one notch of an ordinary wheel. It turns upwards because the
        // controls start low in their ranges, where a turn down could leave the value unchanged
        // even with focus.
        QWheelEvent event(inside, target.mapToGlobal(inside), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // As from the window system (sendEvent would clear the mark): Qt hands only such a wheel on
        // to the parent.
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(&target, &event);
    };
    Holder holder;
    auto* slider = new quillora::GridSlider(0, 1, 0.1, &holder);
    auto* stepper = new quillora::LetterStepper(&holder);
    stepper->setRange(1, 99);
    // Something else has to hold the focus for the slider and the stepper to be without it.
    auto* focusSink = new QLineEdit(&holder);
    holder.show();
    holder.activateWindow();
    // A widget gets the keyboard focus only in an active window, so the second half of the test
    // would mean nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&holder));
    // The slider and the stepper have no common base with a value, so each comes with a function
    // that reads its own.
    const QList<std::pair<QWidget*, std::function<int()>>> controls = {
        {slider, [slider] { return slider->value(); }}, {stepper, [stepper] { return stepper->value(); }}};
    for (const auto& [control, value] : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        focusSink->setFocus();
        const int before = value(), wheelsBefore = holder.wheels;
        turn(*control);
        EXPECT_EQ(value(), before);
        // Exactly one more: the control must neither swallow the wheel nor hand it on twice.
        EXPECT_EQ(holder.wheels, wheelsBefore + 1);
        control->setFocus();
        turn(*control);
        EXPECT_NE(value(), before) << "focused, the wheel changes the value";
    }
}
