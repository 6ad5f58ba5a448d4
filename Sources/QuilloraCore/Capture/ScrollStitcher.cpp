#include "Capture/ScrollStitcher.h"

#include "Capture/EdgeBars.h"
#include "Capture/GrayCopies.h"
#include "Capture/StitchKernels.h"
#include "Rendering/BitmapLimits.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace quillora {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
// Below these a band is too flat to match, and a margin row counts as unchanged.
constexpr double flatBandStdDev = 2.2;
constexpr double unchangedRowDiff = EdgeBars::unchangedRowDiff;
// Above this the best shift's error, rows that differ most left out, is no match at all.
constexpr double lostMatchError = 1.0;
constexpr int minimumFrameWidth = 32;
constexpr int minimumFrameHeight = 48;
constexpr int minimumBand = 48;
// How many other shifts, besides the coarse best, are searched finely: enough for every whole
// number of lines of a terminal's page, whose lines' mean grey values all look alike.
constexpr std::size_t maxOtherCandidates = 40;

// How much worse than the best a shift elsewhere may match, leaving out the rows that differ
// most, and still contradict it.
double contradictionSlack(double best)
{
    return std::isfinite(best) ? 0.25 * best + 0.02 : 0;
}

// Up to where, per sample, another shift's plain error is worth a closer look: rows redrawn in
// place (a prompt, a cursor) add about as much to every shift's error.
double contenderSlack(double best)
{
    return std::isfinite(best) ? best + 2.0 : 0;
}

int roundToInt(double value)
{
    return int(std::round(value));
}

// A clamped-difference sum over sampled pixels; incomplete when cut short by a bound.
struct Sad {
    std::uint64_t sum = 0;
    std::int64_t samples = 0;
    bool complete = true;

    double error() const { return samples > 0 ? double(sum) / double(samples) : infinity; }
};

// Mean of min(|curr[r][c] - prev[r + dy][c]|, 40) over rows from startRow by rowStride below
// min(endRow, prev height - dy, curr height); columns step by 2 on buffers wider than 180.
// limitFor(samples) bounds the sum: past it the comparison stops, because the caller has no
// use for a result that large.
template <typename Limit>
Sad clampedSAD(const GrayBuffer& prev, const GrayBuffer& curr, int startRow, int endRow, int dy, int rowStride,
               Limit limitFor)
{
    const int width = std::min(prev.width, curr.width);
    const int first = std::max(startRow, 0);
    const int last = std::min({endRow, prev.height - dy, curr.height});
    if (width < 1 || first >= last || prev.width != curr.width)
        return {0, 0, true};
    const int rows = (last - first + rowStride - 1) / rowStride;
    const int columnStep = width > 180 ? 2 : 1;
    Sad sad;
    sad.samples = std::int64_t(rows) * ((width + columnStep - 1) / columnStep);
    const std::uint64_t limit = limitFor(sad.samples);
    sad.sum = StitchKernels::clampedDiffSum(curr.row(first), prev.row(first + dy), std::ptrdiff_t(rowStride) * width,
                                            rows, width, columnStep, limit);
    sad.complete = sad.sum <= limit;
    return sad;
}

Sad clampedSAD(const GrayBuffer& prev, const GrayBuffer& curr, int startRow, int endRow, int dy, int rowStride)
{
    return clampedSAD(prev, curr, startRow, endRow, dy, rowStride, [](std::int64_t) { return StitchKernels::noLimit; });
}

// The first strict minimum of a scan. A candidate whose sum passes limitFor() cannot be
// strictly below the best: sum / samples > best sum / best samples (the bound errs high by a
// row or two of rounding, which only costs a little pruning).
class BestShift {
public:
    int shift = 0;
    double error = infinity;

    // slack: how much worse than the best, per sample, a comparison still has to be finished.
    std::uint64_t limitFor(std::int64_t samples, double slack = 0) const
    {
        if (m_samples <= 0)
            return StitchKernels::noLimit;
        return std::uint64_t(std::floor((double(m_sum) / double(m_samples) + slack) * double(samples))) + 2;
    }

    void offer(int candidate, const Sad& sad)
    {
        if (!sad.complete)
            return;
        const double e = sad.error();
        if (e < error) {
            shift = candidate;
            error = e;
            m_sum = sad.sum;
            m_samples = sad.samples;
        }
    }

private:
    std::uint64_t m_sum = 0;
    std::int64_t m_samples = 0;
};

