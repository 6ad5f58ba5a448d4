// The frame stitcher on synthetic scrolling pages: the stitched image must equal the page.
#include "Capture/ScrollStitcher.h"
#include "Capture/StitchKernels.h"

#include "Support/TestEnvironment.h"
#include "SyntheticPage.h"
#include "TextPage.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QPainter>
#include <QRandomGenerator>

#include <limits>
#include <string>
#include <vector>

using namespace quillora;
using namespace quillora::test;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr int flat = -1;

struct Geometry {
    const char* name;
    int width, height, header, footer;
    int matchWidth = 320;
};

// Narrow regions match at full resolution; the wide one on copies squeezed by 2 (667 - 27 px of
// scroll bar = 640 = 2 x 320), so margins and shifts go through the coarse-to-fine conversion.
// The squeezed one has text lines about one coarse row apart, as small text on a 4K region has:
// its shifts must be found at every coarse row, not only every second one. Its header and
// footer end on coarse row edges (12 px): a footer edge inside a coarse row can measure a row
// smaller later, after strips were cut with the larger one (a known limit of margin learning).
const Geometry geometries[] = {
    {"narrow", 160, 300, 24, 18},
    {"wide", 667, 400, 30, 22},
    {"noMargins", 240, 360, 0, 0},
    {"squeezed", 1000, 600, 36, 24, 80},
};

struct Sequence {
    const char* name;
    // Content offset of each frame, in order; `flat` is a frame of one colour.
    std::vector<int> offsets;
};

const Sequence sequences[] = {
    {"steady", {0, 37, 80, 125, 170, 222, 260, 301, 350}},
    // Slow trackpad moves of 1 to 3 px: never taken as a larger shift; they add up until the
    // distance from the last accepted frame is large enough.
    {"slowMoves", {0, 30, 31, 33, 36, 37, 39, 42, 44, 45, 46, 48, 80}},
    {"reversals", {0, 40, 80, 60, 50, 90, 75, 130}},
    {"stationary", {0, 40, 40, 40, 80, 80, 80, 120}},
    {"flatFrames", {0, 40, flat, 80, flat, flat, 120}},
};

class StitchedPage : public ::testing::TestWithParam<std::tuple<Sequence, Geometry, StitchKernels::Level>> {
protected:
    void TearDown() override { StitchKernels::setLevel(StitchKernels::bestLevel()); }
};

std::string paramName(const ::testing::TestParamInfo<StitchedPage::ParamType>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_"
           + StitchKernels::name(std::get<2>(info.param));
}

} // namespace

TEST_P(StitchedPage, EqualsThePageWithHeaderAndFooterOnce)
{
    const auto& [sequence, geometry, level] = GetParam();
    StitchKernels::setLevel(level);
    if (StitchKernels::level() != level)
        GTEST_SKIP() << "processor lacks " << StitchKernels::name(level);
    const SyntheticPage page(geometry.width, geometry.height, geometry.header, geometry.footer);
    ScrollStitcherConfig config;
    config.matchWidthPixels = geometry.matchWidth;
    ScrollStitcher stitcher(config);
    int lastMoved = 0;
    for (int offset : sequence.offsets) {
        const ScrollStitchStepResult result =
            stitcher.appendFrame(offset == flat ? page.flatFrame() : page.frame(offset));
        // Every frame overlaps the last accepted one: a repaint, a slow move or a move back is
        // no lost place.
        EXPECT_FALSE(result.unmatched) << "at offset " << offset;
        if (offset == flat) {
            EXPECT_EQ(result.appendedPixels, 0);
            EXPECT_EQ(result.matchError, inf);
            EXPECT_TRUE(result.frameMoved);
        } else if (offset < lastMoved) {
            EXPECT_EQ(result.appendedPixels, 0) << "moved back to " << offset;
            EXPECT_TRUE(result.frameMoved);
        }
        if (offset != flat)
            lastMoved = offset;
    }
    const std::optional<QImage> image = stitcher.buildFinalImage();
    ASSERT_TRUE(image);
    const QImage expected = page.stitched(0, sequence.offsets.back());
    EXPECT_EQ(stitcher.totalHeightPixels(), expected.height());
    EXPECT_EQ(image->size(), expected.size());
    EXPECT_EQ(firstDifferingRow(*image, expected), -1);
    if (std::string(sequence.name) == "steady" && std::string(geometry.name) == "wide")
        saveForInspection(*image, QStringLiteral("stitched-steady-wide"));
}

