#include "Rendering/AnnotationRenderer.h"

#include "RenderingTestSupport.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillora;
using namespace quillora::test;

namespace {

AnnotationItem redaction(Rect rect, RedactMode mode, ColorRGBA color = NamedColor::black)
{
    return item(AnnotationKind::Redact{rect, mode}, styleWith(color));
}

} // namespace

TEST(Redaction, StrengthAndScaleGiveRadiusAndBlockSize)
{
    struct Case {
        double strength, scale, blur, block;
    };
    const Case cases[] = {
        {1, 2, 20, 24},
        {0.1, 2, 8, 9.6},
        {5, 2, 50, 60},
        {0.1, 1, 4, 6},
        {1, 0.5, 10, 12},
        {1, 0, 10, 12},
        {std::numeric_limits<double>::quiet_NaN(), 1, 25, 30},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(AnnotationRenderer::redactBlurRadius(c.strength, c.scale), c.blur)
            << c.strength << "@" << c.scale;
        EXPECT_DOUBLE_EQ(AnnotationRenderer::redactPixelateBlockSize(c.strength, c.scale), c.block)
            << c.strength << "@" << c.scale;
    }
}

TEST(Redaction, PatchSizesFollowTheRectangleAndTheImage)
{
    const QImage base = noiseImage(200, 100);
    for (RedactMode mode : RedactModes::allCases)
        EXPECT_FALSE(AnnotationRenderer::renderRedactPatch(Rect(10, 10, 1.5, 30), mode, 1, NamedColor::red, base, 2));

    // Solid patches never look at the image, even off it.
    const auto solid =
        AnnotationRenderer::renderRedactPatch(Rect(500, 500, 10.2, 3), RedactMode::solid, 1, NamedColor::red, base, 2);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->size(), QSize(20, 6));
    EXPECT_EQ(solid->pixel(3, 3), NamedColor::red.toQColor().rgba());

    for (RedactMode mode : {RedactMode::pixelate, RedactMode::blur}) {
        EXPECT_FALSE(AnnotationRenderer::renderRedactPatch(Rect(300, 10, 40, 40), mode, 1, NamedColor::red, base, 1));
        // Half over the image: a patch of the covered half.
        const auto half =
            AnnotationRenderer::renderRedactPatch(Rect(150, -20, 100, 60), mode, 1, NamedColor::red, base, 1);
        ASSERT_TRUE(half);
        EXPECT_EQ(half->size(), QSize(50, 40));
        // Fractional rectangles take the floor of the origin and the ceiling of the size.
        const auto fractional =
            AnnotationRenderer::renderRedactPatch(Rect(10.3, 10.3, 20, 20), mode, 1, NamedColor::red, base, 2);
        ASSERT_TRUE(fractional);
        EXPECT_EQ(fractional->size(), QSize(40, 40));
    }
}

TEST(Redaction, PatchesOverOpaqueImagesAreOpaqueAndSmooth)
{
    const QImage board = checkerboardImage(400, 300, 2);
    const Rect area(20, 20, 160, 100);
    const double before = greenVariance(board, QRect(40, 40, 320, 200));
    for (RedactMode mode : {RedactMode::pixelate, RedactMode::blur}) {
        for (double strength : {0.4, 1.0, 2.5}) {
            const auto patch = AnnotationRenderer::renderRedactPatch(area, mode, strength, NamedColor::red, board, 2);
            ASSERT_TRUE(patch);
            EXPECT_TRUE(allOpaque(*patch)) << rawValue(mode).toStdString() << strength;
            // A 2-pixel chequer averages out: nothing of its pattern is left to read.
            EXPECT_LT(greenVariance(*patch, patch->rect()), before / 1000) << rawValue(mode).toStdString() << strength;
        }
    }
    // Noise is hidden too: no pixel of the blurred patch keeps its original value in bulk.
    const QImage noise = noiseImage(200, 100);
    const auto blurred =
        AnnotationRenderer::renderRedactPatch(Rect(10, 10, 80, 40), RedactMode::blur, 1, NamedColor::red, noise, 1);
    ASSERT_TRUE(blurred);
    int same = 0;
    for (int y = 0; y < blurred->height(); ++y)
        for (int x = 0; x < blurred->width(); ++x)
            same += blurred->pixel(x, y) == noise.pixel(10 + x, 10 + y);
    EXPECT_LT(same, 5);
}