// The mean of min(|curr[r][c] - prev[r + s][c]|, 40) over every second row r with r and r + s
// inside [top, bottom), leaving out the twentieth of rows that differ most: a line redrawn in
// place, such as a pager's prompt, then weighs on no shift.
double robustError(const GrayBuffer& prev, const GrayBuffer& curr, int top, int bottom, int s)
{
    const int width = std::min(prev.width, curr.width);
    const int columnStep = width > 180 ? 2 : 1;
    std::vector<std::uint64_t> rows;
    for (int r = std::max(top, top - s); r < std::min({bottom, bottom - s, curr.height, prev.height - s}); r += 2)
        rows.push_back(StitchKernels::clampedDiffSum(curr.row(r), prev.row(r + s), 0, 1, width, columnStep,
                                                     StitchKernels::noLimit));
    if (rows.empty() || width < 1)
        return infinity;
    std::sort(rows.begin(), rows.end());
    const std::size_t kept = rows.size() - rows.size() / 20;
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < kept; ++i)
        sum += rows[i];
    return double(sum) / (double(kept) * double((width + columnStep - 1) / columnStep));
}

// A grey step larger than this is a change of content, not noise.
constexpr int changedPixelDiff = 40;

// Whether some pixel of two equally sized copies differs by more than a clamped difference.
bool anyPixelChanged(const GrayBuffer& a, const GrayBuffer& b)
{
    const std::size_t count = std::min(a.pixels.size(), b.pixels.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (std::abs(int(a.pixels[i]) - int(b.pixels[i])) > changedPixelDiff)
            return true;
    }
    return false;
}

// The row differences with every row where some pixel changed outright marked as changed: a
// line of text that differs from the one it replaced by a digit alone differs little on
// average, yet it is no fixed header or footer.
std::vector<double> marginRowDiffs(std::vector<double> diffs, const GrayBuffer& a, const GrayBuffer& b)
{
    const int width = std::min(a.width, b.width);
    for (int y = 0; y < int(diffs.size()) && y < std::min(a.height, b.height); ++y) {
        const std::uint8_t* lhs = a.row(y);
        const std::uint8_t* rhs = b.row(y);
        for (int x = 0; x < width; ++x) {
            if (std::abs(int(lhs[x]) - int(rhs[x])) > changedPixelDiff) {
                diffs[std::size_t(y)] = infinity;
                break;
            }
        }
    }
    return diffs;
}

// The mean grey value of every row.
std::vector<std::uint8_t> rowMeans(const GrayBuffer& buffer)
{
    std::vector<std::uint8_t> means(std::size_t(buffer.height));
    const std::vector<std::uint8_t> zeros(std::size_t(buffer.width), 0);
    for (int y = 0; y < buffer.height; ++y)
        means[std::size_t(y)] = std::uint8_t(
            (StitchKernels::absDiffSum(buffer.row(y), zeros.data(), buffer.width) + std::uint64_t(buffer.width) / 2)
            / std::uint64_t(std::max(buffer.width, 1)));
    return means;
}

std::int64_t totalRows(const QList<QImage>& strips)
{
    std::int64_t rows = 0;
    for (const QImage& strip : strips)
        rows += strip.height();
    return rows;
}

// A canvas of `size` in the first frame's colour space; none when the size or the bitmap failed.
std::optional<QImage> canvasFor(const QImage& firstFrame, const std::optional<QSize>& size)
{
    if (!size)
        return std::nullopt;
    QImage canvas(*size, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return std::nullopt;
    if (firstFrame.colorSpace().isValid())
        canvas.setColorSpace(firstFrame.colorSpace());
    return canvas;
}

void copyRows(QImage& canvas, int toRow, const QImage& piece, int fromRow, int rows)
{
    const QImage source = piece.format() == canvas.format() ? piece : piece.convertToFormat(canvas.format());
    const std::size_t bytes = std::size_t(canvas.width()) * 4;
    for (int i = 0; i < rows; ++i)
        std::memcpy(canvas.scanLine(toRow + i), source.constScanLine(fromRow + i), bytes);
}

} // namespace

ScrollStitcher::ScrollStitcher(ScrollStitcherConfig config) : m_config(config) {}

