/*
 * Checks how a crop in logical points becomes whole pixels inside an image, including rounding,
 * clipping and odd scales.
 */
#include "Rendering/CoordinateConverter.h"

#include <gtest/gtest.h>

using namespace quillora;

TEST(CoordinateConverterTest, PixelCropRects)
{
    struct Row {
        Rect logical;
        double scale;
        Size image;
        Rect pixels;
    };
    // A scale of 0 counts as 1. At scale 2 the crop from -10 to 40 becomes -20 to 80 and is
    // clipped to 0 to 60.
    const Row rows[] = {
        {{10, 20, 100, 50}, 2, {400, 300}, {20, 40, 200, 100}},
        {{0.3, 0.3, 1, 1}, 1, {400, 300}, {0, 0, 1, 1}},
        {{0.3, 0.3, 1, 1}, 0.5, {400, 300}, {0, 0, 1, 1}},
        {{10, 10, 20, 20}, 0, {400, 300}, {10, 10, 20, 20}},
        {{-10, -10, 50, 50}, 2, {60, 60}, {0, 0, 60, 60}},
        {{110, 120, -100, -100}, 1, {400, 300}, {10, 20, 100, 100}},
        // Origin and size round on their own: 1.5 → 1 and 2.2 → 3, not the far edge 3.7 → 4.
        {{1.5, 0, 2.2, 1}, 1, {400, 300}, {1, 0, 3, 1}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CoordinateConverter::pixelCropRect(row.logical, row.scale, row.image), row.pixels);
    // Starts at pixel 1000, past the 400-pixel width, so nothing remains.
    EXPECT_TRUE(CoordinateConverter::pixelCropRect({500, 500, 10, 10}, 2, {400, 300}).isEmpty());
}
