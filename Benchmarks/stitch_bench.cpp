// One stitch step of a scrolling capture: a frame that moved, matched and appended, in the
// steady state (margins learned). Text is drawn at scale 1, and at scale 2 on the 4K frame
// (a 4K screen at 1x shows text too small for a 320-wide coarse copy). The _Scalar forms run the matching loops without
// vector instructions, for comparison.
#include "Capture/ScrollStitcher.h"
#include "Capture/StitchKernels.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QPainter>
#include <QRandomGenerator>

#include <memory>
#include <string>

using namespace quillora;

namespace {

// Times single appendFrame calls on frames cut from one tall drawn page, each 240 rows below the
// last. FrameSource draws the page once and paints the fixed bars onto every cut. stitchFrame
// feeds the cuts in index order, keeps drawing and warm-up off the clock, and ends the run when a
// step appends anything but 240 rows. The registered functions differ only in frame size, text
// scale and kernel level.
constexpr int shiftPerFrame = 240;
// Frames 0 to 15 are used. The page is 16 x 240 = 3840 rows taller than a frame, so the last cut,
// from row 3600, still lies inside it.
constexpr int framesPerPage = 16;
// Timed frames start at index 5, so one stitcher serves 16 - 5 = 11 timed steps.
constexpr int warmFrames = 5;
constexpr int headerRows = 56;
constexpr int footerRows = 28;

// A long document of anti-aliased text lines with paragraph breaks, drawn at a screen scale;
// the frames add a toolbar and a status bar that stay put.
QImage textPage(int width, int height, int scale)
{
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(QColor(252, 252, 250));
    QPainter painter(&page);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    // The painter is scaled, so the layout below counts in logical units: 3840 pixels at scale 2
    // become 1920.
    width /= scale;
    height /= scale;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 48));
    // The fixed seed repeats the same page in every run. An added or reordered draw below changes
    // all the text after it.
    QRandomGenerator random(11);
    const QString syllables[] = {
        QStringLiteral("cap"),    QStringLiteral("ture"), QStringLiteral("win"),  QStringLiteral("dow"),
        QStringLiteral("scroll"), QStringLiteral("ing"),  QStringLiteral("page"), QStringLiteral("mark"),
        QStringLiteral("qu"),     QStringLiteral("il"),   QStringLiteral("lo"),   QStringLiteral("ra"),
        QStringLiteral("42"),     QStringLiteral("x"),    QStringLiteral("set"),  QStringLiteral("tle")};
    for (int y = 20; y < height; y += 22) {
        if (random.bounded(9) == 0)
            continue;
        QString text;
        int x = 16 + random.bounded(40);
        // The bound stays at least 1 on very narrow pages. At width 1600 the end falls between
        // 1028 and 1560.
        const int end = width - 40 - random.bounded(std::max(1, width / 3));
        while (x < end) {
            QString word;
            for (int s = 1 + random.bounded(3); s > 0; --s)
                word += syllables[random.bounded(16)];
            text += word + QLatin1Char(' ');
            // The advance is estimated at 9 units a character, the space included, not measured
            // from the font: "capture" counts as 72.
            x += 9 * int(word.size() + 1);
        }
        painter.drawText(QPointF(16 + random.bounded(40), y), text);
    }
    return page;
}

class FrameSource {
public:
    FrameSource(int width, int height, int scale)
        : m_width(width)
        , m_height(height)
        , m_page(textPage(width, height + framesPerPage * shiftPerFrame, scale))
    {
    }

    QImage frame(int index) const
    {
        // copy() makes a deep copy, so the bars painted below never reach the shared page.
        QImage frame = m_page.copy(0, index * shiftPerFrame, m_width, m_height);
        QPainter painter(&frame);
        painter.fillRect(0, 0, m_width, headerRows, QColor(226, 228, 236));
        painter.fillRect(12, 14, 180, 28, QColor(0, 110, 230));
        painter.fillRect(0, m_height - footerRows, m_width, footerRows, QColor(40, 28, 52));
        painter.setPen(Qt::white);
        painter.drawText(12, m_height - 9, QStringLiteral("Ln 120, Col 4    UTF-8"));
        return frame;
    }

private:
    int m_width;
    int m_height;
    QImage m_page;
};

void stitchFrame(benchmark::State& state, int width, int height, int scale, StitchKernels::Level level)
{
    StitchKernels::setLevel(level);
    const FrameSource source(width, height, scale);
    std::unique_ptr<ScrollStitcher> stitcher;
    // Starting at the end of the page makes the first iteration build and warm up a stitcher.
    int next = framesPerPage;
    double error = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (next == framesPerPage) {
            stitcher = std::make_unique<ScrollStitcher>();
            for (int i = 0; i < warmFrames; ++i)
                (void)stitcher->appendFrame(source.frame(i));
            next = warmFrames;
        }
        const QImage frame = source.frame(next++);
        state.ResumeTiming();
        const ScrollStitchStepResult result = stitcher->appendFrame(frame);
        // A step that matched wrongly could be fast too, so only steps with the exact known shift
        // count.
        if (result.appendedPixels != shiftPerFrame) {
            const std::string why = "frame not stitched: appended " + std::to_string(result.appendedPixels) + ", error "
                                    + std::to_string(result.matchError) + ", margins "
                                    + std::to_string(result.stickyTopPixels) + "/"
                                    + std::to_string(result.stickyBottomPixels);
            state.SkipWithError(why.c_str());
            // Leaving by break, not return, still reaches the reset of the kernel level below.
            break;
        }
        error = result.matchError;
    }
    state.counters["matchError"] = error;
    // The label reads the level in use, so it must come before the reset, which keeps a scalar run
    // from carrying over.
    state.SetLabel(StitchKernels::name(StitchKernels::level()));
    StitchKernels::setLevel(StitchKernels::bestLevel());
}

void BM_StitchFrame1600x2000(benchmark::State& state)
{
    stitchFrame(state, 1600, 2000, 1, StitchKernels::bestLevel());
}
void BM_StitchFrame3840x2160(benchmark::State& state)
{
    stitchFrame(state, 3840, 2160, 2, StitchKernels::bestLevel());
}
void BM_StitchFrame400x2800(benchmark::State& state)
{
    stitchFrame(state, 400, 2800, 1, StitchKernels::bestLevel());
}
void BM_StitchFrame1600x2000_Scalar(benchmark::State& state)
{
    stitchFrame(state, 1600, 2000, 1, StitchKernels::Level::scalar);
}
void BM_StitchFrame3840x2160_Scalar(benchmark::State& state)
{
    stitchFrame(state, 3840, 2160, 2, StitchKernels::Level::scalar);
}
void BM_StitchFrame400x2800_Scalar(benchmark::State& state)
{
    stitchFrame(state, 400, 2800, 1, StitchKernels::Level::scalar);
}

} // namespace

BENCHMARK(BM_StitchFrame1600x2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StitchFrame3840x2160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StitchFrame400x2800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StitchFrame1600x2000_Scalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StitchFrame3840x2160_Scalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StitchFrame400x2800_Scalar)->Unit(benchmark::kMillisecond);
