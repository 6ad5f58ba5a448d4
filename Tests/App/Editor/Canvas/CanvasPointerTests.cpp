#include "CanvasFixture.h"

#include <cmath>

namespace quillora::test {
namespace {

AnnotationItem rectangleItem(const Rect& r)
{
    return AnnotationItem(AnnotationKind::Rectangle{r, 6});
}

class CanvasPointerTest : public CanvasTest {
protected:
    // A pin pressed at `press` and released at `release` (a click where they are the same), and
    // where it and its tail end up.
    struct PinPlacement {
        Point press;
        Point release;
        Point position;
        std::optional<Point> tail;
    };
    void expectPinsPlaced(std::initializer_list<PinPlacement> placements)
    {
        for (const PinPlacement& row : placements) {
            if (row.press == row.release)
                click(row.press);
            else
                drag(row.press, row.release);
            const auto* pin = items().constLast().kind.as<AnnotationKind::NumberedPin>();
            ASSERT_TRUE(pin);
            EXPECT_EQ(pin->position, row.position) << row.press.x << "," << row.press.y;
            EXPECT_EQ(pin->anchorPoint, row.tail) << row.press.x << "," << row.press.y;
        }
    }
};

TEST_F(CanvasPointerTest, TheCanvasShowsAnOpenCaptureAtZoomOne)
{
    openCapture();
    EXPECT_DOUBLE_EQ(canvas->geometry().effectiveScale(), 1);
    EXPECT_EQ(canvas->geometry().toImage(Point::fromQt(view({10, 20}))), Point(10, 20));
}

TEST_F(CanvasPointerTest, AClickThatMakesNothingReturnsToSelectForEveryToolButThePin)
{
    struct Row {
        AnnotationTool tool;
        bool staysAndAdds;
    };
    const Row rows[] = {
        {AnnotationTool::rectangle, false}, {AnnotationTool::ellipse, false},     {AnnotationTool::line, false},
        {AnnotationTool::arrow, false},     {AnnotationTool::redact, false},      {AnnotationTool::spotlight, false},
        {AnnotationTool::pen, false},       {AnnotationTool::highlighter, false}, {AnnotationTool::numberedPin, true}};
    // A stroke: no tool but select grabs it.
    const AnnotationItem stroke(AnnotationKind::Freehand{{Point(500, 340), Point(600, 340)}, false});
    openCapture(AnnotationDocumentState(std::nullopt, CanvasExpansion(), {stroke}, NumberingOptions()));
    for (const Row& row : rows) {
        session->setActiveTool(row.tool);
        document().setSelectedAnnotationID(stroke.id);
        const qsizetype before = items().size();
        click({100, 100});
        if (row.staysAndAdds) {
            EXPECT_EQ(session->activeTool(), row.tool);
            EXPECT_EQ(items().size(), before + 1);
            continue;
        }
        EXPECT_EQ(session->activeTool(), AnnotationTool::select) << rawValue(row.tool).toStdString();
        EXPECT_EQ(items().size(), before) << rawValue(row.tool).toStdString();
        EXPECT_FALSE(document().selectedAnnotationID()) << rawValue(row.tool).toStdString();

        // On an item the tool cannot grab, the click selects it instead.
        session->setActiveTool(row.tool);
        document().setSelectedAnnotationID(std::nullopt);
        click({550, 340});
        EXPECT_EQ(session->activeTool(), AnnotationTool::select);
        EXPECT_EQ(document().selectedAnnotationID(), stroke.id) << rawValue(row.tool).toStdString();
    }
}

TEST_F(CanvasPointerTest, PinsComeWithOneClickAndGetATailOnlyBeyondSixteenPoints)
{
    const CaptureItem capture = openCapture();
    session->setActiveTool(AnnotationTool::numberedPin);
    session->view().setShowCommentsSidebar(false);
    QSignalSpy* saved = watchSaves();
    click({100, 100});
    ASSERT_EQ(items().size(), 1);
    const auto* pin = items()[0].kind.as<AnnotationKind::NumberedPin>();
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->position, Point(100, 100));
    EXPECT_FALSE(pin->anchorPoint);
    EXPECT_EQ(document().selectedAnnotationID(), items()[0].id);
    EXPECT_EQ(document().focusedCommentPinID(), items()[0].id);
    EXPECT_TRUE(session->view().showCommentsSidebar());
    EXPECT_EQ(session->activeTool(), AnnotationTool::numberedPin);
    EXPECT_EQ(saved->count(), 1);
    EXPECT_EQ(library->loadDocumentState(capture.id).annotations.size(), 1);

