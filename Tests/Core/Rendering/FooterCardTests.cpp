#include "Rendering/FooterCardRenderer.h"
#include "Rendering/FooterTheme.h"
#include "Rendering/TextDrawing.h"

#include "Localization/Fonts.h"
#include "RenderingTestSupport.h"
#include "Support/TestEnvironment.h"
#include "Theme/QuilloraTheme.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillora;
using namespace quillora::test;

namespace {

NumberedPinEntry pin(const QString& label, const QString& comment, ColorRGBA color = NamedColor::electricQuil,
                     std::int64_t index = 0)
{
    const AnnotationItem pinItem =
        item(AnnotationKind::NumberedPin{Point(10, 10), std::nullopt, comment}, styleWith(color));
    return NumberedPinEntry{pinItem.id, index, label, comment, Point(10, 10), std::nullopt, color, pinItem};
}

const QString kLong = QStringLiteral(
    "A comment long enough to wrap over several lines of the card, so that its row grows taller than the "
    "minimum height of a row and the footer grows with it.");

} // namespace

TEST(FooterTheme, RawValuesKeysAndColours)
{
    EXPECT_EQ(FooterThemes::allCases.size(), 2u);
    EXPECT_EQ(rawValue(FooterTheme::light), QStringLiteral("light"));
    EXPECT_EQ(rawValue(FooterTheme::dark), QStringLiteral("dark"));
    EXPECT_EQ(fromRawValue<FooterTheme>(QStringLiteral("dark")), FooterTheme::dark);
    EXPECT_FALSE(fromRawValue<FooterTheme>(QStringLiteral("Dark")));
    EXPECT_EQ(rawValue(l10nKey(FooterTheme::light)), QStringLiteral("footerTheme.light"));
    EXPECT_EQ(rawValue(l10nKey(FooterTheme::dark)), QStringLiteral("footerTheme.dark"));
    EXPECT_EQ(backgroundColor(FooterTheme::light),
              QuilloraTheme::color(QuilloraTheme::ColorRole::footerCard, Appearance::light));
    EXPECT_EQ(dividerColor(FooterTheme::dark),
              QuilloraTheme::color(QuilloraTheme::ColorRole::footerDivider, Appearance::dark));
    EXPECT_NEAR(commentTextColor(FooterTheme::dark).redF(), 0.98, 0.002);
    EXPECT_NEAR(commentTextColor(FooterTheme::light).blueF(), 0.11, 0.002);
    EXPECT_NEAR(watermarkColor(FooterTheme::light).alphaF(), 0.75, 0.002);
    EXPECT_NEAR(watermarkColor(FooterTheme::dark).alphaF(), 0.78, 0.002);
}

TEST(FooterCardLayout, WidthsRowsAndFooterHeight)
{
    // No row: the image size, even below the minimum card width.
    const auto none =
        FooterCardRenderer::computeLayout(Size(200, 100), {pin("1", " \n\t "), pin("2", "")}, FooterTheme::light);
    EXPECT_EQ(none.totalLogicalSize, Size(200, 100));
    EXPECT_EQ(none.footerHeight, 0);
    EXPECT_TRUE(none.rowFrames.isEmpty());

    const auto one = FooterCardRenderer::computeLayout(Size(300, 200), {pin("1", "  Short  ")}, FooterTheme::dark);
    EXPECT_EQ(one.totalLogicalSize, Size(360, 256));
    EXPECT_EQ(one.footerHeight, 56);
    ASSERT_EQ(one.rowFrames.size(), 1);
    EXPECT_EQ(one.rowFrames[0].height, 24);
    EXPECT_EQ(
        FooterCardRenderer::computeLayout(Size(1000, 50), {pin("1", "x")}, FooterTheme::light).totalLogicalSize.width,
        1000);

    const auto three = FooterCardRenderer::computeLayout(
        Size(400, 100), {pin("1", "a"), pin("2", ""), pin("3", kLong), pin("4", "b")}, FooterTheme::light);
    ASSERT_EQ(three.rowFrames.size(), 3);
    EXPECT_EQ(three.rowFrames[0].pin.label, QStringLiteral("1"));
    EXPECT_EQ(three.rowFrames[1].pin.label, QStringLiteral("3"));
    const double tall = three.rowFrames[1].height;
    EXPECT_GT(tall, 24);
    EXPECT_EQ(tall, std::ceil(tall));
    EXPECT_EQ(three.footerHeight, 16 + 24 + tall + 24 + 20 + 16);
    EXPECT_EQ(three.totalLogicalSize.height, 100 + three.footerHeight);

    // A wider label widens the badge column for every row, leaving less room for the text.
    const auto narrow = FooterCardRenderer::computeLayout(Size(360, 100), {pin("1", kLong)}, FooterTheme::light);
    const auto widened = FooterCardRenderer::computeLayout(Size(360, 100), {pin("1", kLong), pin("WWWWWWWWWW", "x")},
                                                           FooterTheme::light);
    EXPECT_GT(widened.rowFrames[0].height, narrow.rowFrames[0].height);
}

