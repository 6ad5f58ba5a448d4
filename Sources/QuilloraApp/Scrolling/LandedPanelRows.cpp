#include "Scrolling/LandedPanelRows.h"

#include <cstdlib>

namespace quillora::LandedPanelRows {

namespace {

// More changed pixels in a row than a caret or a blinking cursor changes.
constexpr int minChangedPixels = 12;
// A streamed frame's colours may be rounded differently from one frame to the next.
constexpr int channelTolerance = 8;
// The panel's antialiased corners and the compositor's shadow reach a little past its rows.
constexpr int marginRows = 3;
// Fewer rows than this cannot be matched from one frame to the next.
constexpr int minKeptRows = 16;

bool differs(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) > channelTolerance || std::abs(qGreen(a) - qGreen(b)) > channelTolerance
           || std::abs(qBlue(a) - qBlue(b)) > channelTolerance;
}

bool rowChanged(const QImage& before, const QImage& after, int y)
{
    const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
    int changed = 0;
    for (int x = 0; x < before.width(); ++x) {
        if (differs(a[x], b[x]) && ++changed >= minChangedPixels)
            return true;
    }
    return false;
}

} // namespace

std::optional<QRect> keptPart(const QImage& before, const QImage& after, int maxPanelRows)
{
    if (before.isNull() || before.size() != after.size())
        return std::nullopt;
    const QImage a = before.convertToFormat(QImage::Format_RGB32);
    const QImage b = after.convertToFormat(QImage::Format_RGB32);
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < a.height(); ++y) {
        if (rowChanged(a, b, y)) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    if (top < 0 || bottom - top + 1 > maxPanelRows)
        return std::nullopt;
    const int aboveRows = std::max(0, top - marginRows);
    const int belowTop = std::min(a.height(), bottom + 1 + marginRows);
    const int belowRows = a.height() - belowTop;
    const QRect kept =
        aboveRows >= belowRows ? QRect(0, 0, a.width(), aboveRows) : QRect(0, belowTop, a.width(), belowRows);
    if (kept.height() < minKeptRows)
        return std::nullopt;
    return kept;
}

} // namespace quillora::LandedPanelRows
