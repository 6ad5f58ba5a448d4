/*
 * Checks the arithmetic that places a capture on the canvas: the scale it is shown at, the
 * rectangle it is drawn in, the frame size it asks for and the mapping between view and image
 * points. Each test fills a CanvasGeometryInput, builds a CanvasGeometry from it and compares the
 * results with numbers worked out by hand, so no window is needed. Many of those numbers rest on
 * 44 points of padding on each side, 88 in all.
 */
#include "Editor/Canvas/CanvasGeometry.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

// Bounds start equal to the viewport, as for a picture that needs no scrolling. Tests with a
// larger frame must set bounds themselves, because the draw rectangle is centred in bounds.
CanvasGeometryInput fitted(Size image, Size viewport)
{
    CanvasGeometryInput in;
    in.imageSize = image;
    in.viewport = viewport;
    in.bounds = viewport;
    return in;
}

struct FitRow {
    Size image;
    Size viewport;
    double scale;
};

TEST(CanvasGeometryTest, FitScaleFollowsTheViewportAndNeverEnlarges)
{
    // The fitted scale is the smaller of (width - 88) / image width and (height - 88) / image
    // height, capped at 1. The 1000 x 2000 image is only 2 widths tall, so its height still
    // counts: (700 - 88) / 2000.
    const FitRow rows[] = {
        {{200, 100}, {1000, 800}, 1},
        // Taller than 2.2 widths: fits the width and scrolls.
        {{400, 1200}, {1000, 700}, 1},
        {{300, 1200}, {388, 700}, 1},
        {{1000, 2000}, {1000, 700}, 612.0 / 2000},
        {{2000, 1000}, {1000, 800}, 912.0 / 2000},
        // A viewport narrower than 208 still fits with 120 points of room.
        {{1000, 500}, {150, 800}, 120.0 / 1000},
    };
    for (const FitRow& row : rows) {
        const CanvasGeometry g(fitted(row.image, row.viewport));
        EXPECT_DOUBLE_EQ(g.effectiveScale(), row.scale) << row.image.width << "x" << row.image.height;
        EXPECT_EQ(g.computedFitScale(), row.scale);
    }
}

TEST(CanvasGeometryTest, SmallCaptureIsCentredAndTheFrameFillsTheViewport)
{
    const CanvasGeometry g(fitted({200, 100}, {1000, 800}));
    EXPECT_EQ(g.imageDrawRect(), Rect(400, 350, 200, 100));
    EXPECT_EQ(g.wantedFrameSize({1000, 800}), Size(1000, 800));
}

TEST(CanvasGeometryTest, TallCaptureFrameGrowsWithPadding)
{
    const CanvasGeometry g(fitted({400, 1200}, {1000, 700}));
    // The height is 1200 + 88 = 1288, while the padded width of 488 is less than the viewport's
    // 1000, so the viewport's width is kept.
    EXPECT_EQ(g.wantedFrameSize({1000, 700}), Size(1000, 1288));
    CanvasGeometryInput in = fitted({400, 1200}, {1000, 700});
    in.bounds = {1000, 1288};
    EXPECT_EQ(CanvasGeometry(in).imageDrawRect(), Rect(300, 44, 400, 1200));
}

TEST(CanvasGeometryTest, ManualZoomIsHeldToItsBounds)
{
    // Zoom is held between 0.25 and 4, and a NaN falls to the lower bound instead of reaching the
    // drawing maths.
    const std::pair<double, double> rows[] = {{5, 4}, {0.1, 0.25}, {2, 2}, {std::nan(""), 0.25}};
    for (const auto& [zoom, shown] : rows) {
        CanvasGeometryInput in = fitted({800, 600}, {1000, 800});
        in.fitToWindow = false;
        in.zoomLevel = zoom;
        const CanvasGeometry g(in);
        EXPECT_DOUBLE_EQ(g.effectiveScale(), shown) << zoom;
        EXPECT_FALSE(g.computedFitScale());
    }
}

TEST(CanvasGeometryTest, FrozenScaleWinsAndNoScrollAreaUsesTheZoomAsIs)
{
    // Fitting would give (300 - 88) / 600, about 0.35, so 0.7 can only come from the frozen scale.
    CanvasGeometryInput in = fitted({800, 600}, {400, 300});
    in.frozenScale = 0.7;
    EXPECT_DOUBLE_EQ(CanvasGeometry(in).effectiveScale(), 0.7);
    in.frozenScale.reset();
    in.viewport.reset();
    // 7 lies above the manual limit of 4, which shows that the limit is not applied without a
    // viewport.
    in.zoomLevel = 7;
    EXPECT_DOUBLE_EQ(CanvasGeometry(in).effectiveScale(), 7);
}