TEST(Redaction, NeverFailsOpen)
{
    // A pixelate redaction off the image (in the margins) and one too thin for a patch are
    // filled with their colour made opaque instead of being left out.
    const QImage base = filledImage(100, 100, Qt::white);
    AnnotationDocumentState state;
    state.canvasExpansion = CanvasExpansion(0, 50, 0, 0, CanvasExpansionFill::white);
    ColorRGBA translucentBlue = NamedColor::blue;
    translucentBlue.alpha = 0.3;
    state.annotations = {redaction(Rect(-40, 10, 30, 30), RedactMode::pixelate, translucentBlue),
                         redaction(Rect(20, 10, 1.5, 60), RedactMode::blur, NamedColor::green)};
    const auto result = AnnotationRenderer::render(base, state, 1);
    ASSERT_TRUE(result);
    EXPECT_TRUE(near(result->pixel(25, 25), NamedColor::blue.toQColor().rgba(), 1));
    EXPECT_TRUE(near(result->pixel(70, 40), NamedColor::green.toQColor().rgba(), 1));

    const auto cover = AnnotationRenderer::redactionCover(redaction(Rect(500, 0, 20, 20), RedactMode::blur), base, 1);
    ASSERT_TRUE(cover);
    EXPECT_TRUE(cover->patch.isNull());
    EXPECT_EQ(cover->fill.alpha(), 255);
    EXPECT_FALSE(AnnotationRenderer::redactionCover(item(AnnotationKind::Line{Point(), Point(1, 1)}), base, 1));
}

TEST(Redaction, SolidCoversAreOpaqueWhateverTheColourAlphaOrItemOpacity)
{
    // The stored colour may be translucent (documents, the default-colour setting): the original
    // pixels beneath must still not show.
    const QImage base = filledImage(60, 60, Qt::red);
    const QRgb black = NamedColor::black.toQColor().rgba();
    struct Case {
        double alpha, opacity;
    };
    for (const Case c : {Case{1, 0.2}, Case{0, 1}, Case{0.3, 1}}) {
        ColorRGBA color = NamedColor::black;
        color.alpha = c.alpha;
        AnnotationDocumentState state;
        state.annotations = {
            item(AnnotationKind::Redact{Rect(10, 10, 20, 20), RedactMode::solid}, styleWith(color, c.opacity))};
        const auto result = AnnotationRenderer::render(base, state, 1);
        ASSERT_TRUE(result);
        EXPECT_TRUE(near(result->pixel(20, 20), black, 1)) << c.alpha << " " << c.opacity;
        const auto patch =
            AnnotationRenderer::renderRedactPatch(Rect(0, 0, 10, 10), RedactMode::solid, 1, color, base, 1);
        ASSERT_TRUE(patch);
        EXPECT_EQ(patch->pixel(5, 5), black) << c.alpha;
    }
}

TEST(Redaction, PatchPastTheImageEdgeSitsUnstretchedOverTheImagePart)
{
    // A grey ramp (value 2x at column x) between dark margins of 40 points: a blur keeps a ramp as
    // it is away from the crop's edges, so a sampled value tells where the patch was drawn.
    QImage ramp(100, 60, QImage::Format_RGB32);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            ramp.setPixel(x, y, qRgb(2 * x, 2 * x, 2 * x));
    const QRgb margin = qRgb(22, 16, 27);
    struct Case {
        const char* name;
        Rect rect;
        double onImageX, offImageX;
    };
    const Case cases[] = {
        {"past the right edge", Rect(30, 10, 100, 30), 60, 120},
        {"past the left edge", Rect(-30, 10, 80, 30), 20, -20},
    };
    for (const Case& c : cases) {
        AnnotationDocumentState state;
        state.canvasExpansion = CanvasExpansion(0, 40, 0, 40, CanvasExpansionFill::dark);
        AnnotationStyle style = styleWith(NamedColor::red);
        style.redactStrength = 0.4;
        state.annotations = {item(AnnotationKind::Redact{c.rect, RedactMode::blur}, style)};
        const auto result = AnnotationRenderer::render(ramp, state, 1);
        ASSERT_TRUE(result) << c.name;
        saveForInspection(*result, QStringLiteral("redaction-%1").arg(QString::fromLatin1(c.name).replace(u' ', u'-')));
        EXPECT_NEAR(qRed(result->pixel(int(40 + c.onImageX), 25)), 2 * c.onImageX, 3) << c.name;
        EXPECT_TRUE(near(result->pixel(int(40 + c.offImageX), 25), margin, 1)) << c.name;
    }
}