void ScrollStitcher::reset()
{
    *this = ScrollStitcher(m_config);
}

ScrollStitchStepResult ScrollStitcher::rejected(double error, bool moved, bool unmatched) const
{
    return {0,        m_totalHeightPixels, m_stickyTopPixels, m_stickyBottomPixels, m_reachedHeightLimit, error, moved,
            unmatched};
}

int ScrollStitcher::usableMatchingWidth(int frameWidth) const
{
    if (frameWidth <= 200)
        return frameWidth;
    const int ignored = std::min(std::max(roundToInt(frameWidth * m_config.rightScrollbarIgnoreFraction), 12), 40);
    return frameWidth - ignored;
}

std::vector<double> ScrollStitcher::rowMADs(const GrayBuffer& lhs, const GrayBuffer& rhs)
{
    const int width = std::min(lhs.width, rhs.width);
    const int height = std::min(lhs.height, rhs.height);
    if (width <= 0 || height <= 0)
        return {};
    std::vector<double> diffs(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        diffs[std::size_t(y)] = double(float(StitchKernels::absDiffSum(lhs.row(y), rhs.row(y), width)) / float(width));
    return diffs;
}

std::pair<int, int> ScrollStitcher::detectStickyMargins(const std::vector<double>& rowDiffs, int coarseHeight)
{
    const int count = int(rowDiffs.size());
    const int topCap = int(coarseHeight * 0.35);
    int top = 0;
    if (topCap >= 1) {
        int n = 0;
        while (n < topCap && n < count && rowDiffs[std::size_t(n)] < unchangedRowDiff)
            ++n;
        top = n > 0 ? std::min(n + 2, topCap) : 0;
    }
    const int bottomCap = int(coarseHeight * 0.25);
    int bottom = 0;
    if (bottomCap >= 1) {
        int m = 0;
        for (int r = coarseHeight - 1;
             r > top + 20 && r < count && rowDiffs[std::size_t(r)] < unchangedRowDiff && m < bottomCap; --r)
            ++m;
        bottom = m > 0 ? std::min(m + 2, bottomCap) : 0;
    }
    return {top, bottom};
}

double ScrollStitcher::bandStdDev(const GrayBuffer& buffer, int startRow, int endRow)
{
    std::uint64_t sum = 0;
    std::uint64_t squares = 0;
    std::uint64_t samples = 0;
    for (int y = std::max(startRow, 0); y < std::min(endRow, buffer.height); y += 2) {
        const std::uint8_t* row = buffer.row(y);
        for (int x = 0; x < buffer.width; x += 2) {
            sum += row[x];
            squares += std::uint64_t(row[x]) * row[x];
        }
        samples += std::uint64_t((buffer.width + 1) / 2);
    }
    if (samples == 0)
        return 0;
    const double mean = double(sum) / double(samples);
    return std::sqrt(std::max(0.0, double(squares) / double(samples) - mean * mean));
}

ScrollStitchStepResult ScrollStitcher::appendFirstFrame(const QImage& frame)
{
    const int width = frame.width();
    const int height = frame.height();
    m_baseWidth = width;
    m_frameHeight = height;
    m_firstFrame = frame;
    m_lastFrame = frame;
    m_totalHeightPixels = height;
    const int usable = usableMatchingWidth(width);
    const int coarseWidth = std::min(usable, m_config.matchWidthPixels);
    const int coarseHeight =
        std::max(minimumFrameHeight, roundToInt(double(std::int64_t(height) * coarseWidth) / usable));
    std::optional<GrayCopies> copies =
        GrayCopies::make(frame, usable, coarseWidth, coarseHeight, std::min(usable, m_config.fineWidthPixels));
    if (copies) {
        m_prevCoarse = std::move(copies->coarse);
        m_prevFine = std::move(copies->fine);
        m_prevFineRowMeans = rowMeans(*m_prevFine);
    }
    return {height, height, 0, 0, false, 0, true};
}

ScrollStitchStepResult ScrollStitcher::appendFrame(const QImage& frame)
{
    const int W = frame.width();
    const int H = frame.height();
    if (W < minimumFrameWidth || H < minimumFrameHeight)
        return rejected(infinity, false);
    if (!m_firstFrame)
        return appendFirstFrame(frame);
    if (W != m_baseWidth || H != m_frameHeight)
        return rejected(infinity, false);
    if (m_totalHeightPixels >= m_config.maxOutputHeightPixels) {
        m_reachedHeightLimit = true;
        return {0, m_totalHeightPixels, m_stickyTopPixels, m_stickyBottomPixels, true, 0, false};
    }
    if (!m_prevCoarse || !m_prevFine)
        return rejected(infinity, false);
    const int usable = usableMatchingWidth(W);
    std::optional<GrayCopies> copies =
        GrayCopies::make(frame, usable, m_prevCoarse->width, m_prevCoarse->height, m_prevFine->width);
    if (!copies)
        return rejected(infinity, false);
    GrayBuffer* coarse = &copies->coarse;
    GrayBuffer* fine = &copies->fine;
    const GrayBuffer& prevCoarse = *m_prevCoarse;
    const GrayBuffer& prevFine = *m_prevFine;

    // Motion test.
    const std::vector<double> diffs = rowMADs(prevCoarse, *coarse);
    if (diffs.empty())
        return rejected(infinity, false);
    std::vector<double> sorted = diffs;
    const std::size_t p85Index = std::min(sorted.size() - 1, std::size_t(double(sorted.size()) * 0.85));
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(p85Index), sorted.end());
    // Unmoved only when no pixel changed much either: lines of text alike but for a digit,
    // moved by whole lines, change every row by little. A frame that changed in place without
    // moving is told by the search below.
    if (sorted[p85Index] < m_config.stationaryRowDiffThreshold && !anyPixelChanged(prevCoarse, *coarse))
        return rejected(0, false);

    // Margins, learned over the first four moving frames: the header only ever shrinks, the
    // footer is the second smallest measured (see learnedFooter). A frame
    // found flat below teaches nothing: its header and footer rows differ only because the
    // whole region changed (a repaint), and keeping its zero margins would put the fixed rows
    // into every later band.
    const int movingFrameCount = m_movingFrameCount;
    const std::optional<int> candidateStickyTop = m_candidateStickyTop;
    const std::vector<int> bottomCandidates = m_bottomCandidates;
    const int stickyTop = m_stickyTopPixels;
    const int stickyBottom = m_stickyBottomPixels;
    ++m_movingFrameCount;
    const int ch = coarse->height;
    const double F = double(m_frameHeight) / ch;
    const auto [top, bottom] = detectStickyMargins(marginRowDiffs(diffs, prevCoarse, *coarse), ch);
    if (m_movingFrameCount <= 4) {
        const int topPx = roundToInt(F * top);
        const int bottomPx = roundToInt(F * bottom);
        m_candidateStickyTop = m_candidateStickyTop ? std::min(*m_candidateStickyTop, topPx) : topPx;
        m_bottomCandidates.push_back(bottomPx);
        m_stickyTopPixels = *m_candidateStickyTop;
        m_stickyBottomPixels = learnedFooter(m_bottomCandidates);
    } else {
        m_learningSteps.clear();
    }

    // Matching band between the margins; a bar redrawn at every step is a margin too.
    m_stickyTopPixels = std::max(m_stickyTopPixels, m_changingHeaderPixels);
    m_stickyBottomPixels = std::max(m_stickyBottomPixels, m_changingFooterPixels);
    const int J = std::min(m_stickyTopPixels, int(H * 0.35));
    int K = std::min(m_stickyBottomPixels, int(H * 0.25));
    // A footer found taller than when strips were cut means those strips end in footer rows:
    // cut them again from their frames. Where a frame lacks the rows for that, the footer keeps
    // its height.
    if (!m_middleStrips.isEmpty() && H - K < m_lastCutRow && !recutStrips(H - K)) {
        m_stickyBottomPixels = stickyBottom;
        K = std::min(m_stickyBottomPixels, int(H * 0.25));
    }
    const int barCap = std::min(H / 8, 64);
    // Matches the frame on the band above bandBottom and appends what it finds, the strip cut
    // above cutBottom (or above a bar found changing there).
    const auto matchAndAppend = [&](int bandBottom, int cutBottom) -> ScrollStitchStepResult {
        const int band = bandBottom - J;
        if (band < minimumBand)
            return rejected(infinity, false);

        const int start = std::min(std::max(int(std::floor(J / F)), 0), ch - 32);
        const int end = std::max(std::min(ch, int(std::ceil(bandBottom / F))), start + 32);
        const int rows = end - start;
        if (bandStdDev(*coarse, start, end) < flatBandStdDev) {
            m_movingFrameCount = movingFrameCount;
            m_candidateStickyTop = candidateStickyTop;
            m_bottomCandidates = bottomCandidates;
            m_stickyTopPixels = stickyTop;
            m_stickyBottomPixels = stickyBottom;
            return rejected(infinity, true);
        }
        const int margin = rows < 80 ? 16 : rows / 5;
        const int maxShift = rows - margin;
        if (maxShift < 1)
            return rejected(infinity, true);

        // Coarse search: every shift at every second row, then the neighbours of the best at every
        // row. Every shift, not every second one: small text squeezed into coarse rows changes so
        // much from one coarse row to the next that a true shift's neighbours match no better than
        // chance, and a page would then be stitched at a wrong shift.
        // The last accepted shift is measured first: scrolling steps tend to repeat, and its error,
        // one the scan itself meets, bounds every comparison from the start, so the scan skips what
        // cannot be the minimum without changing which shift it finds.
        BestShift seed;
        if (m_lastCoarseShift >= 1 && m_lastCoarseShift <= maxShift)
            seed.offer(m_lastCoarseShift,
                       clampedSAD(prevCoarse, *coarse, start, end - m_lastCoarseShift, m_lastCoarseShift, 2));
        BestShift coarseBest;
        const auto forward = [&](int dy, int rowStride) {
            coarseBest.offer(dy,
                             clampedSAD(prevCoarse, *coarse, start, end - dy, dy, rowStride, [&](std::int64_t samples) {
                                 return std::min(coarseBest.limitFor(samples), seed.limitFor(samples));
                             }));
        };
        for (int dy = 1; dy <= maxShift; ++dy)
            forward(dy, 2);
        const int centre = coarseBest.shift;
        for (int dy = std::max(centre - 3, 1); dy <= std::min(centre + 3, maxShift); ++dy)
            forward(dy, 1);
        const int b = coarseBest.shift;
        const double e = coarseBest.error;
        if (b == 0)
            return rejected(e, true);

        // Fine search near the coarse result, and near the other shifts where the rows' mean grey
        // values line up best: lines of text on a flat background match at every whole number of
        // lines, and a coarse row's blur can make a wrong one of those the coarse best. Shifts from
        // 1 px are searched so that a slow move of a few rows is recognised (and rejected below)
        // instead of being matched as a larger one.
        const int c = roundToInt(F * b);
        const int radius = std::max(int(std::ceil(2 * F)) + 2, 6);
        const int lo = std::max(c - radius, 1);
        const int hiLimit = band - (band < 120 ? 24 : band / 5);
        const int hi = std::min(c + radius, hiLimit);
        if (hi < lo)
            return rejected(e, true);
        const std::vector<std::uint8_t> profile = rowMeans(*fine);
        // The shifts, best first, where the row means of the newer copy line up with the older's
        // shifted up, outside [skipFrom, skipTo].
        const auto profileDips = [&](const std::vector<std::uint8_t>& newer, const std::vector<std::uint8_t>& older,
                                     int skipFrom, int skipTo) {
            std::vector<double> errors(std::size_t(hiLimit) + 2, infinity);
            for (int s = 1; s <= hiLimit; ++s) {
                const int rowsCompared = bandBottom - s - J;
                if (rowsCompared > 0)
                    errors[std::size_t(s)] =
                        double(StitchKernels::absDiffSum(newer.data() + J, older.data() + J + s, rowsCompared))
                        / rowsCompared;
            }
            std::vector<int> dips;
            for (int s = 1; s <= hiLimit; ++s) {
                const double here = errors[std::size_t(s)];
                if (std::isfinite(here) && here <= errors[std::size_t(s - 1)] && here < errors[std::size_t(s + 1)]
                    && (s < skipFrom || s > skipTo))
                    dips.push_back(s);
            }
            std::stable_sort(dips.begin(), dips.end(),
                             [&](int x, int y) { return errors[std::size_t(x)] < errors[std::size_t(y)]; });
            if (dips.size() > maxOtherCandidates)
                dips.resize(maxOtherCandidates);
            return dips;
        };
        const std::vector<int> others = profileDips(profile, m_prevFineRowMeans, lo, hi);

        // Each window keeps its own best; comparisons past what could still win or come close to
        // the best so far are cut short.
        std::vector<bool> scanned(std::size_t(hiLimit) + 1, false);
        BestShift fineBest;
        std::vector<BestShift> windowBests;
        const auto scanWindow = [&](int from, int to) {
            BestShift local;
            for (int s = std::max(from, 1); s <= std::min(to, hiLimit); ++s) {
                if (scanned[std::size_t(s)])
                    continue;
                scanned[std::size_t(s)] = true;
                local.offer(s, clampedSAD(prevFine, *fine, J, bandBottom - s, s, 2, [&](std::int64_t samples) {
                                return std::min(local.limitFor(samples),
                                                fineBest.limitFor(samples, contenderSlack(fineBest.error)));
                            }));
            }
            if (local.shift == 0)
                return;
            windowBests.push_back(local);
            if (local.error < fineBest.error)
                fineBest = local;
        };
        scanWindow(lo, hi);
        for (const int s : others)
            scanWindow(s - 2, s + 2);
        if (fineBest.shift == 0)
            return rejected(e, true);
        // The winner is the window that matches best once the rows that differ most are left out: a
        // pager's prompt bar, drawn over a line in the older frame, outweighs in a plain sum the
        // digit alone by which lines a whole number of lines off differ.
        double bestRobust = robustError(prevFine, *fine, J, bandBottom, fineBest.shift);
        for (const BestShift& window : windowBests) {
            const double robust = robustError(prevFine, *fine, J, bandBottom, window.shift);
            if (robust < bestRobust) {
                bestRobust = robust;
                fineBest = window;
            }
        }

        // A shift stands only when its overlap holds something to compare and no other shift a few
        // rows away or more, no shift at all and shifts downward included, matches about as well
        // once the rows that differ most are left out: otherwise the frame is rejected and the next
        // one decides. No shift matching about as well also tells a frame whose content changed in
        // place.
        const auto informative = [&](int s) { return bandStdDev(*fine, J, bandBottom - s) >= flatBandStdDev; };
        if (!informative(fineBest.shift))
            return rejected(fineBest.error, true);
        const double best = bestRobust;
        const double closeEnough = best + contradictionSlack(best);
        const auto contradicts = [&](int s) { return robustError(prevFine, *fine, J, bandBottom, s) <= closeEnough; };
        const double R = robustError(prevFine, *fine, J, bandBottom, 0);
        const double contenderBound = fineBest.error + contenderSlack(fineBest.error);
        // Reverse check: content that moved down matches the other way round, the older copy
        // shifted up against the newer.
        const auto movedDown = [&] {
            for (const int k : profileDips(m_prevFineRowMeans, profile, 0, 0)) {
                for (int r = std::max(k - 2, 1); r <= std::min(k + 2, hiLimit); ++r) {
                    const Sad reverse = clampedSAD(*fine, prevFine, J, bandBottom - r, r, 2, [&](std::int64_t samples) {
                        return std::uint64_t(std::floor(contenderBound * double(samples))) + 1;
                    });
                    if (reverse.complete && reverse.error() <= contenderBound && contradicts(-r))
                        return true;
                }
            }
            return false;
        };
        // Neither the best shift nor one down matching the overlap well: the content went past
        // what the last accepted frame shows, or changed as a whole.
        const auto lost = [&] {
            if (best <= lostMatchError)
                return false;
            for (const int k : profileDips(m_prevFineRowMeans, profile, 0, 0)) {
                for (int r = std::max(k - 2, 1); r <= std::min(k + 2, hiLimit); ++r) {
                    if (robustError(prevFine, *fine, J, bandBottom, -r) <= lostMatchError)
                        return false;
                }
            }
            return true;
        };
        if (R <= closeEnough)
            return rejected(fineBest.error, true, lost());
        if (R > 0.5 && best > 0.85 * R)
            return rejected(fineBest.error, true, lost());
        for (const BestShift& other : windowBests) {
            if (std::abs(other.shift - fineBest.shift) > 2 && other.error <= contenderBound && contradicts(other.shift)
                && informative(other.shift))
                return rejected(fineBest.error, true, lost());
        }
        if (movedDown())
            return rejected(fineBest.error, true, lost());

        // Refine the winner at every row. Again a strictly smaller value is needed to replace it.
        const int fineCentre = fineBest.shift;
        const bool nearCoarseBest = fineCentre >= lo && fineCentre <= hi;
        for (int s = std::max(fineCentre - 2, nearCoarseBest ? lo : 1);
             s <= std::min(fineCentre + 2, nearCoarseBest ? hi : hiLimit); ++s)
            fineBest.offer(s, clampedSAD(prevFine, *fine, J, bandBottom - s, s, 1,
                                         [&](std::int64_t samples) { return fineBest.limitFor(samples); }));
        const int shift = fineBest.shift;
        const double error = fineBest.error;

        if (shift < m_config.minVerticalShiftPixels)
            return rejected(error, true);
        if (!(error <= m_config.maxAllowedMatchError))
            return rejected(error, true, lost());

        // A bar at an edge that changed while the rows between moved (a pager's status line, a
        // line counter, a title) is a margin: kept out of later matching, and the footer kept out
        // of the strips, cut again where strips were cut with the bar in them.
        const int footerBar =
            EdgeBars::changingRows(prevFine, *fine, J, cutBottom, shift, barCap, EdgeBars::Edge::bottom);
        if (cutBottom != bandBottom && footerBar == 0)
            return rejected(error, true);
        m_changingHeaderPixels =
            std::max(m_changingHeaderPixels,
                     J + EdgeBars::changingRows(prevFine, *fine, J, bandBottom, shift, barCap, EdgeBars::Edge::top));
        int cutRow = cutBottom;
        if (footerBar > 0) {
            const int cut = cutBottom - footerBar;
            if (m_middleStrips.isEmpty() || cut >= m_lastCutRow || recutStrips(cut)) {
                m_changingFooterPixels = H - cut;
                m_stickyBottomPixels = std::max(m_stickyBottomPixels, m_changingFooterPixels);
                cutRow = cut;
            }
        }

        // Append the rows that scrolled into view just above the footer.
        const int room = std::max(0, m_config.maxOutputHeightPixels - m_totalHeightPixels);
        const int n = std::min(shift, room);
        if (n < 1) {
            m_reachedHeightLimit = true;
            return {0, m_totalHeightPixels, m_stickyTopPixels, m_stickyBottomPixels, true, error, true};
        }
        // A footer found smaller since the last append uncovered rows that were cut off then: they
        // open this strip, so that every content row appears exactly once.
        const int previousCut = m_middleStrips.isEmpty() ? cutRow : m_lastCutRow;
        if (previousCut - shift < 0)
            return rejected(error, true);
        QImage strip = frame.copy(0, previousCut - shift, m_baseWidth, cutRow - previousCut + n);
        if (strip.isNull())
            return rejected(error, true);
        if (m_middleStrips.isEmpty())
            m_firstCutRow = cutRow;
        m_lastCutRow = cutRow;
        m_middleStrips.append(std::move(strip));
        if (m_movingFrameCount <= 4)
            m_learningSteps.push_back({frame, shift, n});
        m_lastFrame = frame;
        m_prevCoarse = std::move(*coarse);
        m_lastCoarseShift = b;
        m_prevFine = std::move(*fine);
        m_prevFineRowMeans = profile;
        m_totalHeightPixels += n;
        m_reachedHeightLimit = m_totalHeightPixels >= m_config.maxOutputHeightPixels;
        return {n, m_totalHeightPixels, m_stickyTopPixels, m_stickyBottomPixels, m_reachedHeightLimit, error, true};
    };
    // A pager's prompt, changed since the last accepted frame, can outweigh lines alike but for
    // their number, and a wrong shift then matches best: its rows are more than the matching
    // leaves out. While the margins are learned, a moving frame is first matched without the
    // rows a bar could take, and taken so only where the rows left out hold such a bar.
    if (m_changingFooterPixels == 0 && m_movingFrameCount <= 4) {
        const ScrollStitchStepResult withoutBar = matchAndAppend(H - K - barCap, H - K);
        if (withoutBar.appendedPixels > 0 || withoutBar.reachedHeightLimit)
            return withoutBar;
    }
    return matchAndAppend(H - K, H - K);
}