TEST(FooterCard, NothingToShowReturnsTheImageItself)
{
    const QImage image = noiseImage(120, 80);
    NumberingOptions off;
    off.includeComments = false;
    EXPECT_EQ(FooterCardRenderer::renderCard(image, {pin("1", "hello")}, off, 2, FooterTheme::light, true).cacheKey(),
              image.cacheKey());
    EXPECT_EQ(
        FooterCardRenderer::renderCard(image, {pin("1", "  \n ")}, NumberingOptions(), 2, FooterTheme::light, true)
            .cacheKey(),
        image.cacheKey());
    EXPECT_EQ(FooterCardRenderer::renderCard(image, {}, NumberingOptions(), 2, FooterTheme::dark, false).cacheKey(),
              image.cacheKey());
}

TEST(FooterCard, SizesThemeColoursAndPlacement)
{
    // 300 x 200 points at scale 2, one short comment: card 360 x (200 + 56 [+ 14]) points.
    const QImage image = filledImage(600, 400, Qt::red);
    const QList<NumberedPinEntry> pins = {pin("1", "  Hello there  ", NamedColor::blue)};
    for (FooterTheme theme : FooterThemes::allCases) {
        const QImage card = FooterCardRenderer::renderCard(image, pins, NumberingOptions(), 2, theme, true);
        ASSERT_EQ(card.size(), QSize(720, 540)) << rawValue(theme).toStdString();
        EXPECT_EQ(card.format(), QImage::Format_ARGB32_Premultiplied);
        // Centred: 60 pixels of background on either side of the image.
        EXPECT_TRUE(near(card.pixel(59, 10), backgroundColor(theme).rgb(), 1));
        EXPECT_EQ(card.pixel(60, 10), qRgb(255, 0, 0));
        EXPECT_EQ(card.pixel(659, 399), qRgb(255, 0, 0));
        EXPECT_TRUE(near(card.pixel(661, 10), backgroundColor(theme).rgb(), 1));
        // The divider is the point just under the image, across the whole card.
        EXPECT_TRUE(near(card.pixel(5, 401), dividerColor(theme).rgb(), 1));
        EXPECT_TRUE(near(card.pixel(715, 400), dividerColor(theme).rgb(), 1));
        EXPECT_TRUE(near(card.pixel(5, 403), backgroundColor(theme).rgb(), 1));
        // The badge (24 x 24 at x 20, one point below the row top at 216) in the pin's colour,
        // left of its label.
        EXPECT_TRUE(near(card.pixel(2 * 24, 2 * 229), NamedColor::blue.toQColor().rgb(), 2));
        EXPECT_TRUE(near(card.pixel(2 * 21, 2 * 218), backgroundColor(theme).rgb(), 1));
        // The comment starts at x 64 in the theme's text colour; the watermark sits bottom right.
        int ink = 0, mark = 0;
        for (int y = 2 * 219; y < 2 * 236; ++y)
            for (int x = 2 * 64; x < 2 * 150; ++x)
                ink += near(card.pixel(x, y), commentTextColor(theme).rgb(), 40);
        const QColor markColor = watermarkColor(theme);
        for (int y = 2 * 250; y < card.height(); ++y)
            for (int x = 2 * 280; x < card.width(); ++x)
                mark += qRed(card.pixel(x, y)) > 200 && qGreen(card.pixel(x, y)) < qRed(card.pixel(x, y)) - 60;
        EXPECT_GT(ink, 100) << rawValue(theme).toStdString();
        EXPECT_GT(mark, 20) << rawValue(theme).toStdString() << markColor.name().toStdString();
        saveForInspection(card, QStringLiteral("card-%1").arg(rawValue(theme)));
    }
    const QImage unsigned_ =
        FooterCardRenderer::renderCard(image, pins, NumberingOptions(), 2, FooterTheme::light, false);
    EXPECT_EQ(unsigned_.size(), QSize(720, 512));
    // Below scale 1 the card is laid out at 1.
    const QImage small = FooterCardRenderer::renderCard(filledImage(300, 200, Qt::red), pins, NumberingOptions(), 0.5,
                                                        FooterTheme::light, true);
    EXPECT_EQ(small.size(), QSize(360, 270));
}

