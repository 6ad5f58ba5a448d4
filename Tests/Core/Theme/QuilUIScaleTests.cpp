/*
 * Covers the interface scale from its limits and steps to the sizes of text, icons and dimensions.
 * A scale is first held to 0.85 to 1.5, with NaN and infinities reset to 1. Font sizes are then
 * rounded to half pixels, and dimensions to whole pixels within limits of the caller's own. The
 * last test follows the same rules into finished fonts, whose point sizes are converted back to
 * pixels for comparison.
 */
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillora;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Converts points at 72 per inch to pixels at 96 per inch: a font of 9.75 points gives 13 pixels.
double pixelSize(const QFont& font)
{
    return font.pointSizeF() * 96.0 / 72.0;
}

} // namespace

TEST(QuilUIScale, ClampHoldsTheRangeAndResetsNonFiniteValues)
{
    // Infinity goes to 1.0 and not to the nearest limit. Finite values outside the range do stop
    // at the limit, so 2.0 gives 1.5.
    const std::pair<double, double> cases[] = {
        {0.5, 0.85},       {2.0, 1.5},   {1.234, 1.234}, {inf, 1.0}, {-inf, 1.0},
        {notANumber, 1.0}, {0.85, 0.85}, {1.5, 1.5},     {-1, 0.85}, {0, 0.85},
    };
    for (auto [value, expected] : cases)
        EXPECT_EQ(QuilUIScale::clamp(value), expected) << value;
}

TEST(QuilUIScale, NextAndPreviousStep)
{
    // A value very near a step counts as being on it: 1.095 is treated as 1.1, so the next step is
    // 1.2. Out-of-range input is clamped first, which is why 0.2 becomes 0.85 and then moves on to
    // 0.9.
    const std::pair<double, double> next[] = {
        {1.0, 1.1},   {0.85, 0.9}, {0.9, 1.0},        {1.49, 1.5}, {1.5, 1.5}, {3.0, 1.5},
        {1.095, 1.2}, {0.2, 0.9},  {notANumber, 1.1}, {inf, 1.1},  {1.1, 1.2}, {1.4, 1.5},
    };
    for (auto [value, expected] : next)
        EXPECT_EQ(QuilUIScale::nextStep(value), expected) << value;

    // The same tolerance works downwards: 1.105 counts as 1.1 and goes to 1.0, instead of stopping
    // at 1.1. Likewise 3.0 is clamped to 1.5 before stepping down to 1.4.
    const std::pair<double, double> previous[] = {
        {1.0, 0.9},  {1.1, 1.0}, {0.86, 0.85}, {0.85, 0.85},      {0.1, 0.85}, {1.105, 1.0},
        {0.9, 0.85}, {1.5, 1.4}, {3.0, 1.4},   {notANumber, 0.9}, {1.2, 1.1},
    };
    for (auto [value, expected] : previous)
        EXPECT_EQ(QuilUIScale::previousStep(value), expected) << value;
}

TEST(QuilUIScale, SteppingWalksEveryStepInBothDirections)
{
    ASSERT_EQ(QuilUIScale::steps.size(), 8u);
    double scale = QuilUIScale::minScale;
    // Starts at 1 because the scale already stands on the first step. Exact equality requires each
    // result to be the table's own value, so repeated stepping cannot build up rounding errors.
    for (std::size_t i = 1; i < QuilUIScale::steps.size(); ++i) {
        scale = QuilUIScale::nextStep(scale);
        EXPECT_EQ(scale, QuilUIScale::steps[i]);
    }
    EXPECT_EQ(QuilUIScale::nextStep(scale), QuilUIScale::maxScale);
    // The index is unsigned, so it is tested before it is decremented: the body sees 6 down to 0,
    // and the loop ends without using a wrapped index.
    for (std::size_t i = QuilUIScale::steps.size() - 1; i-- > 0;) {
        scale = QuilUIScale::previousStep(scale);
        EXPECT_EQ(scale, QuilUIScale::steps[i]);
    }
    EXPECT_EQ(QuilUIScale::previousStep(scale), QuilUIScale::minScale);
}

