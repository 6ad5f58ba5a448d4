/*
 * Pins the theme's colours, palettes, gradient, font size and icon name to expected values. Brand
 * constants are compared directly as ColorRGBA, while role colours are resolved to QColor for an
 * appearance and go through expectColor, which allows for rounding. The gradient and palette tests
 * compare against resolved roles instead of repeating numbers, so they lean on the role table for
 * the actual values. Table rows carry a name or colour that is printed when they fail.
 */
#include "Theme/QuilloraTheme.h"

#include <gtest/gtest.h>

#include <QGradientStops>

#include <cmath>

using namespace quillora;

namespace {

struct Rgb {
    double red, green, blue;
};

// QColor keeps 16 bits per component.
void expectColor(const QColor& color, Rgb expected, double alpha = 1.0)
{
    // One 16-bit step is about 0.000015, well inside the tolerance, but 8-bit rounding is not:
    // 0.471 would become 120/255 = 0.4706 and fail.
    EXPECT_NEAR(color.redF(), expected.red, 1e-4);
    EXPECT_NEAR(color.greenF(), expected.green, 1e-4);
    EXPECT_NEAR(color.blueF(), expected.blue, 1e-4);
    EXPECT_NEAR(color.alphaF(), alpha, 1e-4);
}

double pixelSize(const QFont& font)
{
    // Converts points to pixels at a fixed 96 dpi, whatever the screen: 9.375 points give 12.5
    // pixels.
    return font.pointSizeF() * 96.0 / 72.0;
}

} // namespace