    drag({300, 300}, {316, 300});
    EXPECT_FALSE(items()[1].kind.as<AnnotationKind::NumberedPin>()->anchorPoint);
    drag({300, 400}, {317, 400});
    const auto* tailed = items()[2].kind.as<AnnotationKind::NumberedPin>();
    EXPECT_EQ(tailed->position, Point(317, 400));
    EXPECT_EQ(tailed->anchorPoint, Point(300, 400));
}

TEST_F(CanvasPointerTest, APinPressedOrDraggedOffThePictureSitsOnItsEdge)
{
    // An 800 x 600 capture in a 1000 x 800 view, with a left margin of 40: the view shows space
    // around the picture where a click lands outside it.
    openCapture(AnnotationDocumentState(std::nullopt, CanvasExpansion(0, 40, 0, 0, CanvasExpansionFill::dark), {},
                                        NumberingOptions()));
    session->setActiveTool(AnnotationTool::numberedPin);
    // The whole badge stays on the picture: its centre a radius in from the edge.
    const double r = NumberingOptions().resolvedDiameter() / 2;
    expectPinsPlaced({
        {Point(-70, -30), Point(-70, -30), Point(-40 + r, r), std::nullopt},
        {Point(830, 300), Point(830, 300), Point(800 - r, 300), std::nullopt},
        {Point(400, 640), Point(400, 640), Point(400, 600 - r), std::nullopt},
        // In the margin: on the canvas, so it stays.
        {Point(-20, 100), Point(-20, 100), Point(-20, 100), std::nullopt},
        // A tail from inside to beyond the right edge: its badge inside the edge.
        {Point(700, 200), Point(860, 200), Point(800 - r, 200), Point(700, 200)},
    });
}

TEST_F(CanvasPointerTest, APinBesideTheCropSitsOnTheCropsEdge)
{
    openCapture(AnnotationDocumentState(Rect(100, 100, 400, 300), CanvasExpansion(), {}, NumberingOptions()));
    session->setActiveTool(AnnotationTool::numberedPin);
    const double r = NumberingOptions().resolvedDiameter() / 2;
    expectPinsPlaced({
        {Point(300, 200), Point(300, 200), Point(300, 200), std::nullopt},
        {Point(60, 40), Point(60, 40), Point(100 + r, 100 + r), std::nullopt},
        {Point(650, 250), Point(650, 250), Point(500 - r, 250), std::nullopt},
        {Point(300, 450), Point(300, 450), Point(300, 400 - r), std::nullopt},
        // A tail from inside the crop to beyond its right edge: its badge inside the edge.
        {Point(420, 200), Point(560, 200), Point(500 - r, 200), Point(420, 200)},
    });
}

// A stored crop too small to apply leaves the whole canvas in view and in the export, and a pin
// lands where it is clicked instead of on that crop's few points.
TEST_F(CanvasPointerTest, APinIgnoresACropTooSmallToShow)
{
    openCapture(AnnotationDocumentState(Rect(100, 100, 2, 2), CanvasExpansion(), {}, NumberingOptions()));
    session->setActiveTool(AnnotationTool::numberedPin);
    click({300, 200});
    const auto* pin = items().constLast().kind.as<AnnotationKind::NumberedPin>();
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->position, Point(300, 200));
}

