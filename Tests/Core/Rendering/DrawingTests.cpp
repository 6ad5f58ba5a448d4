/*
 * Checks the renderer by drawing single items or bare shadows onto small off-screen canvases and
 * then sampling pixels or comparing whole images. Item tests go through one helper that opens a
 * fresh canvas, hands its painter to the renderer and returns the result, so two calls can be
 * compared bit for bit. The shadow tests drive the painter themselves, because they vary its
 * scale, translation, clip and opacity. Coordinates are in points and are multiplied by the canvas
 * scale on the bitmap. Expected colours are worked out from the geometry and blending, with a
 * tolerance where edges or rounding matter.
 */
#include "Rendering/AnnotationRenderer.h"
#include "Rendering/DropShadow.h"

#include "Localization/L10n.h"
#include "RenderingTestSupport.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QPainterPath>

using namespace quillora;
using namespace quillora::test;

namespace {

Canvas drawn(const AnnotationItem& it, bool selected = false, bool hovered = false,
             const std::optional<QString>& label = std::nullopt, NumberingOptions options = NumberingOptions(),
             double scale = 4, QColor background = Qt::white)
{
    Canvas canvas(100, 100, scale, background);
    canvas.draw([&](QPainter& p) { AnnotationRenderer::drawAnnotation(it, label, options, p, selected, hovered); });
    return canvas;
}

// An exact match, alpha included: qRgb sets alpha to 255, so even the faintest trace of shadow or
// anti-aliasing makes this false.
bool isWhite(QRgb v)
{
    return v == qRgb(255, 255, 255);
}

} // namespace

TEST(Drawing, ContrastingTextColour)
{
    struct Case {
        ColorRGBA color;
        QColor expected;
    };
    // The two greys bracket the switch: 0.65 still takes white text, 0.9 takes black. The last row
    // repeats 0.9 with alpha 0 and expects the same answer, so alpha must not enter the decision.
    const Case cases[] = {
        {{0.9, 0.9, 0.9, 1}, Qt::black}, {NamedColor::electricQuil, Qt::white}, {NamedColor::yellow, Qt::black},
        {NamedColor::white, Qt::black},  {NamedColor::black, Qt::white},        {{0.65, 0.65, 0.65, 1}, Qt::white},
        {{0.9, 0.9, 0.9, 0}, Qt::black},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnnotationRenderer::contrastingTextColor(c.color), c.expected) << c.color.hexString().toStdString();
}

TEST(Drawing, HighlighterMultipliesAtAFixedAlphaAndWidth)
{
    const QColor under(200, 100, 50);
    // Both passes expect the same numbers, so the item's own opacity must have no influence on a
    // highlighter.
    for (double opacity : {1.0, 0.2}) {
        const AnnotationItem stroke =
            item(AnnotationKind::Freehand{{Point(10, 50), Point(50, 50), Point(90, 50)}, true},
                 styleWith(NamedColor::yellow, opacity));
        AnnotationItem thin = stroke;
        thin.style.lineWidth = 2;
        const Canvas canvas = drawn(thin, false, false, std::nullopt, NumberingOptions(), 4, under);
        const QRgb v = canvas.at(50, 50);
        // Multiplying gives d × s, mixed at 0.38 with the 0.62 of the background that remains. For
        // blue, 50 × (0.62 + 0.38 × 0.157) is about 34; for red s is 1, so 200 stays 200.
        const auto expect = [](int d, double s) { return d * (0.62 + 0.38 * s); };
        EXPECT_NEAR(qRed(v), expect(200, 1), 1.5) << opacity;
        EXPECT_NEAR(qGreen(v), expect(100, 0.788), 1.5) << opacity;
        EXPECT_NEAR(qBlue(v), expect(50, 0.157), 1.5) << opacity;
        // Width max(4.5 × 2, 16) = 16 points, butt ends.
        EXPECT_EQ(canvas.at(50, 57.5), v);
        // The 16-point band around y = 50 covers 42 to 58, so 58.5 is just outside. The path
        // starts at x = 10, so a round or square cap would colour x = 9.
        EXPECT_EQ(canvas.at(50, 58.5), under.rgb());
        EXPECT_EQ(canvas.at(9, 50), under.rgb());
    }
}