INSTANTIATE_TEST_SUITE_P(Pages, StitchedPage,
                         ::testing::Combine(::testing::ValuesIn(sequences), ::testing::ValuesIn(geometries),
                                            ::testing::Values(StitchKernels::Level::scalar, StitchKernels::Level::sse2,
                                                              StitchKernels::Level::avx2)),
                         paramName);

namespace {

struct TextRegion {
    const char* name;
    int width, height;
};

// An xterm of 80 columns (42 lines), a taller one whose search range holds more than one period
// of the repeating pages, and one narrow enough to match at full resolution.
const TextRegion textRegions[] = {
    {"xterm", 580, 714},
    {"tall", 660, 1000},
    {"narrow", 200, 600},
};

struct TextPageKind {
    const char* name;
    // 0: every line unique; otherwise the lines repeat with this period.
    int period;
};

const TextPageKind textPages[] = {{"unique", 0}, {"tenLinesRepeat", 10}, {"identicalRows", 1}};

// Scrolling steps in pixels: one line, five, twenty, and a few pixels.
const int textSteps[] = {TextPage::linePitch, 5 * TextPage::linePitch, 20 * TextPage::linePitch, 6};

class StitchedTextPage :
    public ::testing::TestWithParam<std::tuple<TextPageKind, TextRegion, int, StitchKernels::Level>> {
protected:
    void TearDown() override { StitchKernels::setLevel(StitchKernels::bestLevel()); }
};

std::string textParamName(const ::testing::TestParamInfo<StitchedTextPage::ParamType>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_by"
           + std::to_string(std::get<2>(info.param)) + "_" + StitchKernels::name(std::get<3>(info.param));
}

} // namespace

// Text on flat white matches nearly as well at many shifts a whole number of lines off: a shift
// only counts when no other one comes close and its overlap can tell. Unique lines give the page;
// repeating ones may leave the capture short, never with a line twice or a line missing.
TEST_P(StitchedTextPage, EqualsThePageOrEndsEarlyNeverRepeatingALine)
{
    const auto& [kind, region, step, level] = GetParam();
    StitchKernels::setLevel(level);
    if (StitchKernels::level() != level)
        GTEST_SKIP() << "processor lacks " << StitchKernels::name(level);
    const TextPage page(region.width, 320, kind.period);
    ScrollStitcher stitcher;
    int offset = 0;
    int accepted = 0;
    int last = 0;
    for (int i = 0; i < 12 && offset + region.height <= page.height(); ++i, offset += step) {
        const ScrollStitchStepResult result = stitcher.appendFrame(page.frame(offset, region.height));
        if (i > 0 && result.appendedPixels > 0) {
            EXPECT_EQ(result.appendedPixels, offset - accepted) << "at offset " << offset;
            accepted = offset;
        }
        last = offset;
    }
    const std::optional<QImage> image = stitcher.buildFinalImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->height(), stitcher.totalHeightPixels());
    EXPECT_EQ(firstDifferingRow(*image, page.top(image->height())), -1);
    if (kind.period == 0) {
        // A move of one line between lines this alike can pass for no move: such frames wait
        // until the distance from the last accepted one tells.
        EXPECT_GE(accepted, last - (step < 3 * TextPage::linePitch ? 3 * TextPage::linePitch : 0));
        EXPECT_EQ(image->height(), region.height + accepted);
        if (step == 5 * TextPage::linePitch && std::string(region.name) == "xterm")
            saveForInspection(*image, QStringLiteral("stitched-text-page"));
    }
}

INSTANTIATE_TEST_SUITE_P(TextPages, StitchedTextPage,
                         ::testing::Combine(::testing::ValuesIn(textPages), ::testing::ValuesIn(textRegions),
                                            ::testing::ValuesIn(textSteps),
                                            ::testing::Values(StitchKernels::Level::scalar, StitchKernels::Level::sse2,
                                                              StitchKernels::Level::avx2)),
                         textParamName);