int ScrollStitcher::learnedFooter(std::vector<int> candidates)
{
    // The second smallest: a footer whose text changed at the first move (a pager's prompt
    // showing the file name first) measures nothing once, and one such pair must not decide.
    std::sort(candidates.begin(), candidates.end());
    return candidates.size() > 1 ? candidates[1] : candidates.front();
}

bool ScrollStitcher::recutStrips(int cutRow)
{
    if (m_learningSteps.size() != std::size_t(m_middleStrips.size()))
        return false;
    for (const LearningStep& step : m_learningSteps) {
        if (cutRow - step.shift < 0)
            return false;
    }
    m_middleStrips.clear();
    for (const LearningStep& step : m_learningSteps)
        m_middleStrips.append(step.frame.copy(0, cutRow - step.shift, m_baseWidth, step.rows));
    m_firstCutRow = cutRow;
    m_lastCutRow = cutRow;
    return true;
}

int ScrollStitcher::headerRows() const
{
    return m_middleStrips.isEmpty() ? m_frameHeight : m_firstCutRow;
}

int ScrollStitcher::footerRows() const
{
    return m_middleStrips.isEmpty() ? 0 : m_frameHeight - m_lastCutRow;
}

std::optional<QImage> ScrollStitcher::buildFinalImage() const
{
    if (!m_firstFrame || m_baseWidth <= 0 || m_frameHeight <= 0)
        return std::nullopt;
    if (m_middleStrips.isEmpty())
        return *m_firstFrame;
    const int topH = std::max(1, headerRows());
    const int e = footerRows();
    const int footer = m_lastFrame ? e : 0;
    const std::int64_t height =
        std::min<std::int64_t>(topH + totalRows(m_middleStrips) + footer, m_config.maxOutputHeightPixels);
    if (height <= 0)
        return *m_firstFrame;
    // A bitmap too large to make is a failure, not the first frame in its place.
    std::optional<QImage> made = canvasFor(*m_firstFrame, BitmapLimits::checkedSize(m_baseWidth, double(height)));
    if (!made)
        return std::nullopt;
    QImage& canvas = *made;

    int y = std::min(topH, canvas.height());
    copyRows(canvas, 0, *m_firstFrame, 0, y);
    for (const QImage& strip : m_middleStrips) {
        const int rows = std::min(strip.height(), canvas.height() - y);
        if (rows <= 0)
            break;
        copyRows(canvas, y, strip, 0, rows);
        y += rows;
    }
    const int remaining = canvas.height() - y;
    if (footer > 0 && remaining > 0) {
        const int rows = std::min(e, remaining);
        copyRows(canvas, canvas.height() - rows, *m_lastFrame, m_frameHeight - rows, rows);
    }
    return canvas;
}