TEST(Drawing, OpacityAppliesToTheItemButNotToItsOutline)
{
    AnnotationStyle half(NamedColor::blue);
    half.filled = true;
    half.opacity = 0.5;
    const AnnotationItem box = item(AnnotationKind::Rectangle{Rect(20, 20, 60, 40), 0}, half);
    const Canvas plain = drawn(box);
    // Half the blue over white darkened by the rectangle's own shadow (black at 0.2, halved too).
    EXPECT_TRUE(near(plain.at(50, 40), qRgb(138, 179, 242), 3));
    const Canvas selected = drawn(box, true);
    // Bounding box (20, 20, 60, 40) outset by the line width 4, then by 3; dashes 5 on, 4 off;
    // the outline is drawn at full opacity with the item's shadow.
    const QRgb dash = NamedColor::electricQuil.toQColor().rgb();
    // The outline's corner is at 20 - 4 - 3 = 13 in both directions. Counting from there, the
    // first dash covers x 13 to 18 and the gap 18 to 22, which puts 15 on a dash and 20 in a gap.
    EXPECT_TRUE(near(selected.at(15, 13), dash, 3));
    EXPECT_FALSE(near(selected.at(20, 13), dash, 60));
    const Canvas hovered = drawn(box, false, true);
    const QRgb hover = qRgb(255, 144, 191);
    // Quil at 0.75 over white, a little darker where the outline's own shadow shows through.
    EXPECT_TRUE(near(hovered.at(40, 14), hover, 6)) << std::hex << hovered.at(40, 14);
    // Selection wins over hover: with both set, the picture must be identical to the selected one,
    // not a blend of two outlines.
    const Canvas both = drawn(box, true, true);
    EXPECT_FALSE(near(both.at(40, 14), hover, 30));
    EXPECT_EQ(both.image, selected.image);
}

TEST(Drawing, ArrowsAndLines)
{
    // Ends 1 point apart: nothing, except the selection outline.
    const AnnotationItem stub = item(AnnotationKind::Arrow{Point(50, 50), Point(51, 50), std::nullopt});
    EXPECT_EQ(drawn(stub).image, Canvas(100, 100, 4, Qt::white).image);
    EXPECT_NE(drawn(stub, true).image, Canvas(100, 100, 4, Qt::white).image);

    // A curved arrow's head points along the line from its control point to the tip.
    const AnnotationItem curved = item(AnnotationKind::Arrow{Point(10, 90), Point(90, 90), Point(90, 10)});
    const Canvas c = drawn(curved);
    // The control point (90, 10) is straight above the tip (90, 90), so the head comes down along
    // x = 90 and covers the point 4 above the tip. A head aimed along the chord from (10, 90)
    // would lie to the left and cover (82, 90) instead. The tolerance of 20 there leaves room for
    // shadow.
    EXPECT_TRUE(near(c.at(90, 86), NamedColor::electricQuil.toQColor().rgb(), 3));
    EXPECT_TRUE(near(c.at(82, 90), qRgb(255, 255, 255), 20));

    // Arrows cast a shadow below them, lines do not.
    const AnnotationItem arrow = item(AnnotationKind::Arrow{Point(10, 50), Point(90, 50), std::nullopt});
    const AnnotationItem line = item(AnnotationKind::Line{Point(10, 50), Point(90, 50)});
    // Red is the telling channel: the brand colour over white keeps red near 255, so a drop below
    // 250 must come from a dark shadow. The line with the same ends leaves this point pure white,
    // which shows that the stroke itself does not reach it.
    EXPECT_LT(qRed(drawn(arrow).at(40, 53.5)), 250);
    EXPECT_TRUE(isWhite(drawn(line).at(40, 53.5)));
    EXPECT_TRUE(near(drawn(line).at(40, 50), NamedColor::electricQuil.toQColor().rgb(), 1));
}

TEST(Drawing, NothingForDegenerateShapes)
{
    // Comparing whole images also catches a stray shadow or outline that a single sample could
    // miss. The box shapes below are 40 points long on one side, so it is the short side that
    // rules them out.
    const QImage blank = Canvas(100, 100, 4, Qt::white).image;
    EXPECT_EQ(drawn(item(AnnotationKind::Freehand{{Point(50, 50)}, false})).image, blank);
    EXPECT_EQ(drawn(item(AnnotationKind::Rectangle{Rect(10, 10, 0.5, 40), 0})).image, blank);
    EXPECT_EQ(drawn(item(AnnotationKind::Ellipse{Rect(10, 10, 40, 0.4)})).image, blank);
    EXPECT_EQ(drawn(item(AnnotationKind::Redact{Rect(10, 10, 1.9, 40), RedactMode::solid})).image, blank);
}