// A pager shows the file's name in its prompt until the first move, then a colon: the footer
// measures nothing at the first move and a line at every later one. The prompt row must end the
// result once and never stand in for a line of the page. With zero-padded numbers every line
// differs from the one a whole number of lines off by a digit alone: half a screen down (a
// pager's "d") such lines once passed for a fixed header over most of the region, and the name
// in a reverse-video bar, as `less` shows it, outweighed them and won a wrong shift.
TEST(ScrollStitcher, APagerPromptThatChangesAtTheFirstMoveEndsThePageOnce)
{
    using Numbering = TextPage::Numbering;
    using Prompt = TextPage::Prompt;
    const TextRegion region = textRegions[0];
    const struct Row {
        Numbering numbering;
        Prompt firstPrompt;
        int step;
    } rows[] = {
        {Numbering::plain, Prompt::plain, 2 * TextPage::linePitch},
        {Numbering::plain, Prompt::plain, 5 * TextPage::linePitch},
        {Numbering::plain, Prompt::plain, 20 * TextPage::linePitch},
        {Numbering::zeroPadded, Prompt::plain, 5 * TextPage::linePitch},
        {Numbering::zeroPadded, Prompt::plain, 20 * TextPage::linePitch},
        {Numbering::zeroPadded, Prompt::reverse, 5 * TextPage::linePitch},
        {Numbering::zeroPadded, Prompt::reverse, 20 * TextPage::linePitch},
    };
    for (const Row& row : rows) {
        const int step = row.step;
        SCOPED_TRACE(testing::Message() << step << (row.numbering == Numbering::zeroPadded ? " padded" : "")
                                        << (row.firstPrompt == Prompt::reverse ? " reverse" : ""));
        const TextPage page(region.width, 320, 0, row.numbering);
        ScrollStitcher stitcher;
        int accepted = 0;
        QImage last;
        for (int i = 0, offset = 0; i < 10 && offset + region.height <= page.height(); ++i, offset += step) {
            last = i == 0 ? page.pagerFrame(offset, region.height, QStringLiteral("numbered.txt"), row.firstPrompt)
                          : page.pagerFrame(offset, region.height, QStringLiteral(":"));
            if (stitcher.appendFrame(last).appendedPixels > 0 && i > 0)
                accepted = offset;
        }
        const std::optional<QImage> image = stitcher.buildFinalImage();
        ASSERT_TRUE(image);
        ASSERT_GT(accepted, 0);
        const int content = accepted + region.height - TextPage::linePitch;
        ASSERT_EQ(image->height(), content + TextPage::linePitch);
        EXPECT_EQ(firstDifferingRow(image->copy(0, 0, region.width, content), page.top(content)), -1);
        EXPECT_EQ(
            firstDifferingRow(image->copy(0, content, region.width, TextPage::linePitch),
                              last.copy(0, region.height - TextPage::linePitch, region.width, TextPage::linePitch)),
            -1);
        if (step == 5 * TextPage::linePitch && row.numbering == Numbering::plain)
            saveForInspection(*image, QStringLiteral("stitched-pager-prompt"));
    }
}

TEST(ScrollStitcher, SmallTextOnAWideRegionIsMatchedAtEveryCoarseRow)
{
    // Lines of 15 px text 22 px apart seen through 12-row coarse rows (a 4K-wide region at 1x):
    // a coarse row off is as bad as no match, so shifts of an even number of coarse rows are
    // only found when every coarse shift is compared.
    QImage page(1000, 1600, QImage::Format_RGB32);
    page.fill(QColor(252, 252, 250));
    {
        QPainter painter(&page);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(15);
        painter.setFont(font);
        painter.setPen(QColor(40, 40, 48));
        QRandomGenerator random(11);
        for (int y = 20; y < page.height(); y += 22) {
            QString text;
            for (int words = 8 + random.bounded(12); words > 0; --words)
                text += QString::number(random.generate(), 36).left(2 + random.bounded(7)) + QLatin1Char(' ');
            painter.drawText(QPointF(16 + random.bounded(40), y), text);
        }
    }
    ScrollStitcherConfig config;
    config.matchWidthPixels = 80;
    ScrollStitcher stitcher(config);
    for (int offset : {0, 240, 480, 720})
        EXPECT_EQ(stitcher.appendFrame(page.copy(0, offset, 1000, 600)).appendedPixels, offset == 0 ? 600 : 240)
            << offset;
    const std::optional<QImage> image = stitcher.buildFinalImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(firstDifferingRow(*image, page.copy(0, 0, 1000, 1320)), -1);
}

