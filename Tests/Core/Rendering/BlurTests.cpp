/*
 * Checks the Gaussian blur and the pixelation on small images whose right answer can be worked
 * out. The blur runs three box passes in place on the image it is given, so its tests compare
 * spread, total and variance with those of a true Gaussian, then look at edges, alpha and input it
 * must leave alone. Pixelation returns a new image the size of the chosen area, and its tests
 * check exact block averages and where the block edges fall.
 */
#include "Rendering/Blur.h"
#include "Rendering/Pixelate.h"

#include "RenderingTestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

using namespace quillora;
using namespace quillora::test;

TEST(Blur, ThreeBoxesMatchTheGaussiansVariance)
{
    const std::array<int, 3> expected{19, 19, 20};
    EXPECT_EQ(Blur::boxRadii(20), expected);
    // The reach is the sum of the three radii, 19 + 19 + 20 = 58, the furthest that one pixel can
    // spread.
    EXPECT_EQ(Blur::reach(20), 58);
    for (double sigma : {1.0, 2.5, 8.0, 20.0, 50.0}) {
        const auto r = Blur::boxRadii(sigma);
        double variance = 0;
        // A box of width w has variance (w * w - 1) / 12, and variances of successive passes add
        // up. Widths 39, 39 and 41 give about 393.3, so a sigma of 19.8 for the requested 20.
        // Widths are whole odd numbers, hence the tolerance.
        for (int radius : r)
            variance += ((2.0 * radius + 1) * (2.0 * radius + 1) - 1) / 12;
        EXPECT_NEAR(std::sqrt(variance), sigma, 0.05 * sigma + 0.3) << sigma;
    }
}

TEST(Blur, LineSpreadsLikeAGaussianAndKeepsItsMass)
{
    // A vertical and a horizontal line: with clamped edges each blurs into the 1-D response.
    QImage across(201, 30, QImage::Format_Alpha8);
    across.fill(0);
    for (int y = 0; y < 30; ++y)
        across.scanLine(y)[100] = 255;
    QImage down(30, 201, QImage::Format_Alpha8);
    down.fill(0);
    std::fill(down.scanLine(100), down.scanLine(100) + 30, 255);
    Blur::gaussian(across, 6, Blur::Edge::clamp);
    Blur::gaussian(down, 6, Blur::Edge::clamp);
    for (bool horizontal : {true, false}) {
        double mass = 0, second = 0;
        for (int i = 0; i < 201; ++i) {
            const double v = horizontal ? across.constScanLine(15)[i] : down.constScanLine(i)[15];
            mass += v;
            second += v * (i - 100) * (i - 100);
        }
        // Blurring moves brightness around without adding any, so the total stays near the line's
        // 255; rounding to whole bytes accounts for the margin. The spread around pixel 100 must
        // come out as the sigma of 6.
        EXPECT_NEAR(mass, 255, 20);
        EXPECT_NEAR(std::sqrt(second / mass), 6, 0.6);
    }
}

TEST(Blur, ConstantAndOpaqueImagesStayExact)
{
    // 16-bit sums up to box widths of 127 (sigma about 36), 32-bit ones beyond.
    for (double sigma : {2.0, 20.0, 36.0, 37.0, 60.0}) {
        QImage image(130, 70, QImage::Format_ARGB32_Premultiplied);
        image.fill(qRgba(10, 200, 90, 255));
        Blur::gaussian(image, sigma, Blur::Edge::clamp);
        for (QPoint p : {QPoint(0, 0), QPoint(129, 69), QPoint(64, 35)})
            EXPECT_EQ(image.pixel(p), qRgba(10, 200, 90, 255)) << sigma;
    }

    QImage board = checkerboardImage(300, 120, 3);
    Blur::gaussian(board, 8, Blur::Edge::clamp);
    EXPECT_TRUE(allOpaque(board));
}

TEST(Blur, SmoothsACheckerboardBelowAVarianceBound)
{
    QImage board = checkerboardImage(320, 160, 4);
    const double before = greenVariance(board, board.rect());
    Blur::gaussian(board, 20, Blur::Edge::clamp);
    // An even split of 0 and 255 has a variance of 127.5 squared, about 16256, so this bound shows
    // that the board starts at full contrast.
    EXPECT_GT(before, 16000);
    EXPECT_LT(greenVariance(board, board.rect()), 10.0);
}

