// Where a scrolling capture sits in the root window's device pixels, which the stream and the
// pointer speak, across screens of different scales.
#include "Scrolling/ScrollCaptureGeometry.h"

#include "Support/Error.h"

#include "Support/FakeCapturePlatform.h"

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;

// Places a capture region and its panel on fake screens and compares the result in device pixels.
// The first test covers the conversion and the choice of the panel's place, the second what
// remains of the region when the panel has to cover part of it. Both feed logical rectangles to
// ScrollCaptureGeometry::place, which returns either a geometry or an error, so the result is
// checked before it is read.
TEST(ScrollCaptureGeometry, RegionAndPanelInTheDevicePixelsOfTheScreenEachIsOn)
{
    // A 1000 x 800 screen at scale 1 and, right of it, 800 x 600 points at scale 2.
    FakeDisplaySource screens;
    screens.add(QRect(0, 0, 1000, 800));
    screens.add(QRect(1000, 0, 800, 600), 2);
    const std::vector<DisplayInfo> displays = screens.displays();
    const QSizeF panel(244, 320);
    // A screen's origin is not scaled, only the distance from it: x = 1100 on the second screen
    // becomes 1000 + 100 * 2 = 1200. The panel sits 14 points right of the region, centred on its
    // height, so 1800 + 28 = 1828. In the clipped row centring would give y = 580 and run past
    // 1200, so it moves up to 532.
    const struct Row {
        const char* what;
        QRect region; // logical, top-left
        double scale;
        QRect regionPixels;
        QRect panelPixels;
    } rows[] = {
        {"on the scale 1 screen", QRect(100, 200, 300, 400), 1, QRect(100, 200, 300, 400), QRect(414, 240, 244, 320)},
        {"on the scale 2 screen", QRect(1100, 100, 300, 400), 2, QRect(1200, 200, 600, 800),
         QRect(1828, 280, 488, 640)},
        {"hanging off the bottom of the scale 2 screen: clipped", QRect(1100, 300, 300, 400), 2,
         QRect(1200, 600, 600, 600), QRect(1828, 532, 488, 640)},
        {"the whole scale 1 screen: the panel on the other one", QRect(0, 0, 1000, 800), 1, QRect(0, 0, 1000, 800),
         QRect(2088, 280, 488, 640)},
    };
    for (const Row& row : rows) {
        const Expected<ScrollCaptureGeometry> geometry =
            ScrollCaptureGeometry::place(displays, Rect::fromQt(row.region), panel);
        ASSERT_TRUE(geometry.hasValue()) << row.what;
        // The factor belongs to the region's screen. In the last row it is 1 although the panel is
        // measured at scale 2.
        EXPECT_EQ(geometry->scaleFactor(), row.scale) << row.what;
        EXPECT_EQ(geometry->regionPixels(), row.regionPixels) << row.what;
        EXPECT_EQ(geometry->panelPixels(), row.panelPixels) << row.what;
        // A pointer resting on the panel is over the capture, one beside both is not.
        EXPECT_TRUE(geometry->overCapture(row.panelPixels.center())) << row.what;
        EXPECT_FALSE(geometry->inRegion(row.panelPixels.center())) << row.what;
        EXPECT_FALSE(geometry->overCapture(QPoint(-1, -1))) << row.what;
    }
}

TEST(ScrollCaptureGeometry, APanelOverTheRegionsEdgeLeavesItsRowsOutOfTheFramesOrTooFewToStitch)
{
    const QSizeF panel(244, 320);
    // framePart counts from the region's own corner, uncoveredPixels from the root window's: with
    // the region starting at y = 300, row 338 is row 38 of the frame. No framePart means that
    // frames are used whole.
    const struct Row {
        const char* what;
        QRect screen; // logical
        double scale;
        QRect region; // logical
        std::optional<QRect> uncoveredPixels;
        std::optional<QRect> framePart;
    } rows[] = {
        {"beside the region: whole frames", QRect(0, 0, 1000, 800), 1, QRect(100, 200, 300, 400),
         QRect(100, 200, 300, 400), std::nullopt},
        {"the whole screen: the rows above the panel", QRect(0, 0, 1000, 800), 1, QRect(0, 0, 1000, 800),
         QRect(0, 0, 1000, 462), QRect(0, 0, 1000, 462)},
        {"full width, near the bottom: the rows below it", QRect(0, 0, 1000, 800), 1, QRect(0, 300, 1000, 500),
         QRect(0, 338, 1000, 462), QRect(0, 38, 1000, 462)},
        {"at scale 2, in device pixels", QRect(0, 0, 1000, 800), 2, QRect(0, 0, 1000, 800), QRect(0, 0, 2000, 924),
         QRect(0, 0, 2000, 924)},
        {"a screen too low for the panel and enough rows", QRect(0, 0, 1000, 400), 1, QRect(0, 0, 1000, 400),
         std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        FakeDisplaySource screens;
        screens.add(row.screen, row.scale);
        const Expected<ScrollCaptureGeometry> geometry =
            ScrollCaptureGeometry::place(screens.displays(), Rect::fromQt(row.region), panel);
        // A row without uncovered pixels expects the refusal. On a screen 400 high, a panel of 320
        // leaves at most 80 rows.
        if (!row.uncoveredPixels) {
            ASSERT_FALSE(geometry.hasValue()) << row.what;
            EXPECT_TRUE(geometry.error().is(ErrorCode::scrollingNoRoomForPanel)) << row.what;
            continue;
        }
        ASSERT_TRUE(geometry.hasValue()) << row.what;
        EXPECT_EQ(geometry->uncoveredPixels(), *row.uncoveredPixels) << row.what;
        EXPECT_EQ(geometry->framePart(), row.framePart) << row.what;
        EXPECT_FALSE(geometry->uncoveredPixels().intersects(geometry->panelPixels())) << row.what;
    }
}