TEST(Magnifier, NeverShowsWhatARedactionHides)
{
    // A one-pixel chequer everywhere: any lens pixel sampled from the original shows its contrast.
    const QImage base = checkerboardImage(600, 400, 1);
    for (RedactMode mode : RedactModes::allCases) {
        AnnotationDocumentState state;
        state.annotations = {
            item(AnnotationKind::Magnifier{Point(75, 60), 40, 2, std::nullopt}),
            redaction(Rect(20, 10, 110, 100), mode, NamedColor::blue),
            // Elsewhere on the image, sampling the redacted area through its source offset.
            item(AnnotationKind::Magnifier{Point(230, 150), 40, 2, Point(-155, -90)}),
        };
        const auto result = AnnotationRenderer::render(base, state, 2);
        ASSERT_TRUE(result);
        saveForInspection(*result, QStringLiteral("magnifier-over-%1").arg(rawValue(mode)));
        for (const QPoint centre : {QPoint(150, 120), QPoint(460, 300)}) {
            // The lens interior, inside its rings.
            EXPECT_LT(greenVariance(*result, QRect(centre - QPoint(40, 40), QSize(80, 80))), 30)
                << rawValue(mode).toStdString() << " lens at " << centre.x() / 2 << "," << centre.y() / 2;
        }
    }
    // Without the redaction the same lens shows the chequer.
    AnnotationDocumentState plain;
    plain.annotations = {item(AnnotationKind::Magnifier{Point(75, 60), 40, 2, std::nullopt})};
    const auto unredacted = AnnotationRenderer::render(base, plain, 2);
    ASSERT_TRUE(unredacted);
    EXPECT_GT(greenVariance(*unredacted, QRect(110, 80, 80, 80)), 500);
}

TEST(Magnifier, ZoomIsClampedAndTheBackdropShowsOffTheImage)
{
    // A horizontal ramp: the value at x is x, so a lens shows where it samples.
    QImage ramp(256, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 256; ++x)
            ramp.setPixel(x, y, qRgb(x, x, x));
    struct Case {
        double zoom;
        double effective;
    };
    for (const Case c : {Case{1, 1.25}, Case{2, 2}, Case{6, 4}, Case{std::numeric_limits<double>::quiet_NaN(), 4}}) {
        Canvas canvas(256, 100);
        canvas.draw([&](QPainter& p) {
            AnnotationRenderer::drawMagnifier(Point(128, 50), 40, c.zoom, std::nullopt, AnnotationStyle(), ramp, 1, p,
                                              {});
        });
        EXPECT_NEAR(qRed(canvas.at(148, 50)), 128 + 20 / c.effective, 1.5) << c.zoom;
        EXPECT_NEAR(qRed(canvas.at(108, 50)), 128 - 20 / c.effective, 1.5) << c.zoom;
    }
    // Sampling around x = 0: the left half of the lens shows the light grey backdrop.
    Canvas edge(256, 100);
    edge.draw([&](QPainter& p) {
        AnnotationRenderer::drawMagnifier(Point(40, 50), 30, 2, Point(-40, 0), AnnotationStyle(), ramp, 1, p, {});
    });
    EXPECT_TRUE(near(edge.at(30, 50), qRgb(242, 242, 242), 1));
    EXPECT_NEAR(qRed(edge.at(60, 50)), 10, 1.5);
    Canvas small(100, 100);
    small.draw([&](QPainter& p) {
        AnnotationRenderer::drawMagnifier(Point(50, 50), 11, 2, std::nullopt, AnnotationStyle(), ramp, 1, p, {});
    });
    EXPECT_EQ(small.image, Canvas(100, 100).image);
}