TEST(ScrollStitcher, SingleStepOutcomes)
{
    const SyntheticPage page(160, 300, 24, 18);
    const QImage first = page.frame(0);
    struct Case {
        const char* name;
        QImage second;
        bool moved;
        double error;
    };
    const Case cases[] = {
        {"identical", page.frame(0), false, 0},
        {"otherSize", page.frame(40).copy(0, 0, 160, 299), false, inf},
        {"flat", page.flatFrame(), true, inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollStitcher stitcher;
        EXPECT_EQ(stitcher.appendFrame(first), (ScrollStitchStepResult{300, 300, 0, 0, false, 0, true}));
        const ScrollStitchStepResult result = stitcher.appendFrame(c.second);
        EXPECT_EQ(result.appendedPixels, 0);
        EXPECT_EQ(result.totalHeightPixels, 300);
        EXPECT_EQ(result.frameMoved, c.moved);
        EXPECT_EQ(result.matchError, c.error);
        EXPECT_FALSE(result.reachedHeightLimit);
        EXPECT_EQ(firstDifferingRow(*stitcher.buildFinalImage(), first), -1);
    }

    // Shifted down: searched, then refused by the reverse check.
    ScrollStitcher stitcher;
    (void)stitcher.appendFrame(page.frame(60));
    const ScrollStitchStepResult down = stitcher.appendFrame(page.frame(30));
    EXPECT_TRUE(down.frameMoved);
    EXPECT_EQ(down.appendedPixels, 0);
    EXPECT_LT(down.matchError, inf);

    // A shift of s rows appends exactly s, measured against the last accepted frame.
    const ScrollStitchStepResult up = stitcher.appendFrame(page.frame(85));
    EXPECT_EQ(up.appendedPixels, 25);
    EXPECT_EQ(up.totalHeightPixels, 325);
    EXPECT_EQ(up.stickyTopPixels, 26);
    EXPECT_EQ(up.stickyBottomPixels, 20);
    EXPECT_LE(up.matchError, 12.0);
}

TEST(ScrollStitcher, FramesTooSmallAreNeverStored)
{
    for (QSize size : {QSize(31, 48), QSize(32, 47)}) {
        ScrollStitcher stitcher;
        QImage tiny(size, QImage::Format_RGB32);
        tiny.fill(Qt::white);
        EXPECT_EQ(stitcher.appendFrame(tiny), (ScrollStitchStepResult{0, 0, 0, 0, false, inf, false}));
        EXPECT_FALSE(stitcher.hasFrames());
        EXPECT_FALSE(stitcher.buildFinalImage());
        EXPECT_FALSE(stitcher.buildPreviewImage(160, 220));
    }
}

TEST(ScrollStitcher, MarginsFreezeAfterTheFourthMovingFrame)
{
    const SyntheticPage withHeader(160, 300, 24, 18);
    const SyntheticPage noHeader(160, 300, 0, 18);
    ScrollStitcher stitcher;
    for (int offset : {0, 30, 60, 90, 120})
        (void)stitcher.appendFrame(withHeader.frame(offset));
    EXPECT_EQ(stitcher.stickyTopPixels(), 26);
    EXPECT_EQ(stitcher.stickyBottomPixels(), 20);
    // The header scrolls away with the content: the band keeps its learned margins.
    for (int offset : {150, 180, 210}) {
        const ScrollStitchStepResult result = stitcher.appendFrame(noHeader.frame(offset - 24));
        EXPECT_EQ(result.stickyTopPixels, 26);
        EXPECT_EQ(result.stickyBottomPixels, 20);
    }
}

TEST(ScrollStitcher, HeightLimitCutsTheLastStripAndStops)
{
    const SyntheticPage page(160, 300, 24, 18);
    ScrollStitcherConfig config;
    config.maxOutputHeightPixels = 341;
    ScrollStitcher stitcher(config);
    (void)stitcher.appendFrame(page.frame(0));
    EXPECT_EQ(stitcher.appendFrame(page.frame(40)).appendedPixels, 40);
    const ScrollStitchStepResult last = stitcher.appendFrame(page.frame(70));
    EXPECT_EQ(last.appendedPixels, 1);
    EXPECT_EQ(last.totalHeightPixels, 341);
    EXPECT_TRUE(last.reachedHeightLimit);
    EXPECT_EQ(stitcher.appendFrame(page.frame(100)), (ScrollStitchStepResult{0, 341, 26, 20, true, 0, false}));

    // The content runs on to the one row of the cut strip; the footer rows are the last frame's.
    const std::optional<QImage> image = stitcher.buildFinalImage();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->height(), 341);
    const int footer = 20;
    EXPECT_EQ(
        firstDifferingRow(image->copy(0, 0, 160, 341 - footer), page.stitched(0, 41).copy(0, 0, 160, 341 - footer)),
        -1);
    EXPECT_EQ(
        firstDifferingRow(image->copy(0, 341 - footer, 160, footer), page.frame(70).copy(0, 300 - footer, 160, footer)),
        -1);
}

