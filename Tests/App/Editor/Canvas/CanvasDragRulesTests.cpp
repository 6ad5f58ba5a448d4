/*
 * Checks the canvas drag geometry through plain calls on points and rectangles, with no session or
 * widget behind them. A point is first matched to a handle; the drag rules then turn a handle and
 * the pointer's travel or position into margins, a crop or both. Many inputs sit just beside a
 * limit, so a small change to a box size, snap distance or minimum fails a row.
 */
#include "Editor/Canvas/CanvasDragRules.h"
#include "Editor/Canvas/CanvasEdgeHandle.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

using enum CanvasEdgeHandle;

struct HitRow {
    Point point;
    std::optional<CanvasEdgeHandle> handle;
};

TEST(CanvasHandleHitTest, FrameBoxesWinOverTheBandAndTheInsideIsNoHandle)
{
    const Rect r(100, 100, 400, 300);
    const HitRow rows[] = {
        {{100, 100}, topLeft},
        {{111.9, 111.9}, topLeft}, // corner box is 24 x 24, centred
        {{112, 100}, top}, // outside the corner box (half-open), inside the band
        {{300, 88}, top}, // edge box 36 x 24
        {{300, 111.9}, top},
        {{317.9, 88.1}, top},
        {{318.1, 94}, top}, // past the edge box, within 7 of the edge
        {{318.1, 92}, std::nullopt}, // past the box and the band
        {{330, 108.1}, std::nullopt}, // inside the rectangle shrunk by 7
        {{300, 200}, std::nullopt},
        {{500, 400}, bottomRight},
        {{88, 250}, left},
        {{511.9, 250}, right},
        {{512, 250}, std::nullopt},
        {{300, 411.9}, bottom},
        {{300, 413}, std::nullopt}, // beyond both box and band
        {{100, 250}, left},
        {{499.5, 110}, topRight}, // band: near top and right
    };
    for (const HitRow& row : rows)
        EXPECT_EQ(hitTestEdgeHandle(row.point, r, CanvasEdgeHandles::frameBoxes), row.handle)
            << row.point.x << "," << row.point.y;
}

TEST(CanvasHandleHitTest, CropBoxesAreLarger)
{
    const Rect r(100, 100, 400, 300);
    // The point lies 13.9 in from both edges, past the frame's half box of 12 and its band of 7,
    // yet within the larger crop corner box.
    EXPECT_EQ(hitTestEdgeHandle({113.9, 113.9}, r, CanvasEdgeHandles::cropBoxes), topLeft);
    EXPECT_EQ(hitTestEdgeHandle({113.9, 113.9}, r, CanvasEdgeHandles::frameBoxes), std::nullopt);
    EXPECT_EQ(hitTestEdgeHandle({319.9, 86.1}, r, CanvasEdgeHandles::cropBoxes), top);
}

TEST(CanvasHandleHitTest, CursorsByHandle)
{
    EXPECT_EQ(cursorFor(topLeft), Qt::CrossCursor);
    EXPECT_EQ(cursorFor(top), Qt::SizeVerCursor);
    EXPECT_EQ(cursorFor(right), Qt::SizeHorCursor);
}

struct FrameRow {
    const char* name;
    CanvasEdgeHandle handle;
    Point delta;
    CanvasExpansion expansion;
    std::optional<Rect> crop;
};