TEST(Drawing, TextShowsThePlaceholderWhenEmptyAndSitsOnAPlate)
{
    const AnnotationItem empty = item(AnnotationKind::Text{Point(20, 20), QString()});
    const AnnotationItem placeholder =
        item(AnnotationKind::Text{Point(20, 20), L10n::resolve(L10nKey::canvasTextDefaultFallback)});
    EXPECT_EQ(drawn(empty).image, drawn(placeholder).image);
    // A space is not empty, so it does not bring up the placeholder, and it leaves no glyphs over
    // the plate. The sample lies 6 points left of the text's position, in the plate's padding.
    const Canvas space = drawn(item(AnnotationKind::Text{Point(20, 20), QStringLiteral(" ")}));
    EXPECT_TRUE(near(space.at(14, 20), NamedColor::electricQuil.toQColor().rgb(), 2));

    // Text on a pale plate is black, on the brand colour white; without a plate it has the colour.
    const auto inkAt = [](const Canvas& c, auto predicate) {
        int count = 0;
        for (int y = int(20 * c.scale); y < int(40 * c.scale); ++y)
            for (int x = int(20 * c.scale); x < int(60 * c.scale); ++x)
                count += predicate(c.image.pixel(x, y));
        return count;
    };
    const auto dark = [](QRgb v) { return qRed(v) < 40 && qGreen(v) < 40 && qBlue(v) < 40; };
    const auto light = [](QRgb v) { return qRed(v) > 215 && qGreen(v) > 215 && qBlue(v) > 215; };
    const QString word = QStringLiteral("MMMM");
    const Canvas pale = drawn(item(AnnotationKind::Text{Point(20, 20), word}, styleWith({0.9, 0.9, 0.9, 1})));
    // The canvas is black here because white canvas showing inside the counted area would pass as
    // light ink.
    const Canvas brand = drawn(item(AnnotationKind::Text{Point(20, 20), word}), false, false, std::nullopt,
                               NumberingOptions(), 4, Qt::black);
    EXPECT_GT(inkAt(pale, dark), 500);
    EXPECT_GT(inkAt(brand, light), 500);
    AnnotationStyle bare(NamedColor::green);
    bare.hasBackground = false;
    const Canvas plain = drawn(item(AnnotationKind::Text{Point(20, 20), word}, bare));
    EXPECT_GT(inkAt(plain, [](QRgb v) { return near(v, NamedColor::green.toQColor().rgb(), 8); }), 500);
    EXPECT_TRUE(isWhite(plain.at(15, 20)));
}

TEST(Drawing, PinBadgesShapesGradientAndLabel)
{
    const AnnotationItem pin = item(AnnotationKind::NumberedPin{Point(50, 50), std::nullopt, QString()});
    const Canvas brand = drawn(pin);
    // The brand colour gets the gradient: lighter at the top-left than at the bottom-right.
    EXPECT_GT(qGreen(brand.at(41, 41)), qGreen(brand.at(59, 59)) + 20);
    // The gradient needs an exact colour match, alpha included: 0.99 instead of 1 already gives a
    // flat badge, with opposite corners equal within 1.
    ColorRGBA almost = NamedColor::electricQuil;
    almost.alpha = 0.99;
    const Canvas plain =
        drawn(item(AnnotationKind::NumberedPin{Point(50, 50), std::nullopt, QString()}, styleWith(almost)));
    EXPECT_TRUE(near(plain.at(41, 41), plain.at(59, 59), 1));
    // No label draws "1".
    EXPECT_EQ(brand.image, drawn(pin, false, false, QStringLiteral("1")).image);
    EXPECT_NE(brand.image, drawn(pin, false, false, QStringLiteral("2")).image);

    // A wide label widens the badge; only the circle grows in height too.
    const AnnotationItem blue =
        item(AnnotationKind::NumberedPin{Point(50, 50), std::nullopt, QString()}, styleWith(NamedColor::blue));
    const QString wide = QStringLiteral("WWWW");
    NumberingOptions square;
    square.badgeShape = PinBadgeShape::roundedSquare;
    square.showWhiteOutline = false;
    NumberingOptions circle;
    circle.showWhiteOutline = false;
    const QRgb blueRgb = NamedColor::blue.toQColor().rgb();
    // The sample is 18 points above the centre, beyond a narrow badge, whose edge lies near 15. A
    // wide label makes the circle reach it, while the rounded square spreads sideways to x = 30
    // and stays short. The outlines are off so that the white ring cannot disturb the samples.
    EXPECT_FALSE(near(drawn(blue, false, false, QStringLiteral("1"), circle).at(50, 32), blueRgb, 10));
    EXPECT_TRUE(near(drawn(blue, false, false, wide, circle).at(50, 32), blueRgb, 10));
    EXPECT_FALSE(near(drawn(blue, false, false, wide, square).at(50, 32), blueRgb, 10));
    EXPECT_TRUE(near(drawn(blue, false, false, wide, square).at(50 - 20, 50), blueRgb, 10));
    // The white outline ring sits on the badge's edge.
    EXPECT_TRUE(near(drawn(blue).at(50, 35.3), qRgb(255, 255, 255), 25));

    // A tail towards an anchor further than 0.55 × d, with a dot at the anchor.
    const AnnotationItem anchored =
        item(AnnotationKind::NumberedPin{Point(30, 30), Point(80, 80), QString()}, styleWith(NamedColor::blue));
    EXPECT_TRUE(near(drawn(anchored).at(78, 78), blueRgb, 10));
    // This anchor is about 14.1 points from the centre, under 0.55 × 30 = 16.5 for a badge about
    // 30 across, so the picture must equal that of a pin without an anchor. The anchor above is
    // about 70.7 points away.
    const AnnotationItem close =
        item(AnnotationKind::NumberedPin{Point(30, 30), Point(40, 40), QString()}, styleWith(NamedColor::blue));
    EXPECT_EQ(drawn(close).image, drawn(item(AnnotationKind::NumberedPin{Point(30, 30), std::nullopt, QString()},
                                             styleWith(NamedColor::blue)))
                                      .image);
}

