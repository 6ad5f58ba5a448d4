// Where the scrolling capture's heads-up panel goes: never over the region.
#include "Scrolling/ScrollingPanelPlacement.h"

#include "Support/FakeCapturePlatform.h"

#include <gtest/gtest.h>

using namespace quillora;
using namespace quillora::test;

namespace {

// Width 244, height 320: the expected frames below are built from these numbers together with the
// gaps of 14 and 12.
const QSizeF panel(244, 320);

Rect regionAt(const QRect& logical)
{
    return Rect::fromQt(logical);
}

} // namespace

// The sides come first, then above, then below, and the panel is centred on the region along the
// other axis. For the first row, x is 400 + 14 = 414 and y is the region's middle, 400, less 160 =
// 240. On the right of the second region it would end at 950 + 14 + 244 = 1208, past 1000, so it
// goes left at 700 - 14 - 244 = 442.
TEST(ScrollingPanelPlacement, BesideTheRegionElseAboveOrBelowNeverOverIt)
{
    FakeDisplaySource oneScreen;
    oneScreen.add(QRect(0, 0, 1000, 800));
    const struct Row {
        const char* what;
        QRect region; // logical
        std::optional<Rect> frame;
    } rows[] = {
        {"room on the right", QRect(100, 200, 300, 400), Rect(414, 240, 244, 320)},
        {"near the right edge: on the left", QRect(700, 200, 250, 400), Rect(442, 240, 244, 320)},
        {"kept 14 inside the top of the visible frame", QRect(100, 0, 300, 100), Rect(414, 14, 244, 320)},
        {"wide and low: above it", QRect(50, 450, 900, 300), Rect(378, 116, 244, 320)},
        {"wide and high: below it", QRect(50, 20, 900, 300), Rect(378, 334, 244, 320)},
        {"the whole screen: nowhere", QRect(0, 0, 1000, 800), std::nullopt},
    };
    const std::vector<DisplayInfo> displays = oneScreen.displays();
    for (const Row& row : rows) {
        const Rect region = regionAt(row.region);
        const std::optional<Rect> frame = ScrollingPanelPlacement::hudFrame(displays, 0, region, panel);
        EXPECT_EQ(frame, row.frame) << row.what;
        if (frame) {
            // The border reaches 4 outside the region and the panel starts 14 outside, which
            // leaves 10 between them.
            EXPECT_FALSE(frame->intersects(ScrollingPanelPlacement::borderFrame(region))) << row.what;
        }
    }
}

TEST(ScrollingPanelPlacement, AFullScreenRegionPutsThePanelOnAnotherScreenThatHoldsIt)
{
    FakeDisplaySource screens;
    screens.add(QRect(0, 0, 1000, 800));
    screens.add(QRect(1000, 0, 800, 600));
    const Rect full = regionAt(QRect(0, 0, 1000, 800));
    const auto frame = ScrollingPanelPlacement::hudFrame(screens.displays(), 0, full, panel);
    ASSERT_TRUE(frame.has_value());
    // Against the right edge of the second screen with a margin of 12, and centred in its height
    // of 600.
    EXPECT_EQ(*frame, Rect(1800 - 12 - 244, 300 - 160, 244, 320));

    FakeDisplaySource tooSmall;
    tooSmall.add(QRect(0, 0, 1000, 800));
    // With one margin the panel would need 256 and fit into 260; with 12 on both sides it needs
    // 268, so this screen is passed over.
    tooSmall.add(QRect(1000, 0, 260, 600));
    EXPECT_EQ(ScrollingPanelPlacement::hudFrame(tooSmall.displays(), 0, full, panel), std::nullopt);
}

// The panel sits 14 inside the top (rows 14 to 334) or the bottom (466 to 786). A region from 300
// to 800 loses 34 rows at the top but 320 at the bottom, so the top wins. The tie row, 167 to 633,
// loses 167 either way. In the last row, centring gives x = 100 - 122 = -22, which is pushed in to
// 12.
TEST(ScrollingPanelPlacement, WithNoRoomBesideItThePanelCoversTheEdgeWhereItHidesFewerRows)
{
    const Rect screen(0, 0, 1000, 800);
    const struct Row {
        const char* what;
        QRect region; // logical
        Rect frame;
    } rows[] = {
        {"the whole screen: over the bottom edge", QRect(0, 0, 1000, 800), Rect(378, 466, 244, 320)},
        {"full width, near the bottom: over the top edge", QRect(50, 300, 900, 500), Rect(378, 14, 244, 320)},
        {"full width, near the top: over the bottom edge", QRect(50, 0, 900, 500), Rect(378, 466, 244, 320)},
        {"a tie: over the bottom edge", QRect(0, 167, 1000, 466), Rect(378, 466, 244, 320)},
        {"centred under the region, kept inside the screen", QRect(0, 0, 200, 800), Rect(12, 466, 244, 320)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ScrollingPanelPlacement::overRegionEdge(screen, regionAt(row.region), panel), row.frame) << row.what;
}

TEST(ScrollingPanelPlacement, TheBorderRunsFourOutsideTheRegion)
{
    EXPECT_EQ(ScrollingPanelPlacement::borderFrame(Rect(10, 20, 100, 200)), Rect(6, 16, 108, 208));
}