TEST(CanvasFrameDragTest, MarginsOutwardsCropsInwardsSnapsAndLimits)
{
    const Size image(800, 600);
    const Rect start(0, 0, 800, 600);
    // Arguments run top, left, bottom, right, which is not clockwise.
    const auto margins = [](double t, double l, double b, double r) {
        return CanvasExpansion(t, l, b, r, CanvasExpansionFill::white);
    };
    // Each side is decided on its own: outwards gives a margin, inwards a crop. In the last row
    // the left goes out 20 and the top comes in 30, so the crop starts at (-20, 30) and its 820 x
    // 570 takes in the new margin. Margins are whole numbers: 30.4 gives 30, 20.6 gives 21.
    const FrameRow rows[] = {
        {"right out 100", right, {100, 0}, margins(0, 0, 0, 100), std::nullopt},
        {"right out 5 snaps back", right, {5, 0}, margins(0, 0, 0, 0), std::nullopt},
        {"right in 5 snaps back", right, {-5.9, 0}, margins(0, 0, 0, 0), std::nullopt},
        {"left in 50 crops", left, {50, 0}, margins(0, 0, 0, 0), Rect(50, 0, 750, 600)},
        {"top out 40", top, {0, -40}, margins(40, 0, 0, 0), std::nullopt},
        {"top out 2000 stops at 1600", top, {0, -2000}, margins(1600, 0, 0, 0), std::nullopt},
        {"left in 2000 keeps 32", left, {2000, 0}, margins(0, 0, 0, 0), Rect(768, 0, 32, 600)},
        {"corner out", bottomRight, {30.4, 20.6}, margins(0, 0, 21, 30), std::nullopt},
        {"corner mixed", topLeft, {-20, 30}, margins(0, 20, 0, 0), Rect(-20, 30, 820, 570)},
    };
    for (const FrameRow& row : rows) {
        const CanvasDragRules::FrameDragResult result =
            CanvasDragRules::frameDrag(start, row.handle, row.delta, 1, image, CanvasExpansionFill::white);
        EXPECT_EQ(result.expansion, row.expansion) << row.name;
        EXPECT_EQ(result.cropRect, row.crop) << row.name;
    }
}

TEST(CanvasFrameDragTest, ViewTravelIsDividedByTheHeldScale)
{
    // 100 view points at scale 0.5 are 200 image points.
    const CanvasDragRules::FrameDragResult result = CanvasDragRules::frameDrag(
        Rect(0, 0, 800, 600), right, {100, 0}, 0.5, Size(800, 600), CanvasExpansionFill::dark);
    EXPECT_EQ(result.expansion, CanvasExpansion(0, 0, 0, 200, CanvasExpansionFill::dark));
}

TEST(CanvasCropDragTest, ResizeKeepsSixteenPointsAndStaysOnTheCanvas)
{
    const Rect canvas(0, 0, 800, 600);
    const Rect start(100, 100, 200, 100);
    // The pointer asks for a left edge at 290, but the right edge stays at 300, so the left one
    // stops at 300 - 16 = 284.
    EXPECT_EQ(CanvasDragRules::resizedCrop(start, left, {290, 150}, canvas), Rect(284, 100, 16, 100));
    EXPECT_EQ(CanvasDragRules::resizedCrop(start, bottomRight, {-50, 900}, canvas), Rect(100, 100, 16, 500));
    EXPECT_EQ(CanvasDragRules::resizedCrop(start, topLeft, {-10, -10}, canvas), Rect(0, 0, 300, 200));
    // A top handle ignores x: the bottom stays at 200 and the height becomes 200 - 60 = 140.
    EXPECT_EQ(CanvasDragRules::resizedCrop(start, top, {500, 60}, canvas), Rect(100, 60, 200, 140));
}

TEST(CanvasCropDragTest, MoveStopsAtTheCanvasEdgesAndNewRectsAreClamped)
{
    const Rect canvas(-20, 0, 820, 600);
    const Rect start(100, 100, 200, 100);
    // The travel is (850, 10). x would be 950 but stops at 800 - 200 = 600, and the size is kept.
    EXPECT_EQ(CanvasDragRules::movedCrop(start, {150, 150}, {1000, 160}, canvas), Rect(600, 110, 200, 100));
    EXPECT_EQ(CanvasDragRules::movedCrop(start, {150, 150}, {-500, -500}, canvas), Rect(-20, 0, 200, 100));
    // The start is clamped to x 800 and the end to y 600 before the corners are put in order.
    EXPECT_EQ(CanvasDragRules::newCrop({900, 500}, {700, 700}, canvas), Rect(700, 500, 100, 100));
}

} // namespace
} // namespace quillora