TEST(QuilloraTheme, BrandColoursHaveTheirComponents)
{
    struct Case {
        const char* name;
        ColorRGBA brand;
        ColorRGBA expected;
    };
    const Case cases[] = {
        {"electricQuil", QuilloraTheme::electricQuil, {1, 0.176, 0.471, 1}},
        {"quilHover", QuilloraTheme::quilHover, {0.902, 0.118, 0.404, 1}},
        {"quilPop", QuilloraTheme::quilPop, {1, 0.42, 0.663, 1}},
        {"quilNeon", QuilloraTheme::quilNeon, {1, 0.122, 0.557, 1}},
        {"quilBlush", QuilloraTheme::quilBlush, {1, 0.941, 0.965, 1}},
        {"coralPunch", QuilloraTheme::coralPunch, {1, 0.353, 0.212, 1}},
        {"butterYellow", QuilloraTheme::butterYellow, {1, 0.788, 0.157, 1}},
        {"mintPop", QuilloraTheme::mintPop, {0.063, 0.788, 0.494, 1}},
        {"skyElectric", QuilloraTheme::skyElectric, {0.184, 0.502, 1, 1}},
        {"orchidViolet", QuilloraTheme::orchidViolet, {0.576, 0.294, 1, 1}},
        {"inkPlum", QuilloraTheme::inkPlum, {0.094, 0.063, 0.11, 1}},
        {"pureWhite", QuilloraTheme::pureWhite, {1, 1, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.brand, c.expected) << c.name;
}

TEST(QuilloraTheme, RolesResolveToTheirColourInEachAppearance)
{
    struct Case {
        const char* name;
        QuilloraTheme::ColorRole role;
        Rgb lightRgb;
        Rgb darkRgb;
        // Opaque rows leave this out; only tint and accent border set it, and the same alpha is
        // expected in both appearances.
        double alpha = 1;
    };
    using QuilloraTheme::ColorRole;
    const Case cases[] = {
        {"canvas", ColorRole::canvas, {0.969, 0.953, 0.965}, {0.071, 0.051, 0.082}},
        {"chrome", ColorRole::chrome, {1, 1, 1}, {0.106, 0.075, 0.125}},
        {"secondary chrome", ColorRole::secondaryChrome, {0.988, 0.969, 0.98}, {0.129, 0.09, 0.157}},
        {"card", ColorRole::card, {1, 1, 1}, {0.141, 0.102, 0.169}},
        {"divider", ColorRole::divider, {0.922, 0.863, 0.894}, {0.196, 0.141, 0.231}},
        {"input", ColorRole::input, {0.961, 0.925, 0.945}, {0.169, 0.122, 0.204}},
        {"comments card", ColorRole::footerCard, {1, 0.976, 0.988}, {0.086, 0.063, 0.106}},
        {"comments divider", ColorRole::footerDivider, {0.953, 0.863, 0.906}, {0.184, 0.125, 0.22}},
        {"accent", ColorRole::accent, {1, 0.176, 0.471}, {1, 0.176, 0.471}},
        {"pop", ColorRole::pop, {1, 0.42, 0.663}, {1, 0.42, 0.663}},
        {"scrim", ColorRole::scrim, {0.094, 0.063, 0.11}, {0.094, 0.063, 0.11}},
        {"tint", ColorRole::tint, {1, 0.176, 0.471}, {1, 0.176, 0.471}, 0.11},
        {"accent border", ColorRole::accentBorder, {1, 0.176, 0.471}, {1, 0.176, 0.471}, 0.3},
    };
    for (const Case& c : cases) {
        // Failures inside expectColor report that helper's lines, so the trace is what tells which
        // role was being checked.
        SCOPED_TRACE(c.name);
        expectColor(QuilloraTheme::color(c.role, Appearance::light), c.lightRgb, c.alpha);
        expectColor(QuilloraTheme::color(c.role, Appearance::dark), c.darkRgb, c.alpha);
    }
}

TEST(QuilloraTheme, PaletteAppearanceFollowsTheWindowLightness)
{
    struct Case {
        QColor window;
        Appearance expected;
    };
    // The greys 127 and 128 fix the switch point between dark and light. The last two rows are
    // tinted: their HSL lightness, the mean of the largest and smallest component, is about 19 and
    // 247.
    const Case cases[] = {
        {Qt::black, Appearance::dark},
        {QColor(127, 127, 127), Appearance::dark},
        {QColor(128, 128, 128), Appearance::light},
        {Qt::white, Appearance::light},
        {QColor(20, 13, 25), Appearance::dark},
        {QColor(255, 240, 246), Appearance::light},
    };
    for (const Case& c : cases) {
        QPalette palette;
        // Without a colour group this sets the active, inactive and disabled groups alike, so the
        // result cannot depend on which one is read.
        palette.setColor(QPalette::Window, c.window);
        EXPECT_EQ(appearanceOf(palette), c.expected) << c.window.name().toStdString();
    }
}

TEST(QuilloraTheme, PrimaryGradientRunsFromAccentTopLeftToPopBottomRight)
{
    // The origin is away from zero so that a gradient built from the size alone would fail. QRectF
    // puts the bottom right at x + width, y + height, here (210, 70), without QRect's one-pixel
    // offset.
    const QRectF rect(10, 20, 200, 50);
    const QLinearGradient gradient = QuilloraTheme::primaryGradient(rect);
    EXPECT_EQ(gradient.start(), rect.topLeft());
    EXPECT_EQ(gradient.finalStop(), rect.bottomRight());
    const QGradientStops stops = gradient.stops();
    // Must be an ASSERT: the indexing below would run out of bounds with fewer than two stops.
    ASSERT_EQ(stops.size(), 2);
    EXPECT_EQ(stops[0].first, 0.0);
    EXPECT_EQ(stops[0].second, QuilloraTheme::color(QuilloraTheme::ColorRole::accent));
    EXPECT_EQ(stops[1].first, 1.0);
    EXPECT_EQ(stops[1].second, QuilloraTheme::color(QuilloraTheme::ColorRole::pop));
}

TEST(QuilloraTheme, PalettesOfBothAppearances)
{
    const QPalette dark = QuilloraTheme::palette(Appearance::dark);
    const QPalette light = QuilloraTheme::palette(Appearance::light);
    // Round trip: the palette built for an appearance must be recognised as that same appearance.
    EXPECT_EQ(appearanceOf(dark), Appearance::dark);
    EXPECT_EQ(appearanceOf(light), Appearance::light);
    EXPECT_EQ(dark.color(QPalette::Window), QuilloraTheme::color(QuilloraTheme::ColorRole::chrome, Appearance::dark));
    EXPECT_EQ(light.color(QPalette::Window), QuilloraTheme::color(QuilloraTheme::ColorRole::chrome, Appearance::light));
    EXPECT_EQ(dark.color(QPalette::Base), QuilloraTheme::color(QuilloraTheme::ColorRole::input, Appearance::dark));
    EXPECT_EQ(light.color(QPalette::Base), QuilloraTheme::color(QuilloraTheme::ColorRole::input, Appearance::light));
    // Lightness runs from 0 to 255. The light window is white, so its text must be below 105; the
    // dark window's lightness is about 25, so its text must be above roughly 175.
    for (const QPalette* p : {&dark, &light}) {
        EXPECT_EQ(p->color(QPalette::Highlight), QuilloraTheme::color(QuilloraTheme::ColorRole::accent));
        // Text must stand out from the window in both looks.
        EXPECT_GT(std::abs(p->color(QPalette::WindowText).lightness() - p->color(QPalette::Window).lightness()), 150);
        // Disabled text is told apart by being partly transparent.
        EXPECT_LT(p->color(QPalette::Disabled, QPalette::Text).alphaF(), 1.0);
    }
}

TEST(QuilloraTheme, RoundedFontKeepsTheRequestedSize)
{
    // The fractional size catches rounding to whole points: 12.5 pixels are 9.375 points, and 9
    // points would come back as 12 pixels.
    const QFont font = QuilloraTheme::roundedFont(12.5, FontWeight::bold);
    EXPECT_DOUBLE_EQ(pixelSize(font), 12.5);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_EQ(font.family(), Fonts::roundedFamily());
}

TEST(QuilloraTheme, AppIconName)
{
    // Compares the characters; EXPECT_EQ on C strings would compare pointers.
    EXPECT_STREQ(QuilloraTheme::appIconResourceName, "AppIconLight");
}
