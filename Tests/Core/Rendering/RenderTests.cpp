/*
 * Renders whole annotation documents onto small base images and checks the pixels: output size,
 * margins, crops, layer order, pin labels and refusal of sizes too large to allocate. Each test
 * puts items, margins and crop into a document state, passes it to AnnotationRenderer::render with
 * the scale of the base image, and examines the optional image that comes back. Some tests compare
 * with chosen pixels, others with the base image, with a canvas drawn item by item, or with a
 * cut-out of a larger render. An optional is tested before it is read, since an empty one means
 * that nothing was rendered.
 */
#include "Rendering/AnnotationRenderer.h"

#include "RenderingTestSupport.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillora;
using namespace quillora::test;

namespace {

// Builds a document state from just the parts a test cares about. Called without arguments it
// stands for a document with no items, no margins and no crop, which renders as the bare image.
AnnotationDocumentState stateWith(QList<AnnotationItem> items = {}, CanvasExpansion margins = CanvasExpansion(),
                                  std::optional<Rect> crop = std::nullopt)
{
    AnnotationDocumentState state;
    state.annotations = std::move(items);
    state.canvasExpansion = margins;
    state.cropRect = crop;
    return state;
}

CanvasExpansion storedMargins(double top, double left, double bottom, double right, CanvasExpansionFill fill)
{
    // As a document read from disk may hold them: not raised to 0.
    CanvasExpansion margins;
    // The order is top, left, bottom, right, the same as in the CanvasExpansion constructor.
    // Setting the fields directly is what lets negative, infinite and NaN values through to the
    // renderer.
    margins.top = top;
    margins.left = left;
    margins.bottom = bottom;
    margins.right = right;
    margins.fill = fill;
    return margins;
}

} // namespace

// Both a null image and one with a format but no pixels must give an empty optional, not an image
// of size 0.
TEST(Render, EmptyBaseImageGivesNone)
{
    EXPECT_FALSE(AnnotationRenderer::render(QImage(), stateWith(), 2));
    EXPECT_FALSE(AnnotationRenderer::render(QImage(0, 0, QImage::Format_ARGB32_Premultiplied), stateWith(), 1));
}

// The output size is the base in points, plus margins or cut to the crop, times the output scale.
// The output scale is the capture's own scale unless an override is given.
TEST(Render, OutputSizesFollowScaleMarginsAndCrop)
{
    struct Case {
        const char* name;
        QSize base;
        // Pixels per point of the base image. It turns the base into points: 200 pixels at scale 2
        // are 100 points.
        double scale;
        // Scale of the output. With 3 on a 2x capture, 200 × 100 pixels are 100 × 50 points and
        // come out as 300 × 150.
        std::optional<double> override;
        CanvasExpansion margins;
        std::optional<Rect> crop;
        QSize expected;
    };
    const CanvasExpansion none;
    // Margins of 10 above and 20 and 5 at the sides add 10 points in height and 25 in width, which
    // is 20 and 50 pixels at 2x. Margins of 0.4 make 200.8 × 100.8, rounded up to 201 × 101. Crop
    // coordinates count from the image's corner, so a crop at x = -40 lies in the left margin, and
    // one from 80 to 130 on a 100-point image keeps 20.
    const Case cases[] = {
        {"plain 2x", {200, 100}, 2, std::nullopt, none, std::nullopt, {200, 100}},
        {"scale below 1 renders at 1", {200, 100}, 0.5, std::nullopt, none, std::nullopt, {200, 100}},
        {"override below 1 renders at 1", {200, 100}, 1, 0.5, none, std::nullopt, {200, 100}},
        {"override 3 on a 2x capture", {200, 100}, 2, 3, none, std::nullopt, {300, 150}},
        {"override 1 on a 2x capture", {200, 100}, 2, 1, none, std::nullopt, {100, 50}},
        {"margins at 2x",
         {200, 100},
         2,
         std::nullopt,
         CanvasExpansion(10, 20, 0, 5, CanvasExpansionFill::white),
         std::nullopt,
         {250, 120}},
        {"tiny margins still count",
         {200, 100},
         1,
         std::nullopt,
         CanvasExpansion(0.4, 0.4, 0.4, 0.4, CanvasExpansionFill::white),
         std::nullopt,
         {201, 101}},
        {"negative stored margin shrinks",
         {200, 100},
         1,
         std::nullopt,
         storedMargins(0, -50, 0, 0, CanvasExpansionFill::white),
         std::nullopt,
         {150, 100}},
        {"no canvas left is one pixel",
         {200, 100},
         1,
         std::nullopt,
         storedMargins(-100, -300, 0, 0, CanvasExpansionFill::white),
         std::nullopt,
         {1, 1}},
        {"fractional crop at 2x", {200, 200}, 2, std::nullopt, none, Rect(10.3, 10.3, 20, 20), {40, 40}},
        {"crop 3.9 wide is ignored", {200, 100}, 1, std::nullopt, none, Rect(10, 10, 3.9, 50), {200, 100}},
        {"crop with negative size is standardised",
         {200, 100},
         1,
         std::nullopt,
         none,
         Rect(60, 60, -50, -40),
         {50, 40}},
        {"crop inside the margins applies",
         {100, 100},
         1,
         std::nullopt,
         CanvasExpansion(0, 50, 0, 0, CanvasExpansionFill::dark),
         Rect(-40, 0, 30, 30),
         {30, 30}},
        {"crop outside the canvas is ignored", {100, 100}, 1, std::nullopt, none, Rect(500, 500, 30, 30), {100, 100}},
        {"crop reaching out is cut at the canvas", {100, 100}, 1, std::nullopt, none, Rect(80, 80, 50, 50), {20, 20}},
        {"crop that is not a number is ignored",
         {100, 100},
         1,
         std::nullopt,
         none,
         Rect(0, 0, std::numeric_limits<double>::quiet_NaN(), 50),
         {100, 100}},
    };
    for (const Case& c : cases) {
        const QImage base = filledImage(c.base.width(), c.base.height(), Qt::red);
        const std::optional<QImage> result =
            AnnotationRenderer::render(base, stateWith({}, c.margins, c.crop), c.scale, c.override);
        // Fatal, because the checks after it read the image inside the optional.
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->size(), c.expected) << c.name;
        // The format is the same for all cases, so the pixel comparisons in this suite can convert
        // the expected image to it.
        EXPECT_EQ(result->format(), QImage::Format_ARGB32_Premultiplied) << c.name;
    }
}