TEST(Drawing, RedactPlaceholderAndEffectMarks)
{
    const Canvas pixelate = drawn(item(AnnotationKind::Redact{Rect(10, 10, 60, 40), RedactMode::pixelate}));
    // Dark veil, lighter squares of 8 points in a chequer starting at the top-left corner.
    EXPECT_TRUE(near(pixelate.at(14, 14), qRgb(128, 128, 128), 2));
    // Squares count from the rectangle's corner at 10: x = 22 gives (22 - 10) / 8, so column 1.
    // Column 1 with row 0 is a dark square; column 1 with row 1 is light again.
    EXPECT_TRUE(near(pixelate.at(22, 14), qRgb(99, 99, 99), 2));
    EXPECT_TRUE(near(pixelate.at(22, 22), qRgb(128, 128, 128), 2));
    const Canvas blur = drawn(item(AnnotationKind::Redact{Rect(10, 10, 60, 40), RedactMode::blur}));
    // In the pixelate chequer this point would fall in column 1, row 0 and be dark at 99. Here it
    // is light, so the two modes must have different marks.
    EXPECT_TRUE(near(blur.at(20, 14), qRgb(128, 128, 128), 2));
    EXPECT_TRUE(isWhite(pixelate.at(75, 14)));

    // A black canvas makes the pale outline visible. The point (40, 20) is on the top edge, while
    // (40, 40) in the middle must stay untouched.
    const Canvas spotlight = drawn(item(AnnotationKind::Spotlight{Rect(20, 20, 40, 40), false, 0.7}), false, false,
                                   std::nullopt, NumberingOptions(), 4, Qt::black);
    EXPECT_TRUE(near(spotlight.at(40, 20), qRgb(230, 230, 230), 4));
    EXPECT_EQ(spotlight.at(40, 40), qRgb(0, 0, 0));
    const Canvas ring =
        drawn(item(AnnotationKind::Magnifier{Point(50, 50), 30, 2, std::nullopt}, styleWith(NamedColor::blue)));
    // With centre 50 and radius 30 the ring crosses x = 80. The middle stays white because there
    // is no image to magnify.
    EXPECT_TRUE(near(ring.at(80, 50), NamedColor::blue.toQColor().rgb(), 2));
    EXPECT_TRUE(isWhite(ring.at(50, 50)));
}

TEST(DropShadow, FollowsTheTransformAndReachesInFromOffTheDevice)
{
    const DropShadow shadow{QPointF(0, 4), 4, QColor(0, 0, 0, 128)};
    const QRectF box(20, 20, 40, 20);
    // The red never shows: the callback supplies a shape for the shadow, and the shape itself is
    // not painted. That is why the middle is expected to be grey, white under black at alpha 128,
    // about 127.
    const auto fill = [&](QPainter& p) { p.fillRect(box, Qt::red); };
    for (double scale : {1.0, 3.0}) {
        Canvas canvas(100, 100, scale, Qt::white);
        canvas.draw([&](QPainter& p) { shadow.paint(p, box, fill); });
        // Shadow only: darker below the shape than above it, nothing far away.
        EXPECT_LT(qRed(canvas.at(40, 42)), qRed(canvas.at(40, 18)) - 20) << scale;
        EXPECT_TRUE(near(canvas.at(40, 30), qRgb(128, 128, 128), 3)) << scale;
        EXPECT_TRUE(isWhite(canvas.at(40, 60))) << scale;
        EXPECT_TRUE(isWhite(canvas.at(90, 30))) << scale;
    }
    // A shape just left of the device still darkens its edge.
    Canvas edge(50, 50, 2, Qt::white);
    // The shape covers x -10 to -1, wholly off the canvas. Cutting it to the device before
    // blurring would lose the shadow; x = 0 is 1 point from it and darkens, x = 10 is out of
    // reach.
    edge.draw([&](QPainter& p) {
        shadow.paint(p, QRectF(-10, 10, 9, 30), [](QPainter& q) { q.fillRect(QRectF(-10, 10, 9, 30), Qt::black); });
    });
    EXPECT_LT(qRed(edge.at(0, 30)), 250);
    EXPECT_TRUE(isWhite(edge.at(10, 30)));
}