std::optional<QImage> ScrollStitcher::buildPreviewImage(int maxWidth, int maxHeight) const
{
    if (!m_firstFrame || m_baseWidth <= 0 || m_frameHeight <= 0)
        return std::nullopt;
    const int topH = std::max(1, headerRows());
    const int e = footerRows();
    const std::int64_t stripRows = totalRows(m_middleStrips);
    const bool withFooter = !m_middleStrips.isEmpty() && e > 0 && m_lastFrame;
    const double length = double(std::max<std::int64_t>(topH + stripRows + (m_middleStrips.isEmpty() ? 0 : e), 1));
    const double scale = std::min(double(maxHeight) / length, double(maxWidth) / m_baseWidth);
    std::optional<QImage> made =
        canvasFor(*m_firstFrame, BitmapLimits::checkedSize(std::max(24.0, std::round(scale * m_baseWidth)),
                                                           std::max(24.0, std::round(scale * length))));
    if (!made)
        return std::nullopt;
    QImage& canvas = *made;
    canvas.fill(Qt::transparent);

    const double v = canvas.height() / length;
    const double width = canvas.width();
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    double y = 0;
    painter.drawImage(QRectF(0, y, width, v * topH), *m_firstFrame, QRectF(0, 0, m_baseWidth, topH));
    y += v * topH;
    for (const QImage& strip : m_middleStrips) {
        painter.drawImage(QRectF(0, y, width, v * strip.height()), strip);
        y += v * strip.height();
    }
    if (withFooter)
        painter.drawImage(QRectF(0, y, width, v * e), *m_lastFrame, QRectF(0, m_frameHeight - e, m_baseWidth, e));
    painter.end();
    return canvas;
}

} // namespace quillora
