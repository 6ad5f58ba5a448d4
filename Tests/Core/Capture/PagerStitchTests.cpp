// The frame stitcher on a pager in a terminal: `less` and `man` redraw their status line at the
// bottom (a file name, then ":"; a line counter) and some programs a title at the top while the
// lines between them move. Such a bar is a fixed margin even though it changes: every line of
// the file must come once, in order, and the bar only at the end (the title only at the top).
#include "Capture/ScrollStitcher.h"

#include "PagerScreen.h"
#include "Support/TestEnvironment.h"
#include "SyntheticPage.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <string>
#include <vector>

using namespace quillora;
using namespace quillora::test;

namespace {

using Bar = PagerScreen::Bar;
// A bar's text at a step, from the file line at the top of the screen; empty: no bar.
using BarText = std::function<QString(int step, int firstLine)>;

// xterm's defaults: 100 columns by 30 rows, the pager's text on 29 of them above its status line;
// the region starts a few rows into the first line, as a hand-drawn one does.
constexpr int regionWidth = 590;
constexpr int screenLines = 29;
constexpr int fileLines = 400;
constexpr int cropTop = 8;
// `less` moves half of the terminal's 30 rows.
constexpr int halfPage = 15;

struct PagerCase {
    const char* name;
    PagerScreen::Text text;
    BarText title;
    Bar titleStyle;
    BarText status;
    Bar statusStyle;
};

QString none(int, int)
{
    return {};
}

QString lessCounter(int, int firstLine)
{
    return QStringLiteral("long.txt lines %1-%2/%3 %4%")
        .arg(firstLine + 1)
        .arg(firstLine + screenLines)
        .arg(fileLines)
        .arg((firstLine + screenLines) * 100 / fileLines);
}

const PagerCase pagerCases[] = {
    {"constantPrompt", PagerScreen::Text::words, none, Bar::plain, [](int, int) { return QStringLiteral(":"); },
     Bar::plain},
    // A freshly opened `less`: the file name in reverse video until the first key, ":" after it.
    {"fileNameThenColon", PagerScreen::Text::words, none, Bar::plain,
     [](int step, int) { return step == 0 ? QStringLiteral("long.txt") : QStringLiteral(":"); }, Bar::reverse},
    // Lines alike but for their number match nearly as well a whole number of lines off.
    {"numberedFileNameThenColon", PagerScreen::Text::numbered, none, Bar::plain,
     [](int step, int) { return step == 0 ? QStringLiteral("/tmp/listing/numbered.txt") : QStringLiteral(":"); },
     Bar::reverse},
    {"numberedLineCounter", PagerScreen::Text::numbered, none, Bar::plain, lessCounter, Bar::reverse},
    // `less -M`: a line counter that changes at every step.
    {"lineCounter", PagerScreen::Text::words, none, Bar::plain, lessCounter, Bar::reverse},
    {"manPage", PagerScreen::Text::words, none, Bar::plain,
     [](int, int firstLine) {
         return QStringLiteral(" Manual page bash(1) line %1 (press h for help or q to quit)").arg(firstLine + 1);
     },
     Bar::reverse},
    // A title that follows the position, over lines that move, above a constant prompt.
    {"changingTitle", PagerScreen::Text::words,
     [](int, int firstLine) { return QStringLiteral("long.txt - line %1 of %2").arg(firstLine + 1).arg(fileLines); },
     Bar::reverse, [](int, int) { return QStringLiteral(":"); }, Bar::plain},
};

std::string pagerName(const ::testing::TestParamInfo<PagerCase>& info)
{
    return info.param.name;
}

class StitchedPager : public ::testing::TestWithParam<PagerCase> {
protected:
    PagerScreen screen{regionWidth, fileLines, screenLines, GetParam().text};

    QImage frameAt(int step, int firstLine) const
    {
        const PagerCase& c = GetParam();
        return screen.frame(firstLine, c.title(step, firstLine), c.titleStyle, c.status(step, firstLine), c.statusStyle,
                            cropTop);
    }