TEST(QuilUIScale, SnappedFontSizeRoundsToHalfPixels)
{
    struct Case {
        double base, scale, expected;
    };
    // Doubling, rounding and halving gives the half-pixel grid: 13 * 1.1 = 14.3, doubled 28.6,
    // rounded 29, halved 14.5. The scale is clamped beforehand, so 14 at 3.0 is 14 * 1.5 = 21.
    const Case cases[] = {
        {13, 1.1, 14.5}, {18, 1.3, 23.5},      {12, 0.85, 10}, {13, 1.0, 13},     {12.5, 1.0, 12.5},
        {14, 3.0, 21},   {14, notANumber, 14}, {26, 1.5, 39},  {12.5, 0.9, 11.5}, // 11.25: the half rounds away from
                                                                                  // zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuilUIScale::snappedFontSize(c.base, c.scale), c.expected) << c.base << " at " << c.scale;
}

TEST(QuilUIScale, ScaledDimensionHoldsTheFactorToTheCallersLimits)
{
    struct Case {
        double base, scale, lo, hi, expected;
    };
    // The caller's limits apply to the factor and not to the result: 1.5 is cut to 1.4, and 22 *
    // 1.4 = 30.8 rounds to 31. With crossed limits, 0.85 is raised to 1.2 and then lowered to 1.1,
    // so 24.2 gives 24.
    const Case cases[] = {
        {22, 1.5, 0.92, 1.4, 31}, // 30.8
        {22, 0.85, 0.92, 1.4, 20}, // 20.24
        {22, 1.0, 0.92, 1.4, 22},        {22, 0.85, 1.2, 1.1, 24}, // crossed limits: the highest factor wins
        {22, 1.5, 1.2, 1.1, 24},         {10, 1.25, 0.5, 2.0, 13}, // 12.5 rounds away from zero
        {22, notANumber, 0.92, 1.4, 22},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuilUIScale::scaledDimension(c.base, c.scale, c.lo, c.hi), c.expected)
            << c.base << " at " << c.scale << " in " << c.lo << "..." << c.hi;
}

TEST(QuilUIScale, PercentageLabel)
{
    // The label shows the clamped scale, so 2.0 reads 150%. It rounds to a whole percentage but
    // does not snap to a step: 1.234 stays 123%.
    const std::pair<double, const char*> cases[] = {
        {1.234, "123%"}, {0.86, "86%"},        {2.0, "150%"},   {0.85, "85%"}, {1.0, "100%"},
        {1.5, "150%"},   {notANumber, "100%"}, {1.105, "111%"}, {1.1, "110%"},
    };
    for (auto [value, expected] : cases)
        EXPECT_EQ(QuilUIScale::percentageLabel(value), QLatin1String(expected)) << value;
}

TEST(QuilUIScale, FontsOfTheTextStylesAndIconSizes)
{
    struct StyleCase {
        QuilTextStyle style;
        double base;
        FontWeight weight;
        double at130; // the base size times 1.3, to the nearest half pixel
    };
    const StyleCase styles[] = {
        {QuilTextStyle::title, 18, FontWeight::semibold, 23.5},
        {QuilTextStyle::heading, 14, FontWeight::semibold, 18},
        {QuilTextStyle::body, 13, FontWeight::regular, 17},
        {QuilTextStyle::caption, 12, FontWeight::regular, 15.5},
    };
    for (const StyleCase& c : styles) {
        EXPECT_EQ(baseSize(c.style), c.base);
        EXPECT_EQ(defaultWeight(c.style), c.weight);
        // Without an explicit weight the style's default is used. For the caption, 12 * 1.3 = 15.6
        // lands on 15.5, the nearest half pixel.
        const QFont font = quilFont(c.style, std::nullopt, FontDesign::standard, 1.3);
        EXPECT_DOUBLE_EQ(pixelSize(font), c.at130);
        EXPECT_EQ(font.weight(), Fonts::qtWeight(c.weight));
    }
    // An explicit weight overrides the regular weight that body text has by default, and the
    // rounded design selects another family without changing the size.
    const QFont bodyAt110 = quilFont(QuilTextStyle::body, FontWeight::heavy, FontDesign::rounded, 1.1);
    EXPECT_DOUBLE_EQ(pixelSize(bodyAt110), 14.5);
    EXPECT_EQ(bodyAt110.weight(), QFont::ExtraBold);
    EXPECT_EQ(bodyAt110.family(), Fonts::roundedFamily());
    // A factor of 9 is held to 1.5, so the title stops at 18 * 1.5 = 27 pixels.
    EXPECT_DOUBLE_EQ(pixelSize(quilFont(QuilTextStyle::title, std::nullopt, FontDesign::standard, 9)), 27);

    const std::pair<QuilIconSize, double> icons[] = {{QuilIconSize::compact, 12.5},
                                                     {QuilIconSize::regular, 14},
                                                     {QuilIconSize::large, 18},
                                                     {QuilIconSize::hero, 26}};
    for (auto [size, base] : icons) {
        EXPECT_EQ(baseSize(size), base);
        EXPECT_DOUBLE_EQ(pixelSize(quilIcon(size, FontWeight::regular, 1.0)), base);
    }
    const QFont heroIcon = quilIcon(QuilIconSize::hero, FontWeight::bold, 1.5);
    EXPECT_DOUBLE_EQ(pixelSize(heroIcon), 39);
    EXPECT_EQ(heroIcon.weight(), QFont::Bold);
    // Icons share the half-pixel rounding of text: 12.5 * 0.9 = 11.25 becomes 11.5.
    EXPECT_DOUBLE_EQ(pixelSize(quilIcon(QuilIconSize::compact, FontWeight::regular, 0.9)), 11.5);
}