TEST(Render, ImageSitsInsideItsMarginsAndCropsCutTheRightPixels)
{
    // Noise makes neighbouring pixels differ, so an image placed one pixel off would show up; a
    // flat colour would hide it.
    const QImage base = noiseImage(200, 100);
    const auto withMargins =
        AnnotationRenderer::render(base, stateWith({}, CanvasExpansion(10, 20, 0, 5, CanvasExpansionFill::white)), 2);
    ASSERT_TRUE(withMargins);
    // A left margin of 20 and a top margin of 10 at 2x put the image's first pixel at (40, 20) and
    // its last at (239, 119). The pixels just left of and above the first one belong to the white
    // margin.
    EXPECT_EQ(withMargins->pixel(40, 20), base.pixel(0, 0));
    EXPECT_EQ(withMargins->pixel(239, 119), base.pixel(199, 99));
    EXPECT_EQ(withMargins->pixel(39, 20), 0xFFFFFFFFu);
    EXPECT_EQ(withMargins->pixel(40, 19), 0xFFFFFFFFu);

    const auto dark =
        AnnotationRenderer::render(base, stateWith({}, CanvasExpansion(4, 4, 4, 4, CanvasExpansionFill::dark)), 1);
    ASSERT_TRUE(dark);
    // A tolerance of 1 per channel allows for rounding when the colour fractions are turned into
    // bytes.
    EXPECT_TRUE(near(dark->pixel(1, 1), QColor::fromRgbF(0.086f, 0.063f, 0.106f).rgba(), 1));
    const auto clear = AnnotationRenderer::render(
        base, stateWith({}, CanvasExpansion(4, 4, 4, 4, CanvasExpansionFill::transparent)), 1);
    ASSERT_TRUE(clear);
    EXPECT_EQ(qAlpha(clear->pixel(1, 1)), 0);
    // Margins of at most half a point are never painted, whatever the fill.
    const auto thin = AnnotationRenderer::render(
        base, stateWith({}, CanvasExpansion(0.4, 0.4, 0.4, 0.4, CanvasExpansionFill::white)), 1);
    ASSERT_TRUE(thin);
    EXPECT_EQ(qAlpha(thin->pixel(100, 0)), 0);
    // The spare row of the 101-row canvas lies above the image, so the image's first pixel is in
    // row 1 while its column is still 0.
    EXPECT_EQ(thin->pixel(0, 1), base.pixel(0, 0));

    const QImage square = noiseImage(200, 200);
    const auto cropped = AnnotationRenderer::render(square, stateWith({}, {}, Rect(10.3, 10.3, 20, 20)), 2);
    ASSERT_TRUE(cropped);
    // The crop starts at 10.3 × 2 = 20.6, rounded down to 20, and is 40 pixels wide. Comparing the
    // whole image for equality also shows that the base is copied without any smoothing.
    EXPECT_EQ(*cropped, square.copy(20, 20, 40, 40).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// Margins and the override scale can hold any number, so the size has to be judged as a
// floating-point value before it is turned into an integer or memory is requested.
TEST(Render, SizesFromStoredDocumentsAreCheckedBeforeAllocating)
{
    const QImage base = filledImage(100, 100, Qt::blue);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The last entry is made of ordinary finite numbers: 20000 on each side of a 100-point image
    // is 40100 × 40100 pixels, over 6 GB at 4 bytes each. A check for infinity and NaN alone would
    // let it pass.
    for (const CanvasExpansion& margins : {storedMargins(1e12, 0, 0, 0, CanvasExpansionFill::white),
                                           storedMargins(0, inf, 0, 0, CanvasExpansionFill::white),
                                           storedMargins(nan, 0, 0, 0, CanvasExpansionFill::white),
                                           storedMargins(0, 0, 1e300, 0, CanvasExpansionFill::dark),
                                           storedMargins(20000, 20000, 20000, 20000, CanvasExpansionFill::white)})
        EXPECT_FALSE(AnnotationRenderer::render(base, stateWith({}, margins), 1));
    // The override scale goes through the same limit as the margins.
    EXPECT_FALSE(AnnotationRenderer::render(base, stateWith(), 1, 1e9));
    // A crop keeps the output small even when the whole canvas would be too large to allocate.
    const auto cropped = AnnotationRenderer::render(
        base, stateWith({}, storedMargins(30000, 30000, 30000, 30000, CanvasExpansionFill::white), Rect(0, 0, 50, 50)),
        1);
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->size(), QSize(50, 50));

    // Absurd item geometry is drawn (or skipped) without crashing.
    AnnotationStyle wild(NamedColor::red, 1e300, inf);
    const QList<AnnotationItem> items = {
        item(AnnotationKind::Redact{Rect(0, 0, inf, 10), RedactMode::blur}, wild),
        item(AnnotationKind::Redact{Rect(nan, 0, 10, 10), RedactMode::pixelate}, wild),
        item(AnnotationKind::Magnifier{Point(50, 50), 1e300, nan, Point(inf, 0)}, wild),
        item(AnnotationKind::Spotlight{Rect(0, 0, 1e300, 1e300), true, nan}, wild),
        item(AnnotationKind::Rectangle{Rect(0, 0, 1e300, 40), nan}, wild),
        item(AnnotationKind::Text{Point(10, 10), QStringLiteral("x")}, wild),
        item(AnnotationKind::NumberedPin{Point(nan, 5), Point(inf, 1), QString()}, wild),
        item(AnnotationKind::ImageOverlay{Rect(0, 0, 1e300, 1e300), QByteArray("junk")}, wild),
    };
    // Only the presence of a result is checked. What such items look like is left open, but one
    // bad item must not cost the whole render.
    EXPECT_TRUE(AnnotationRenderer::render(base, stateWith(items), 1));
}

// The items overlap so that each sampled pixel tells which layer came last. The overlay covers x 0
// to 100, the redaction 10 to 50, and the spotlight's hole spans 55 to 85.
TEST(Render, LayersDecideWhatCoversWhatNotArrayOrder)
{
    const QImage base = filledImage(120, 60, Qt::white);
    const QByteArray red = pngBytes(filledImage(8, 8, Qt::red));
    // The redaction comes first in the array, the overlay later: the redaction still covers it.
    const QList<AnnotationItem> items = {
        item(AnnotationKind::Redact{Rect(10, 10, 40, 40), RedactMode::solid}, styleWith(NamedColor::blue)),
        item(AnnotationKind::ImageOverlay{Rect(0, 0, 100, 60), red}),
        item(AnnotationKind::Rectangle{Rect(60, 20, 20, 20), 0},
             [] {
                 AnnotationStyle s(NamedColor::green);
                 s.filled = true;
                 return s;
             }()),
        item(AnnotationKind::Spotlight{Rect(55, 15, 30, 30), false, 0.5}),
    };
    const auto result = AnnotationRenderer::render(base, stateWith(items), 1);
    ASSERT_TRUE(result);
    // Everything outside the spotlight's hole is dimmed, the redaction too; the filled rectangle
    // lies over the dimming.
    EXPECT_TRUE(near(result->pixel(30, 30), qRgba(23, 64, 128, 255), 2));
    // The overlay's red of 255 dimmed by 0.5 gives 128.
    EXPECT_TRUE(near(result->pixel(5, 5), qRgba(128, 0, 0, 255), 2));
    // Inside the hole the green keeps its full strength.
    EXPECT_TRUE(near(result->pixel(70, 30), NamedColor::green.toQColor().rgba(), 1));
    // Past the overlay's right edge at 100 the white base shows, dimmed to 128.
    EXPECT_TRUE(near(result->pixel(110, 30), qRgba(128, 128, 128, 255), 1));
}

// The rectangle and the line between the two pins must not use up a number. Counting starts at 5,
// so the pins are E and F; if all items counted, the second pin would be H.
TEST(Render, PinsAreLabelledByTheirPlaceAmongPinsOnly)
{
    AnnotationDocumentState state;
    state.numberingOptions = NumberingOptions(NumberingStyle::uppercaseLetters, 5);
    const AnnotationItem first = item(AnnotationKind::NumberedPin{Point(30, 30), std::nullopt, QString()});
    const AnnotationItem box = item(AnnotationKind::Rectangle{Rect(60, 10, 30, 40), 4});
    const AnnotationItem line = item(AnnotationKind::Line{Point(5, 70), Point(150, 70)});
    const AnnotationItem second =
        item(AnnotationKind::NumberedPin{Point(120, 30), Point(140, 60), QStringLiteral("x")});
    state.annotations = {first, box, line, second};
    const QImage base = filledImage(160, 90, Qt::white);
    const auto rendered = AnnotationRenderer::render(base, state, 1);
    ASSERT_TRUE(rendered);

    // Draws the same items in the same order with the labels written out. The comparison is exact,
    // so this canvas needs the same size, scale and background as the render.
    Canvas expected(160, 90, 1, Qt::white);
    expected.draw([&](QPainter& p) {
        AnnotationRenderer::drawAnnotation(first, QStringLiteral("E"), state.numberingOptions, p, false, false);
        AnnotationRenderer::drawAnnotation(box, std::nullopt, state.numberingOptions, p, false, false);
        AnnotationRenderer::drawAnnotation(line, std::nullopt, state.numberingOptions, p, false, false);
        AnnotationRenderer::drawAnnotation(second, QStringLiteral("F"), state.numberingOptions, p, false, false);
    });
    EXPECT_EQ(*rendered, expected.image);
    // Differs from the first canvas only in the second label. It shows that a wrong letter does
    // change pixels, without which the equality above would prove little about the labels.
    Canvas wrong(160, 90, 1, Qt::white);
    wrong.draw([&](QPainter& p) {
        AnnotationRenderer::drawAnnotation(first, QStringLiteral("E"), state.numberingOptions, p, false, false);
        AnnotationRenderer::drawAnnotation(box, std::nullopt, state.numberingOptions, p, false, false);
        AnnotationRenderer::drawAnnotation(line, std::nullopt, state.numberingOptions, p, false, false);
        AnnotationRenderer::drawAnnotation(second, QStringLiteral("G"), state.numberingOptions, p, false, false);
    });
    EXPECT_NE(*rendered, wrong.image);
}

// The output must equal the base pixel for pixel, so not even a rim may be drawn for a radius of
// 11.9.
TEST(Render, MagnifierBelowTwelvePointsIsLeftOut)
{
    const QImage base = noiseImage(100, 100);
    const auto result = AnnotationRenderer::render(
        base, stateWith({item(AnnotationKind::Magnifier{Point(50, 50), 11.9, 2, std::nullopt})}), 1);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, base.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

namespace {

// Every kind, shadows and text near the edges of the crop below.
QList<AnnotationItem> busyScene()
{
    // The three styles differ in how they meet what lies below them: a filled shape, one at 60
    // percent opacity and a text without its backing. Blending over the noisy base makes any
    // difference in drawing position or order visible.
    AnnotationStyle filled(NamedColor::purple);
    filled.filled = true;
    AnnotationStyle translucent(NamedColor::orange);
    translucent.opacity = 0.6;
    AnnotationStyle plateless(NamedColor::green, 4, 22, false, false);
    // Positions are in points on a canvas of 280 × 200, the size of the base at 2x. The
    // magnifier's source lies 100 points above its lens, so a crop can contain part of the lens
    // while cutting off what it shows.
    return {
        item(AnnotationKind::ImageOverlay{Rect(150, 20, 60, 40), pngBytes(checkerboardImage(16, 16, 4))}),
        item(AnnotationKind::Redact{Rect(20, 20, 80, 50), RedactMode::blur}),
        item(AnnotationKind::Redact{Rect(110, 90, 70, 40), RedactMode::pixelate}),
        item(AnnotationKind::Redact{Rect(230, 30, 40, 30), RedactMode::solid}, styleWith(NamedColor::black)),
        item(AnnotationKind::Spotlight{Rect(180, 120, 90, 60), true, 0.5}),
        item(AnnotationKind::Magnifier{Point(60, 150), 40, 2, Point(0, -100)}, styleWith(NamedColor::blue)),
        item(AnnotationKind::Arrow{Point(10, 190), Point(140, 110), Point(40, 110)}),
        item(AnnotationKind::Rectangle{Rect(95, 5, 60, 60), 10}, translucent),
        item(AnnotationKind::Ellipse{Rect(200, 60, 70, 50)}, filled),
        item(AnnotationKind::Text{Point(120, 150), QStringLiteral("Hello\nQuillora")}),
        item(AnnotationKind::Text{Point(20, 90), QStringLiteral("plain")}, plateless),
        item(AnnotationKind::Freehand{{Point(10, 10), Point(40, 30), Point(80, 15), Point(120, 40)}, true},
             styleWith(NamedColor::yellow)),
        item(AnnotationKind::Freehand{{Point(150, 180), Point(180, 150), Point(220, 190)}, false}),
        item(AnnotationKind::NumberedPin{Point(250, 20), Point(200, 100), QStringLiteral("Look")}),
        item(AnnotationKind::NumberedPin{Point(100, 100), std::nullopt, QString()}, styleWith(NamedColor::blue)),
        item(AnnotationKind::Line{Point(0, 199), Point(280, 100)}, styleWith(NamedColor::red)),
    };
}

} // namespace

// A crop may save work but must not change a pixel. Blur, pixelation, shadows and the magnifier
// all depend on pixels around them, so they go wrong first if the crop moves their origin or cuts
// off their input.
TEST(Render, CroppedRenderEqualsTheSameAreaOfTheFullRender)
{
    const QImage base = noiseImage(560, 400);
    AnnotationDocumentState state = stateWith(busyScene(), CanvasExpansion(6, 8, 10, 4, CanvasExpansionFill::dark));
    // Rendered without a crop, as the reference for all crops below. Its size is (280 + 8 + 4) × 2
    // = 584 by (200 + 6 + 10) × 2 = 432 pixels.
    const auto full = AnnotationRenderer::render(base, state, 2);
    ASSERT_TRUE(full);
    saveForInspection(*full, QStringLiteral("render-busy-scene"));
    // The three crops cover an origin between pixels, the outer corner of the margins, and an area
    // that runs past the canvas.
    for (const Rect& crop : {Rect(30.25, 47.5, 150, 100), Rect(-8, -6, 100, 80), Rect(140, 80, 200, 200)}) {
        state.cropRect = crop;
        const auto cropped = AnnotationRenderer::render(base, state, 2);
        ASSERT_TRUE(cropped);
        // Crops count from the image's corner but the full render starts at the margins, so the
        // left margin of 8 and the top margin of 6 are added first.
        const Rect moved = crop.offsetBy(8, 6);
        // Origin down and size up, each rounded separately, then cut at the canvas. The first crop
        // starts at (30.25 + 8) × 2 = 76.5, so at 76. The last starts at (296, 172) and asks for
        // 400 × 400, of which 288 × 260 remain.
        const QRect pixels = QRect(int(std::floor(2 * moved.origin.x)), int(std::floor(2 * moved.origin.y)),
                                   int(std::ceil(2 * moved.size.width)), int(std::ceil(2 * moved.size.height)))
                                 .intersected(full->rect());
        const QImage expected = full->copy(pixels);
        // Must hold before the loop, which reads both images with the same coordinates.
        ASSERT_EQ(cropped->size(), expected.size());
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (cropped->pixel(x, y) != expected.pixel(x, y) && differing++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " of crop at " << crop.origin.x << ","
                                  << crop.origin.y << ": " << std::hex << cropped->pixel(x, y)
                                  << " != " << expected.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}