TEST(Blur, EdgeModesDiffer)
{
    QImage clamp(40, 40, QImage::Format_ARGB32_Premultiplied);
    clamp.fill(0xFFFFFFFF);
    QImage transparent = clamp.copy();
    Blur::gaussian(clamp, 4, Blur::Edge::clamp);
    Blur::gaussian(transparent, 4, Blur::Edge::transparent);
    EXPECT_EQ(qAlpha(clamp.pixel(0, 0)), 255);
    // With transparent edges, about half of the blur's weight falls outside along each axis at a
    // corner, leaving near a quarter of 255, about 64. The centre lies too far from the edges to
    // lose anything.
    EXPECT_LT(qAlpha(transparent.pixel(0, 0)), 128);
    EXPECT_GT(qAlpha(transparent.pixel(0, 0)), 30);
    EXPECT_EQ(qAlpha(transparent.pixel(20, 20)), 255);
}

TEST(Blur, PremultipliedChannelsNeverExceedAlpha)
{
    QImage image(90, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the blur works on the same image.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 255, 255, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(10, 10, 40, 25));
    }
    Blur::gaussian(image, 3, Blur::Edge::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb v = image.pixel(x, y);
            // For this format pixel returns the stored, premultiplied values, so a channel above
            // alpha would be an invalid colour. ASSERT stops at the first one instead of reporting
            // thousands.
            ASSERT_LE(qRed(v), qAlpha(v));
            ASSERT_LE(qGreen(v), qAlpha(v));
            ASSERT_LE(qBlue(v), qAlpha(v));
        }
}

TEST(Blur, UnsupportedInputIsLeftAlone)
{
    QImage rgb(20, 20, QImage::Format_RGB888);
    rgb.fill(Qt::red);
    const QImage before = rgb.copy();
    Blur::gaussian(rgb, 5, Blur::Edge::clamp);
    EXPECT_EQ(rgb, before);
    QImage tiny(3, 3, QImage::Format_ARGB32_Premultiplied);
    tiny.fill(0xFF102030);
    tiny.setPixel(1, 1, 0xFFFFFFFF);
    const QImage sharp = tiny.copy();
    // A sigma this small leaves the image as it was, while a huge one on a 3 x 3 image must still
    // finish and stay opaque.
    Blur::gaussian(tiny, 0.2, Blur::Edge::clamp);
    EXPECT_EQ(tiny, sharp);
    Blur::gaussian(tiny, 1e9, Blur::Edge::clamp);
    EXPECT_TRUE(allOpaque(tiny));
}

TEST(Pixelate, AveragesEachBlockInsideTheAreaOnly)
{
    // An area of 10 x 4 pixels at (3, 2), blocks of 4: columns [0,4) [4,8) [8,10); one band.
    QImage image(16, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(255, 255, 255, 255));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixel(3 + x, 2 + y, qRgba(x * 20, y * 40, 0, 255));
    const QImage result = Pixelate::pixelated(image, QRect(3, 2, 10, 4), 4);
    ASSERT_EQ(result.size(), QSize(10, 4));
    EXPECT_EQ(result.format(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 4; ++y) {
        // Red averages 0, 20, 40 and 60 to 30 in the first block and 80 to 140 to 110 in the
        // second. Green averages 0, 40, 80 and 120 to 60 in the single band.
        EXPECT_EQ(result.pixel(0, y), qRgba(30, 60, 0, 255));
        EXPECT_EQ(result.pixel(3, y), qRgba(30, 60, 0, 255));
        EXPECT_EQ(result.pixel(4, y), qRgba(110, 60, 0, 255));
        // The partial block at the right edge averages columns 8 and 9 only, not the white beyond.
        EXPECT_EQ(result.pixel(9, y), qRgba(170, 60, 0, 255));
    }
}

TEST(Pixelate, FractionalBlocksOpaqueResultAndFlatChequer)
{
    const QImage board = checkerboardImage(97, 41, 1);
    const QImage result = Pixelate::pixelated(board, board.rect(), 9.6);
    EXPECT_TRUE(allOpaque(result));
    // Edges at 0, 10, 19, 29, ...: the first two blocks are flat.
    EXPECT_EQ(result.pixel(0, 0), result.pixel(9, 9));
    // Multiples of 9.6 are rounded to whole pixels, 19.2 to 19, so the second block covers columns
    // 10 to 18 and is one narrower than the first.
    EXPECT_EQ(result.pixel(10, 0), result.pixel(18, 9));
    EXPECT_LT(greenVariance(result, QRect(0, 0, 10, 10)), 1e-9);
    // A block below one pixel counts as one: the image comes back as it was.
    EXPECT_EQ(Pixelate::pixelated(board, board.rect(), 0.5), board);
    // Screen grabs without alpha count as opaque; other formats are converted first.
    QImage grab(20, 10, QImage::Format_RGB32);
    grab.fill(qRgb(10, 20, 30));
    EXPECT_TRUE(allOpaque(Pixelate::pixelated(grab, grab.rect(), 6)));
    QImage rgb888 = grab.convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(Pixelate::pixelated(rgb888, QRect(2, 2, 8, 6), 3).pixel(4, 4), qRgb(10, 20, 30));
}