TEST_F(CanvasPointerTest, AltDragMovesACopyAsOneUndoStep)
{
    const AnnotationItem box = rectangleItem(Rect(100, 100, 100, 80));
    openCapture(AnnotationDocumentState(std::nullopt, CanvasExpansion(), {box}, NumberingOptions()));
    session->setActiveTool(AnnotationTool::select);
    drag({100, 140}, {200, 190}, Qt::AltModifier);
    ASSERT_EQ(items().size(), 2);
    EXPECT_EQ(items()[0].id, box.id);
    EXPECT_EQ(items()[0].kind, box.kind);
    EXPECT_EQ(items()[1].kind.as<AnnotationKind::Rectangle>()->rect, Rect(200, 150, 100, 80));
    EXPECT_NE(items()[1].id, box.id);
    EXPECT_EQ(document().selectedAnnotationID(), items()[1].id);
    EXPECT_EQ(undoDepth(), 1);
    document().undo();
    ASSERT_EQ(items().size(), 1);
    EXPECT_EQ(items()[0].kind, box.kind);

    // Without movement the copy lies exactly on the original, still one step.
    click({100, 140}, Qt::AltModifier);
    ASSERT_EQ(items().size(), 2);
    EXPECT_EQ(items()[1].kind, box.kind);
    EXPECT_EQ(undoDepth(), 1);
}

TEST_F(CanvasPointerTest, AClickOnAnItemSelectsAndSavesWithoutAnUndoStep)
{
    const AnnotationItem box = rectangleItem(Rect(100, 100, 100, 80));
    openCapture(AnnotationDocumentState(std::nullopt, CanvasExpansion(), {box}, NumberingOptions()));
    session->setActiveTool(AnnotationTool::select);
    QSignalSpy* saved = watchSaves();
    click({100, 140});
    EXPECT_EQ(document().selectedAnnotationID(), box.id);
    EXPECT_EQ(saved->count(), 1);
    EXPECT_FALSE(document().canUndo());
}

TEST_F(CanvasPointerTest, ShiftMakesSquaresAndFortyFiveDegreeLines)
{
    openCapture();
    session->setActiveTool(AnnotationTool::rectangle);
    drag({100, 100}, {160, 120}, Qt::ShiftModifier);
    ASSERT_EQ(items().size(), 1);
    EXPECT_EQ(items()[0].kind.as<AnnotationKind::Rectangle>()->rect, Rect(100, 100, 60, 60));

    session->setActiveTool(AnnotationTool::ellipse);
    drag({400, 400}, {380, 300}, Qt::ShiftModifier);
    EXPECT_EQ(items()[1].kind.as<AnnotationKind::Ellipse>()->rect, Rect(300, 300, 100, 100));

    session->setActiveTool(AnnotationTool::arrow);
    drag({100, 300}, {200, 380}, Qt::ShiftModifier);
    const auto* arrow = items()[2].kind.as<AnnotationKind::Arrow>();
    EXPECT_NEAR(arrow->end.x - arrow->start.x, arrow->end.y - arrow->start.y, 1e-9);
    EXPECT_NEAR(std::hypot(arrow->end.x - 100, arrow->end.y - 300), std::hypot(100, 80), 1e-9);

    session->setActiveTool(AnnotationTool::line);
    drag({100, 500}, {200, 520}, Qt::ShiftModifier);
    const auto* line = items()[3].kind.as<AnnotationKind::Line>();
    EXPECT_NEAR(line->end.y, 500, 1e-9);
}

TEST_F(CanvasPointerTest, TheMagnifierMakesOneByClickThenNeedsADrag)
{
    openCapture();
    session->setActiveTool(AnnotationTool::magnifier);
    click({200, 200});
    ASSERT_EQ(items().size(), 1);
    const auto* lens = items()[0].kind.as<AnnotationKind::Magnifier>();
    EXPECT_EQ(lens->center, Point(200, 200));
    EXPECT_EQ(lens->radius, 36);
    EXPECT_EQ(session->activeTool(), AnnotationTool::magnifier);

    // Used once: a click on empty canvas makes nothing and returns to select.
    click({500, 400});
    EXPECT_EQ(items().size(), 1);
    EXPECT_EQ(session->activeTool(), AnnotationTool::select);

    // A used tool still draws with a real drag; the radius is held to 220.
    session->setActiveTool(AnnotationTool::magnifier);
    session->setHasUsedActiveTool(true);
    drag({500, 300}, {780, 300});
    ASSERT_EQ(items().size(), 2);
    EXPECT_EQ(items()[1].kind.as<AnnotationKind::Magnifier>()->radius, 220);
}

