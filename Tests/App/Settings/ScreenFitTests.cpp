#include "Widgets/ScreenFit.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace quillora;

namespace {

struct FitCase {
    const char* name;
    QRect available;
    QSize wanted;
    QSize minimum;
    QMargins frame;
    QSize size;
    QSize fittedMinimum;
    QPoint framePosition;
};

void PrintTo(const FitCase& fit, std::ostream* out)
{
    *out << fit.name;
}

class ScreenFitTest : public ::testing::TestWithParam<FitCase> {};

// The frame always lies inside the area: the title bar stays on screen and the minimum lets the
// window shrink to what the screen holds.
TEST_P(ScreenFitTest, TheFrameStaysInsideTheAvailableArea)
{
    const FitCase& c = GetParam();
    const ScreenFit fit = ScreenFit::forArea(c.available, c.wanted, c.minimum, c.frame);
    EXPECT_EQ(fit.size, c.size);
    EXPECT_EQ(fit.minimum, c.fittedMinimum);
    EXPECT_EQ(fit.framePosition, c.framePosition);
    const QRect outer(fit.framePosition, fit.size.grownBy(c.frame));
    EXPECT_TRUE(c.available.contains(outer))
        << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
}

const QMargins openbox{1, 20, 1, 5};

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFitTest,
    ::testing::Values(
        // 1920x1080 as it is: the wanted size, centred.
        FitCase{"room", {0, 0, 1920, 1080}, {560, 700}, {540, 560}, openbox, {560, 700}, {540, 560}, {679, 177}},
        // The same screen at a scale of 2 (960x540 logical): the settings window opened 700 tall
        // with a minimum of 560, its title bar above the screen.
        FitCase{"2x", {0, 0, 960, 540}, {560, 700}, {540, 560}, openbox, {560, 515}, {540, 515}, {199, 0}},
        // A panel along the top: the frame starts below it.
        FitCase{"panel", {0, 32, 960, 508}, {560, 700}, {540, 560}, openbox, {560, 483}, {540, 483}, {199, 32}},
        // A second screen right of the first.
        FitCase{"second screen",
                {1920, 0, 1280, 720},
                {580, 490},
                {540, 460},
                openbox,
                {580, 490},
                {540, 460},
                {2269, 102}},
        // Narrower than the minimum too.
        FitCase{"tiny", {0, 0, 500, 400}, {580, 490}, {540, 460}, openbox, {498, 375}, {498, 375}, {0, 0}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

TEST(ScreenFitInside, AFrameIsMovedInTheLeastWay)
{
    const QRect area(0, 0, 960, 540);
    // Above the top: down to it; past the right: left by as much; inside: where it is.
    EXPECT_EQ(ScreenFit::insideArea(area, QRect(398, -71, 562, 525)), QPoint(398, 0));
    EXPECT_EQ(ScreenFit::insideArea(area, QRect(700, 10, 562, 300)), QPoint(398, 10));
    EXPECT_EQ(ScreenFit::insideArea(area, QRect(100, 100, 300, 200)), QPoint(100, 100));
    // Larger than the area: its top-left corner, so the title bar and close button show.
    EXPECT_EQ(ScreenFit::insideArea(area, QRect(-50, -50, 1200, 700)), QPoint(0, 0));
}

} // namespace
