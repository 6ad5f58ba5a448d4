/*
 * Drives the zooming of an editor canvas inside a scroll area with pinch, wheel and double-tap
 * input, then checks the scale and where a chosen image point lies on screen. The pinch and wheel
 * tests set a manual zoom of 1 and settle before they take coordinates. Positions go from image to
 * canvas through the geometry and then lose the scroll offset, so a zoom that did not scroll to
 * match shows up as a moved point. Opening size and cursor shape are checked on the same fixture.
 */
#include "CanvasFixture.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace quillora::test {
namespace {

class CanvasZoomTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        // Qt puts off the layout of a hidden widget, so the viewport size and scroll ranges read
        // by the tests need the area shown.
        scroll->show();
    }
    Size viewport() const { return Size(scroll->viewport()->width(), scroll->viewport()->height()); }
    Point scrollPosition() const
    {
        return Point(scroll->horizontalScrollBar()->value(), scroll->verticalScrollBar()->value());
    }
    // Where an image point lies in the viewport, as the user sees it.
    Point onScreen(Point image) const { return canvas->geometry().toView(image) - scrollPosition(); }
};

TEST_F(CanvasZoomTest, PinchStepsAreHeldAndKeepThePointUnderThePointer)
{
    openCapture(AnnotationDocumentState(), 1600, 1200);
    session->view().setManualZoom(1);
    settle();
    const Point anchorImage(700, 500);
    const Point anchorView = canvas->geometry().toView(anchorImage);
    const Point before = onScreen(anchorImage);
    // A magnification of 3 asks for 1 + 3 = 4 times the scale; the step is held to 2, so scale 1
    // becomes 2.
    canvas->handleMagnify(3, anchorView); // held to a doubling
    EXPECT_DOUBLE_EQ(canvas->geometry().effectiveScale(), 2);
    EXPECT_FALSE(session->view().fitToWindow());
    const Point after = onScreen(anchorImage);
    // Scroll bars hold whole numbers, so the point can be off by a fraction of a pixel.
    EXPECT_NEAR(after.x, before.x, 1);
    EXPECT_NEAR(after.y, before.y, 1);
    // The anchor is converted again because its canvas position changed with the scale. 1 - 0.9 =
    // 0.1 is raised to 0.5, and 2 x 0.5 gives 1.
    canvas->handleMagnify(-0.9, canvas->geometry().toView(anchorImage)); // held to a halving
    EXPECT_DOUBLE_EQ(canvas->geometry().effectiveScale(), 1);
}

TEST_F(CanvasZoomTest, CtrlWheelZoomsAroundThePointerAndPlainWheelScrolls)
{
    openCapture(AnnotationDocumentState(), 1600, 1200);
    session->view().setManualZoom(1);
    settle();
    const Point anchorImage(400, 300);
    const QPointF at = view(anchorImage);
    const Point before = onScreen(anchorImage);
    // An angle delta of 120 is one wheel notch in Qt, so the scale is multiplied by the zoom step
    // once.
    QWheelEvent zoom(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &zoom);
    EXPECT_NEAR(canvas->geometry().effectiveScale(), VectorCanvasView::wheelZoomStep, 1e-9);
    EXPECT_NEAR(onScreen(anchorImage).x, before.x, 1);
    EXPECT_NEAR(onScreen(anchorImage).y, before.y, 1);

    QWheelEvent plain(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    plain.setAccepted(false);
    QApplication::sendEvent(canvas, &plain);
    EXPECT_NEAR(canvas->geometry().effectiveScale(), VectorCanvasView::wheelZoomStep, 1e-9);
}

TEST_F(CanvasZoomTest, TheTwoFingerDoubleTapZoomsFromFitAndReturns)
{
    openCapture(AnnotationDocumentState(), 1600, 1200);
    const double fit = canvas->geometry().effectiveScale();
    // Fit leaves 88 in each direction free and takes the smaller ratio, so the whole image shows.
    ASSERT_NEAR(fit, std::min((viewport().width - 88) / 1600, (viewport().height - 88) / 1200), 1e-9);
    const Point centre = canvas->geometry().toView(Point(800, 600));
    canvas->handleSmartMagnify(centre);
    EXPECT_DOUBLE_EQ(canvas->geometry().effectiveScale(), 2);
    canvas->handleSmartMagnify(centre);
    EXPECT_TRUE(session->view().fitToWindow());
    settle();
    // Off fit but within 0.15 of it counts as at fit: the tap zooms in.
    session->view().setManualZoom(fit + 0.1);
    settle();
    canvas->handleSmartMagnify(centre);
    EXPECT_DOUBLE_EQ(canvas->geometry().effectiveScale(), 2);
}

TEST_F(CanvasZoomTest, TallCapturesOpenAtTheTopAndFitTheirWidth)
{
    openCapture(AnnotationDocumentState(), 400, 1200);
    EXPECT_DOUBLE_EQ(canvas->geometry().effectiveScale(), 1);
    EXPECT_EQ(canvas->width(), int(viewport().width));
    // 1200 at scale 1 plus the same 88 that fit leaves free.
    EXPECT_EQ(canvas->height(), 1288);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

TEST_F(CanvasZoomTest, CursorsFollowTheTool)
{
    openCapture();
    const std::pair<AnnotationTool, Qt::CursorShape> rows[] = {{AnnotationTool::select, Qt::ArrowCursor},
                                                               {AnnotationTool::text, Qt::IBeamCursor},
                                                               {AnnotationTool::arrow, Qt::CrossCursor},
                                                               {AnnotationTool::crop, Qt::CrossCursor}};
    for (const auto& [tool, shape] : rows) {
        session->setActiveTool(tool);
        settle();
        EXPECT_EQ(canvas->cursor().shape(), shape) << rawValue(tool).toStdString();
    }
}

} // namespace
} // namespace quillora::test