TEST(Spotlight, OneDimmingAtTheStrongestOpacity)
{
    const Rect bounds(0, 0, 200, 100);
    const auto dimmed = [&](QList<AnnotationItem> items) {
        Canvas canvas(200, 100, 4, Qt::white);
        canvas.draw([&](QPainter& p) { AnnotationRenderer::drawSpotlights(items, bounds, p); });
        return canvas;
    };
    const auto spot = [](Rect r, double dim, bool ellipse = false) {
        return item(AnnotationKind::Spotlight{r, ellipse, dim}, styleWith(NamedColor::red, 0.1));
    };
    const Canvas two = dimmed({spot(Rect(10, 10, 40, 40), 0.5), spot(Rect(120, 10, 40, 40), 0.7, true)});
    EXPECT_TRUE(near(two.at(80, 80), qRgb(77, 77, 77), 1));
    EXPECT_EQ(two.at(30, 30), qRgb(255, 255, 255));
    EXPECT_EQ(two.at(140, 30), qRgb(255, 255, 255));
    EXPECT_TRUE(near(dimmed({spot(Rect(10, 10, 40, 40), 0.95)}).at(80, 80), qRgb(31, 31, 31), 1));
    EXPECT_TRUE(near(dimmed({spot(Rect(10, 10, 40, 40), 0.01)}).at(80, 80), qRgb(217, 217, 217), 1));
    // Too small to count: nothing is drawn at all.
    EXPECT_EQ(dimmed({spot(Rect(10, 10, 3, 40), 0.5), item(AnnotationKind::Line{Point(), Point(9, 9)})}).image,
              Canvas(200, 100, 4, Qt::white).image);
    // Corner radius: a quarter of the smaller side, at most 10.
    const Canvas narrow = dimmed({spot(Rect(20, 0, 20, 100), 0.5)});
    const Canvas wide = dimmed({spot(Rect(0, 0, 200, 100), 0.5)});
    EXPECT_EQ(narrow.at(22.5, 2.5), qRgb(255, 255, 255));
    EXPECT_NE(wide.at(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(wide.at(3.5, 3.5), qRgb(255, 255, 255));
    // Overlapping holes are one clear area: the overlap is not dimmed again.
    const Canvas overlap = dimmed({spot(Rect(10, 10, 60, 60), 0.5), spot(Rect(40, 40, 60, 50), 0.5, true)});
    EXPECT_EQ(overlap.at(55, 55), qRgb(255, 255, 255));
    EXPECT_EQ(overlap.at(25, 25), qRgb(255, 255, 255));
    EXPECT_TRUE(near(overlap.at(150, 80), qRgb(128, 128, 128), 1));
}

TEST(ImageOverlay, DecodesWithinLimitsAndPrefersTheCachedImage)
{
    const QByteArray red = pngBytes(filledImage(4, 4, Qt::red));
    ASSERT_TRUE(AnnotationRenderer::decodeOverlayImage(red));
    EXPECT_FALSE(AnnotationRenderer::decodeOverlayImage(QByteArray("not an image")));
    EXPECT_FALSE(AnnotationRenderer::decodeOverlayImage(QByteArray()));
    // One side beyond the limit is refused before decoding.
    EXPECT_FALSE(AnnotationRenderer::decodeOverlayImage(pngBytes(filledImage(1, 300000, Qt::red))));

    Canvas drawn(40, 40);
    drawn.draw(
        [&](QPainter& p) { AnnotationRenderer::drawImageOverlay(Rect(30, 30, -20, -20), red, std::nullopt, p); });
    EXPECT_EQ(drawn.at(20, 20), qRgb(255, 0, 0));
    Canvas cached(40, 40);
    cached.draw([&](QPainter& p) {
        AnnotationRenderer::drawImageOverlay(Rect(10, 10, 20, 20), QByteArray("junk"), filledImage(2, 2, Qt::green), p);
    });
    EXPECT_EQ(cached.at(20, 20), qRgb(0, 255, 0));
    Canvas junk(40, 40);
    junk.draw(
        [&](QPainter& p) { AnnotationRenderer::drawImageOverlay(Rect(10, 10, 20, 20), "junk", std::nullopt, p); });
    Canvas tiny(40, 40);
    tiny.draw([&](QPainter& p) { AnnotationRenderer::drawImageOverlay(Rect(10, 10, 1.9, 20), red, std::nullopt, p); });
    EXPECT_EQ(junk.image, Canvas(40, 40).image);
    EXPECT_EQ(tiny.image, Canvas(40, 40).image);
}