TEST(FooterCard, BrandBadgesGetTheGradientAndWideLabelsWidenThem)
{
    const QImage image = filledImage(400, 100, Qt::white);
    NumberingOptions capsule;
    capsule.badgeShape = PinBadgeShape::capsule;
    const QImage card = FooterCardRenderer::renderCard(
        image, {pin("1", "first"), pin("WWWWWW", "second", NamedColor::green)}, capsule, 1, FooterTheme::light, false);
    const double column = std::max(
        std::ceil(Fonts::measureLine("WWWWWW", QuilloraTheme::roundedFont(12.5, FontWeight::bold)).width()) + 12, 24.0);
    // First badge, 24 wide, centred in the wide column: its top-left is lighter than its bottom-right.
    const double left = (column - 24) / 2 + 20;
    const QRgb topLeft = card.pixel(int(left + 5), 100 + 16 + 1 + 5);
    const QRgb bottomRight = card.pixel(int(left + 19), 100 + 16 + 1 + 19);
    EXPECT_GT(qGreen(topLeft), qGreen(bottomRight) + 15);
    // The second badge spans the whole column, six points either side of its label.
    EXPECT_TRUE(near(card.pixel(22, 100 + 16 + 24 + 10 + 13), NamedColor::green.toQColor().rgb(), 3));
    EXPECT_TRUE(near(card.pixel(int(20 + column - 3), 100 + 16 + 24 + 10 + 13), NamedColor::green.toQColor().rgb(), 3));
    saveForInspection(card, QStringLiteral("card-wide-badges"));
}

TEST(FooterCard, CommentLinesBreakWhereTheUserBrokeThem)
{
    // Each comment's lines, "" for an empty one; every line is drawn on its own line of the row,
    // and the row is as tall as its lines.
    struct Row {
        const char* name;
        QString comment;
        QList<bool> inked;
    };
    const QList<Row> rows = {
        {"one line", QStringLiteral("line one"), {true}},
        {"line feed", QStringLiteral("line one\nline two"), {true, true}},
        {"CR LF", QStringLiteral("line one\r\nline two"), {true, true}},
        {"line separator", QStringLiteral("line one\u2028line two"), {true, true}},
        {"empty line kept", QStringLiteral("line one\n\nline three"), {true, false, true}},
    };
    // One line's height as the card measures it: the rows must stack such lines 3 points apart.
    const double lineHeight =
        TextDrawing::wrappedHeight(QStringLiteral("line one"), Fonts::make(14, FontWeight::regular), 1000, 3);
    const QImage image = filledImage(400, 50, Qt::white);
    int shown = 0;
    for (const Row& row : rows) {
        const qsizetype lines = row.inked.size();
        const double expected = std::max(std::ceil(double(lines) * lineHeight + 3.0 * double(lines - 1)) + 4, 24.0);
        const auto layout =
            FooterCardRenderer::computeLayout(Size(400, 50), {pin("1", row.comment)}, FooterTheme::light);
        ASSERT_EQ(layout.rowFrames.size(), 1) << row.name;
        EXPECT_EQ(layout.rowFrames[0].height, expected) << row.name;

        const QImage card = FooterCardRenderer::renderCard(image, {pin("1", row.comment)}, NumberingOptions(), 1,
                                                           FooterTheme::light, false);
        ASSERT_EQ(card.height(), int(50 + 16 + expected + 16)) << row.name;
        // Text starts 3 points into the row (top at 66), 54 points from the left; one band per line
        // and one more below the last, which must stay blank.
        for (qsizetype line = 0; line <= lines; ++line) {
            const int top = int(std::ceil(66 + 3 + double(line) * (lineHeight + 3)));
            int ink = 0;
            for (int y = top; y < top + int(lineHeight) - 2 && y < card.height(); ++y)
                for (int x = 54; x < 300; ++x)
                    ink += near(card.pixel(x, y), commentTextColor(FooterTheme::light).rgb(), 60);
            const bool inked = line < lines && row.inked[line];
            EXPECT_EQ(ink > 20, inked) << row.name << ", line " << line << ": " << ink;
        }
        saveForInspection(card, QStringLiteral("card-lines-%1").arg(shown++));
    }
}
