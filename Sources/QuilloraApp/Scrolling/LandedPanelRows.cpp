#include "Scrolling/LandedPanelRows.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace quillora::LandedPanelRows {

namespace {

// More changed pixels in a row than a caret or a blinking cursor changes.
constexpr int minChangedPixels = 12;
// A streamed frame's colours may be rounded differently from one frame to the next.
constexpr int channelTolerance = 8;
// The panel's antialiased corners and the compositor's shadow reach a little past its rows.
constexpr int marginRows = 3;
// Fewer rows than this cannot be matched from one frame to the next, nor fewer columns.
constexpr int minKeptRows = 16;
constexpr int minKeptColumns = 40;

bool differs(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) > channelTolerance || std::abs(qGreen(a) - qGreen(b)) > channelTolerance
           || std::abs(qBlue(a) - qBlue(b)) > channelTolerance;
}

// How many pixels of each row, and of each column, changed.
void countChanges(const QImage& before, const QImage& after, std::vector<int>& rows, std::vector<int>& columns)
{
    rows.assign(std::size_t(before.height()), 0);
    columns.assign(std::size_t(before.width()), 0);
    for (int y = 0; y < before.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < before.width(); ++x) {
            if (differs(a[x], b[x])) {
                ++rows[std::size_t(y)];
                ++columns[std::size_t(x)];
            }
        }
    }
}

// The first and last index counting at least minChangedPixels; none when no index does.
std::optional<std::pair<int, int>> span(const std::vector<int>& counts)
{
    int first = -1;
    int last = -1;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] >= minChangedPixels) {
            if (first < 0)
                first = int(i);
            last = int(i);
        }
    }
    if (first < 0)
        return std::nullopt;
    return std::pair(first, last);
}

} // namespace

std::optional<QRect> keptPart(const QImage& before, const QImage& after, int maxPanelRows)
{
    if (before.isNull() || before.size() != after.size())
        return std::nullopt;
    const QImage a = before.convertToFormat(QImage::Format_RGB32);
    const QImage b = after.convertToFormat(QImage::Format_RGB32);
    std::vector<int> rowCounts;
    std::vector<int> columnCounts;
    countChanges(a, b, rowCounts, columnCounts);
    const std::optional<std::pair<int, int>> rows = span(rowCounts);
    const std::optional<std::pair<int, int>> columns = span(columnCounts);
    if (!rows || !columns || rows->second - rows->first + 1 > maxPanelRows)
        return std::nullopt;
    // The largest of the bands above, below, left and right of the panel: a panel over the
    // region's side costs a few columns rather than most of its rows.
    const int top = std::max(0, rows->first - marginRows);
    const int bottom = std::min(a.height(), rows->second + 1 + marginRows);
    const int left = std::max(0, columns->first - marginRows);
    const int right = std::min(a.width(), columns->second + 1 + marginRows);
    const QRect bands[] = {
        QRect(0, 0, a.width(), top),
        QRect(0, bottom, a.width(), a.height() - bottom),
        QRect(0, 0, left, a.height()),
        QRect(right, 0, a.width() - right, a.height()),
    };
    const QRect* kept = nullptr;
    for (const QRect& band : bands) {
        if (band.height() < minKeptRows || band.width() < minKeptColumns)
            continue;
        if (kept == nullptr || qint64(band.width()) * band.height() > qint64(kept->width()) * kept->height())
            kept = &band;
    }
    if (kept == nullptr)
        return std::nullopt;
    return *kept;
}

} // namespace quillora::LandedPanelRows