TEST_F(CanvasPointerTest, FreehandNeedsTwoPointsAndSixPointsOfTravelOrPath)
{
    openCapture();
    session->setActiveTool(AnnotationTool::pen);
    // A zigzag: never 6 view points from the press, but 9 points of path.
    press({100, 100});
    moveTo({103, 100});
    moveTo({100, 100});
    moveTo({103, 100});
    release({103, 100});
    ASSERT_EQ(items().size(), 1);
    EXPECT_EQ(items()[0].kind.as<AnnotationKind::Freehand>()->points.size(), 4);

    // Moves closer than 2 points are dropped; a one-point stroke is no stroke.
    session->setActiveTool(AnnotationTool::highlighter);
    press({300, 300});
    moveTo({301, 300});
    release({301, 300});
    EXPECT_EQ(items().size(), 1);
    EXPECT_EQ(session->activeTool(), AnnotationTool::select);
}

TEST_F(CanvasPointerTest, DoubleClicksStraightenArrowsAndOpenPinComments)
{
    const AnnotationItem arrow(AnnotationKind::Arrow{Point(100, 100), Point(300, 100), Point(200, 180)});
    const AnnotationItem pin(AnnotationKind::NumberedPin{Point(500, 400), std::nullopt, QString()});
    openCapture(AnnotationDocumentState(std::nullopt, CanvasExpansion(), {arrow, pin}, NumberingOptions()));
    document().setSelectedAnnotationID(arrow.id);
    session->setActiveTool(AnnotationTool::select);
    doubleClick({200, 180});
    EXPECT_FALSE(items()[0].kind.as<AnnotationKind::Arrow>()->controlPoint);
    EXPECT_EQ(undoDepth(), 1);

    session->setActiveTool(AnnotationTool::crop);
    session->view().setShowCommentsSidebar(false);
    doubleClick({500, 400});
    EXPECT_EQ(document().focusedCommentPinID(), pin.id);
    EXPECT_TRUE(session->view().showCommentsSidebar());
}

TEST_F(CanvasPointerTest, FrameDragsAddMarginsOrCropAsOneUndoStep)
{
    const CaptureItem capture = openCapture();
    session->setActiveTool(AnnotationTool::select);
    const CanvasGeometry g = canvas->geometry();
    ASSERT_DOUBLE_EQ(g.effectiveScale(), 1);
    // The right edge's handle sits on the image's right edge.
    const QPointF rightEdge = view({800, 300});
    dragInView(rightEdge, rightEdge + QPointF(100, 0));
    EXPECT_EQ(document().canvasExpansion().right, 100);
    EXPECT_FALSE(document().cropRect());
    EXPECT_EQ(library->loadDocumentState(capture.id).canvasExpansion.right, 100);
    EXPECT_EQ(undoDepth(), 1);
    document().undo();
    EXPECT_TRUE(document().canvasExpansion().isEmpty());
    settle();

    const QPointF leftEdge = view({0, 300});
    dragInView(leftEdge, leftEdge + QPointF(50, 0));
    EXPECT_EQ(document().cropRect(), Rect(50, 0, 750, 600));
    EXPECT_TRUE(document().canvasExpansion().isEmpty());
    EXPECT_EQ(undoDepth(), 1);
}

TEST_F(CanvasPointerTest, CropGesturesNeedSixPointsAndKeepTwelve)
{
    openCapture();
    session->setActiveTool(AnnotationTool::crop);
    settle();
    const Rect whole(0, 0, 800, 600);
    ASSERT_EQ(session->crop().rect(), whole);
    session->crop().setRect(Rect(100, 100, 300, 200));
    settle();

    // Outside the rectangle: nothing until 6 view points, then a new rectangle.
    press({500, 400});
    moveTo({504, 400});
    EXPECT_EQ(session->crop().rect(), Rect(100, 100, 300, 200));
    moveTo({520, 410});
    EXPECT_EQ(session->crop().rect(), Rect(500, 400, 20, 10));
    release({520, 410});
    // Under 12 points high: the previous rectangle comes back.
    EXPECT_EQ(session->crop().rect(), Rect(100, 100, 300, 200));

    drag({150, 150}, {170, 160}); // inside: moves it
    EXPECT_EQ(session->crop().rect(), Rect(120, 110, 300, 200));

    // A click outside ends cropping and leaves the rectangle as it was.
    click({700, 550});
    EXPECT_EQ(session->activeTool(), AnnotationTool::select);
}

} // namespace
} // namespace quillora::test