TEST(DropShadow, AHighDensityBitmapGetsTheShadowOfItsScale)
{
    // A bitmap of device pixel ratio 2 takes Qt's compositing; the shadow must land where it does
    // on a plain bitmap drawn at twice the scale.
    const DropShadow shadow{QPointF(0, 4), 4, QColor(0, 0, 0, 128)};
    const QRectF box(10, 10, 40, 20);
    const auto fill = [&](QPainter& p) { p.fillRect(box, Qt::red); };
    QImage dense(200, 200, QImage::Format_ARGB32_Premultiplied);
    // The ratio has to be set before the painter opens. The 200 × 200 pixels then act as 100 × 100
    // points, the same area as the plain canvas at scale 2.
    dense.setDevicePixelRatio(2);
    dense.fill(Qt::white);
    {
        // The inner block ends this painter before the pixels are read below.
        QPainter p(&dense);
        p.translate(10, 10);
        shadow.paint(p, box, fill);
    }
    Canvas plain(100, 100, 2, Qt::white);
    plain.draw([&](QPainter& p) {
        p.translate(10, 10);
        shadow.paint(p, box, fill);
    });
    int largest = 0;
    // QImage::pixel counts bitmap pixels whatever the device pixel ratio, so both images are
    // walked over the same 200 × 200 grid. Red alone is enough, since a black shadow on white is
    // grey.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            largest = std::max(largest, std::abs(qRed(dense.pixel(x, y)) - qRed(plain.image.pixel(x, y))));
    EXPECT_LE(largest, 2);
    // Two blank images would also agree, so this confirms that a shadow was drawn: the translated
    // box ends at y = 40 and its shadow at about 44.
    EXPECT_LT(qRed(plain.at(40, 42)), 200);
}

TEST(DropShadow, DirectCompositingMatchesQtsOwn)
{
    // Onto a plain bitmap the shadow is blended directly; with a clip set, Qt composites it.
    const QRectF box(20, 20, 40, 20);
    const auto stroke = [&](QPainter& p) {
        p.setPen(QPen(Qt::red, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
    };
    // Black changes red, green and blue alike and could hide swapped channels; the second colour
    // has a different value in each.
    for (const QColor& color : {QColor::fromRgbF(0, 0, 0, 0.2f), QColor::fromRgbF(1, 0.176f, 0.471f, 0.55f)}) {
        const DropShadow shadow{QPointF(0, 1), 2, color};
        Canvas direct(100, 100, 4, Qt::white), composited(100, 100, 4, Qt::white);
        direct.draw([&](QPainter& p) {
            // Both painters get the same opacity, so the direct path must apply it just as Qt
            // does.
            p.setOpacity(0.75);
            shadow.paint(p, box.adjusted(-3, -3, 3, 3), stroke);
        });
        composited.draw([&](QPainter& p) {
            // The clip covers the whole canvas and cuts nothing away; it is there to choose the
            // other path.
            p.setClipRect(QRectF(0, 0, 100, 100));
            p.setOpacity(0.75);
            shadow.paint(p, box.adjusted(-3, -3, 3, 3), stroke);
        });
        int largest = 0;
        // The shifts pick blue, green, red and alpha in turn, so a difference in any channel
        // counts.
        for (int y = 0; y < direct.image.height(); ++y)
            for (int x = 0; x < direct.image.width(); ++x)
                for (int shift : {0, 8, 16, 24})
                    largest = std::max(largest, std::abs(int((direct.image.pixel(x, y) >> shift) & 0xFF)
                                                         - int((composited.image.pixel(x, y) >> shift) & 0xFF)));
        EXPECT_LE(largest, 2) << color.name().toStdString();
        // Green falls for both colours, whereas red would stay at 255 for the second. With an
        // offset of 1, y = 41 is the middle of the bottom edge's shadow, so two empty canvases
        // cannot pass.
        EXPECT_LT(qGreen(direct.at(40, 41)), 250);
    }
}