TEST(ScrollStitcher, FinalImageIsNoneWhenTheTallBitmapCannotBeMade)
{
    // Taller than any bitmap may be: the stitched strips are kept, but there is no image to
    // hand back, rather than the first frame posing as the result.
    const int frameHeight = 600;
    const int step = 420;
    const SyntheticPage page(32, frameHeight, 0, 0);
    ScrollStitcherConfig config;
    config.maxOutputHeightPixels = 300000;
    ScrollStitcher stitcher(config);
    int offset = 0;
    while (stitcher.totalHeightPixels() <= (1 << 18)) {
        const ScrollStitchStepResult result = stitcher.appendFrame(page.frame(offset));
        ASSERT_GT(result.appendedPixels, 0)
            << offset << " err " << result.matchError << " moved " << result.frameMoved << " top "
            << result.stickyTopPixels << " bottom " << result.stickyBottomPixels;
        offset += step;
    }
    EXPECT_FALSE(stitcher.buildFinalImage());
    EXPECT_TRUE(stitcher.buildPreviewImage(160, 220));
}

TEST(ScrollStitcher, PreviewFitsTheBoxAndNeverGoesBelow24)
{
    const SyntheticPage page(667, 400, 30, 22);
    ScrollStitcher stitcher;
    for (int offset : {0, 100, 200, 300})
        (void)stitcher.appendFrame(page.frame(offset));
    ASSERT_EQ(stitcher.totalHeightPixels(), 700);
    const std::optional<QImage> preview = stitcher.buildPreviewImage(160, 220);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->size(), QSize(160, qRound(160.0 / 667 * 700)));
    saveForInspection(*preview, QStringLiteral("stitch-preview"));
    const std::optional<QImage> tiny = stitcher.buildPreviewImage(1, 1);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->size(), QSize(24, 24));

    ScrollStitcher single;
    (void)single.appendFrame(page.frame(0));
    EXPECT_EQ(single.buildPreviewImage(160, 220)->size(), QSize(160, qRound(160.0 / 667 * 400)));
}

// A page captured in a wide-gamut space stays in it, stitched and previewed alike.
TEST(ScrollStitcher, StitchedAndPreviewImagesKeepTheFramesColourSpace)
{
    const SyntheticPage page(160, 300, 24, 18);
    ScrollStitcher stitcher;
    for (int offset : {0, 100, 200}) {
        QImage frame = page.frame(offset);
        frame.setColorSpace(QColorSpace::DisplayP3);
        (void)stitcher.appendFrame(frame);
    }
    const std::optional<QImage> image = stitcher.buildFinalImage();
    const std::optional<QImage> preview = stitcher.buildPreviewImage(160, 220);
    ASSERT_TRUE(image && preview);
    EXPECT_EQ(image->colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    EXPECT_EQ(preview->colorSpace(), QColorSpace(QColorSpace::DisplayP3));
}

TEST(ScrollStitcher, ResetForgetsEverythingButTheConfiguration)
{
    const SyntheticPage page(160, 300, 24, 18);
    ScrollStitcherConfig config;
    config.maxOutputHeightPixels = 5000;
    ScrollStitcher stitcher(config);
    for (int offset : {0, 40, 80})
        (void)stitcher.appendFrame(page.frame(offset));
    stitcher.reset();
    EXPECT_FALSE(stitcher.hasFrames());
    EXPECT_EQ(stitcher.config(), config);
    EXPECT_EQ(stitcher.totalHeightPixels(), 0);
    EXPECT_EQ(stitcher.stickyTopPixels(), 0);
    EXPECT_EQ(stitcher.appendFrame(page.frame(200)), (ScrollStitchStepResult{300, 300, 0, 0, false, 0, true}));
    EXPECT_EQ(firstDifferingRow(*stitcher.buildFinalImage(), page.frame(200)), -1);
}