TEST(CanvasGeometryTest, VisibleRectIsTheUsableCropUnlessCropping)
{
    CanvasGeometryInput in = fitted({800, 600}, {1000, 800});
    // The margins are 10 above and 20 to the left, so the whole canvas is the 800 x 600 image
    // grown to (-20, -10, 820, 610).
    in.expansion = CanvasExpansion(10, 20, 0, 0, CanvasExpansionFill::white);
    in.cropRect = Rect(100, 50, -40, 30); // standardised to (60, 50, 40, 30)
    EXPECT_EQ(CanvasGeometry(in).visibleImageRect(), Rect(60, 50, 40, 30));
    EXPECT_EQ(CanvasGeometry(in).activeWorkingCropRect(), Rect(60, 50, 40, 30));
    in.tool = AnnotationTool::crop;
    EXPECT_EQ(CanvasGeometry(in).visibleImageRect(), Rect(-20, -10, 820, 610));
    in.tool = AnnotationTool::select;
    in.cropRect = Rect(10, 10, 3, 300); // too narrow to be a crop
    EXPECT_EQ(CanvasGeometry(in).visibleImageRect(), Rect(-20, -10, 820, 610));
    in.cropRect = Rect(798, 10, 100, 100); // only 2 points of it lie on the canvas
    EXPECT_EQ(CanvasGeometry(in).visibleImageRect(), Rect(-20, -10, 820, 610));
    // A pending crop takes precedence over the stored one as the working rectangle.
    in.pendingCropRect = Rect(5, 5, 50, 50);
    EXPECT_EQ(CanvasGeometry(in).activeWorkingCropRect(), Rect(5, 5, 50, 50));
}

TEST(CanvasGeometryTest, ViewAndImagePointsRoundTrip)
{
    CanvasGeometryInput in = fitted({800, 600}, {500, 400});
    in.fitToWindow = false;
    in.zoomLevel = 2;
    // Twice the image plus padding: 1600 + 88 by 1200 + 88. The 400 x 300 crop is drawn at 800 x
    // 600 and centred, giving the origin (444, 344).
    in.bounds = {1688, 1288};
    in.cropRect = Rect(100, 100, 400, 300);
    const CanvasGeometry g(in);
    EXPECT_EQ(g.imageDrawRect(), Rect(444, 344, 800, 600));
    EXPECT_EQ(g.toView(Point(100, 100)), Point(444, 344));
    // 100 view points from the drawn origin are 50 image points at zoom 2, added to the crop's
    // corner at 100.
    EXPECT_EQ(g.toImage(Point(544, 444)), Point(150, 150));
    EXPECT_DOUBLE_EQ(g.screenWidth(1.8), 0.9);
}

TEST(CanvasGeometryTest, NoImageUsesThePlaceholderSize)
{
    CanvasGeometryInput in;
    EXPECT_EQ(CanvasGeometry(in).fullImageLogicalSize(), Size(640, 420));
}

TEST(CanvasGeometryTest, FrameHandlesAndTolerance)
{
    // The first flag and a tool other than crop are both required. The last flag hides the handles
    // unless the third is set.
    EXPECT_TRUE(shouldShowCanvasFrameHandles(true, AnnotationTool::select, false, false));
    EXPECT_FALSE(shouldShowCanvasFrameHandles(true, AnnotationTool::select, false, true));
    EXPECT_TRUE(shouldShowCanvasFrameHandles(true, AnnotationTool::arrow, true, true));
    EXPECT_FALSE(shouldShowCanvasFrameHandles(true, AnnotationTool::crop, true, false));
    EXPECT_FALSE(shouldShowCanvasFrameHandles(false, AnnotationTool::select, true, false));
    // The tolerance is 10 / scale, capped at 20: at 0.25 the quotient would be 40.
    EXPECT_DOUBLE_EQ(hitTolerance(1), 10);
    EXPECT_DOUBLE_EQ(hitTolerance(0.5), 20);
    EXPECT_DOUBLE_EQ(hitTolerance(0.25), 20);
    EXPECT_DOUBLE_EQ(hitTolerance(2), 5);
}

} // namespace
} // namespace quillora