    // What a perfect stitch of the screens from the top to lastLine on top gives: the first
    // frame's title and text, every later line once, and the last frame's status line.
    QImage expected(int lastStep, int lastLine) const
    {
        const QImage first = frameAt(0, 0);
        const QImage last = frameAt(lastStep, lastLine);
        const bool status = !GetParam().status(lastStep, lastLine).isEmpty();
        const int firstText = first.height() - (status ? PagerScreen::linePitch : 0);
        const int lines = lastLine;
        QImage image(regionWidth, first.height() + lines * PagerScreen::linePitch, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.drawImage(0, 0, first.copy(0, 0, regionWidth, firstText));
        for (int i = 0; i < lines; ++i)
            painter.drawImage(0, firstText + i * PagerScreen::linePitch, screen.line(screenLines + i));
        if (status)
            painter.drawImage(
                0, image.height() - PagerScreen::linePitch,
                last.copy(0, last.height() - PagerScreen::linePitch, regionWidth, PagerScreen::linePitch));
        return image;
    }

    // The image read as lines: the file line each band of linePitch rows below the first frame's
    // text shows ("?" for anything else, such as a bar), to tell a failure.
    std::string readLines(const QImage& image) const
    {
        const bool title = !GetParam().title(0, 0).isEmpty();
        std::string read;
        for (int y = (title ? PagerScreen::linePitch : 0) - cropTop + PagerScreen::linePitch;
             y + PagerScreen::linePitch <= image.height(); y += PagerScreen::linePitch) {
            const QImage band = image.copy(0, y, regionWidth, PagerScreen::linePitch);
            int found = -1;
            for (int line = 0; line < fileLines && found < 0; ++line) {
                if (firstDifferingRow(band, screen.line(line)) == -1)
                    found = line;
            }
            read += (found < 0 ? std::string("?") : std::to_string(found + 1)) + " ";
        }
        return read;
    }
};

} // namespace

// Eight half pages down (`d` in less): each step moves 15 lines of 29.
TEST_P(StitchedPager, HalfPageStepsGiveEveryLineOnceAndTheBarsOnlyAtTheEdges)
{
    ScrollStitcher stitcher;
    int lastStep = 0;
    int lastLine = 0;
    for (int step = 0; step <= 8; ++step) {
        const int firstLine = step * halfPage;
        const ScrollStitchStepResult result = stitcher.appendFrame(frameAt(step, firstLine));
        EXPECT_EQ(result.appendedPixels, step == 0 ? frameAt(0, 0).height() : halfPage * PagerScreen::linePitch)
            << "at step " << step;
        EXPECT_FALSE(result.unmatched) << "at step " << step;
        if (result.appendedPixels > 0) {
            lastStep = step;
            lastLine = firstLine;
        }
    }
    const std::optional<QImage> image = stitcher.buildFinalImage();
    ASSERT_TRUE(image);
    const QImage want = expected(lastStep, lastLine);
    EXPECT_EQ(image->height(), want.height());
    EXPECT_EQ(lastLine, 8 * halfPage);
    EXPECT_EQ(firstDifferingRow(*image, want), -1) << "read: " << readLines(*image);
    saveForInspection(*image, QStringLiteral("stitched-pager-%1").arg(QString::fromLatin1(GetParam().name)));
}

// A page on (Space) after a half page leaves nothing of the last accepted frame to match: the
// step adds nothing and says so, and a half page back (`u`), overlapping again, goes on with
// every line once.
TEST_P(StitchedPager, AStepPastTheOverlapIsUnmatchedUntilAFrameOverlapsAgain)
{
    ScrollStitcher stitcher;
    (void)stitcher.appendFrame(frameAt(0, 0));
    ASSERT_EQ(stitcher.appendFrame(frameAt(1, halfPage)).appendedPixels, halfPage * PagerScreen::linePitch);
    const int past = halfPage + screenLines;
    const ScrollStitchStepResult lost = stitcher.appendFrame(frameAt(2, past));
    EXPECT_TRUE(lost.frameMoved);
    // Lines alike but for their number match about as well at every whole number of lines,
    // past the overlap too: there a lost place cannot be told, only never taken for a match.
    if (GetParam().text == PagerScreen::Text::words) {
        EXPECT_TRUE(lost.unmatched);
    }
    EXPECT_EQ(lost.appendedPixels, 0);
    const int back = past - halfPage;
    const ScrollStitchStepResult again = stitcher.appendFrame(frameAt(3, back));
    EXPECT_FALSE(again.unmatched);
    EXPECT_EQ(again.appendedPixels, (back - halfPage) * PagerScreen::linePitch);
    const std::optional<QImage> image = stitcher.buildFinalImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(firstDifferingRow(*image, expected(3, back)), -1) << "read: " << readLines(*image);
}

INSTANTIATE_TEST_SUITE_P(Pagers, StitchedPager, ::testing::ValuesIn(pagerCases), pagerName);
