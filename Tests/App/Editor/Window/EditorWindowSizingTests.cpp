/*
 * Checks with plain numbers, no window shown, how the editor's first and smallest sizes follow
 * from the room a screen offers. Each case hands an available size and the design's two sizes to
 * EditorWindowSizing::forAvailableArea and compares the result with written figures; two tests go
 * on to place the frame with centredFramePosition. The frame allowance ties both halves together:
 * sizing takes it off the area, and centring counts it in again.
 */
#include "Editor/Window/EditorWindow.h"
#include "Editor/Window/EditorWindowSizing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillora {
namespace {

TEST(EditorWindowSizing, DefaultAndMinimumFitEveryScreenAndScale)
{
    struct Row {
        QSize screenPixels;
        double devicePixelRatio;
        QSize initial;
        QSize minimum;
    };
    // Each side is the design's or what the area leaves beside the frame, whichever is smaller.
    // 1920x1080 at ratio 2 is an area of 960x540; less 16x48 that gives 944x492 for both sizes.
    const Row rows[] = {
        {{1920, 1080}, 1, {1160, 760}, {1020, 580}}, {{1920, 1080}, 1.5, {1160, 672}, {1020, 580}},
        {{1920, 1080}, 2, {944, 492}, {944, 492}},   {{1366, 768}, 1, {1160, 720}, {1020, 580}},
        {{1366, 768}, 1.5, {894, 464}, {894, 464}},  {{1366, 768}, 2, {667, 336}, {667, 336}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.screenPixels.width() << "x" << row.screenPixels.height() << " at "
                                        << row.devicePixelRatio);
        // Qt's logical screen: the pixels divided by the ratio.
        const QRect available(0, 0, int(std::floor(row.screenPixels.width() / row.devicePixelRatio)),
                              int(std::floor(row.screenPixels.height() / row.devicePixelRatio)));
        const EditorWindowSizing sizing = EditorWindowSizing::forAvailableArea(
            available.size(), EditorWindow::initialSize, EditorWindow::minimumContentSize);
        EXPECT_EQ(sizing.initial, row.initial);
        EXPECT_EQ(sizing.minimum, row.minimum);
        const QPoint origin = EditorWindowSizing::centredFramePosition(available, sizing.initial);
        const QRect frame(origin, sizing.initial + EditorWindowSizing::frameAllowance);
        EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y();
        // An odd number of spare pixels cannot be split evenly, so the two margins may differ by
        // 1.
        EXPECT_LE(std::abs((frame.left() - available.left()) - (available.right() - frame.right())), 1);
        EXPECT_LE(std::abs((frame.top() - available.top()) - (available.bottom() - frame.bottom())), 1);
    }
}

TEST(EditorWindowSizing, WhereTheCompositorTilesTheMinimumFitsHalfTheScreen)
{
    // Half the width counts only where tiled: 1366 / 2 = 683, less 16 is 667, while half of 3840
    // still has room for 1020.
    const struct {
        QSize available;
        bool tiled;
        int minimumWidth;
    } rows[] = {
        // sway splits a 1920 output in two 960 columns: the design's 1020 would be cut off.
        {{1920, 1080}, true, 944},
        {{1920, 1080}, false, 1020},
        {{3840, 2160}, true, 1020},
        {{1366, 768}, true, 667},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.available.width() << (row.tiled ? " tiled" : ""));
        const EditorWindowSizing sizing = EditorWindowSizing::forAvailableArea(
            row.available, EditorWindow::initialSize, EditorWindow::minimumContentSize, row.tiled);
        EXPECT_EQ(sizing.minimum.width(), row.minimumWidth);
        EXPECT_LE(sizing.minimum.width() + EditorWindowSizing::frameAllowance.width(),
                  row.tiled ? row.available.width() / 2 : row.available.width());
        // Tiling halves the width alone, so the height keeps the design's 580.
        EXPECT_EQ(sizing.minimum.height(), 580);
        EXPECT_GE(sizing.initial.width(), sizing.minimum.width());
    }
}

TEST(EditorWindowSizing, AnAreaOffTheOriginCentresOnItself)
{
    // A second screen to the right of the first, under a 28-pixel top panel.
    const QRect available(1920, 28, 1366, 740);
    const EditorWindowSizing sizing = EditorWindowSizing::forAvailableArea(available.size(), EditorWindow::initialSize,
                                                                           EditorWindow::minimumContentSize);
    EXPECT_EQ(sizing.initial, QSize(1160, 692));
    // The frame is 1160 + 16 = 1176 wide and (1366 - 1176) / 2 = 95; its height, 692 + 48 = 740,
    // fills the area, so the top stays at 28.
    EXPECT_EQ(EditorWindowSizing::centredFramePosition(available, sizing.initial), QPoint(1920 + 95, 28));
}

} // namespace
} // namespace quillora
