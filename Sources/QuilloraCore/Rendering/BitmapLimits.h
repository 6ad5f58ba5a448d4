#pragma once

#include "Support/Numeric.h"
#include "Support/Rect.h"

#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>

// Sizes from stored documents (margins, crops, radii, scales) may be absurd or not finite: every
// bitmap the renderers make is sized through these checks before any integer conversion.
namespace quillora::BitmapLimits {

inline constexpr std::int64_t maxPixels = std::int64_t(1) << 28;
inline constexpr std::int64_t maxSide = std::int64_t(1) << 18;

// A bitmap of width x height pixels (already whole numbers), or none when either is not
// finite, below 1, or beyond the caps.
inline std::optional<QSize> checkedSize(double width, double height)
{
    const std::optional<int> w = Numeric::toIntChecked(width);
    const std::optional<int> h = Numeric::toIntChecked(height);
    if (!w || !h || *w < 1 || *h < 1 || *w > maxSide || *h > maxSide || std::int64_t(*w) * std::int64_t(*h) > maxPixels)
        return std::nullopt;
    return QSize(*w, *h);
}

// A pixel rectangle with whole-number, finite edges (as CoordinateConverter makes them), or
// none when it is empty.
inline std::optional<QRect> checkedRect(const Rect& pixels)
{
    if (pixels.isEmpty())
        return std::nullopt;
    const Rect r = pixels.standardized();
    const std::optional<int> x = Numeric::toIntChecked(r.origin.x);
    const std::optional<int> y = Numeric::toIntChecked(r.origin.y);
    const std::optional<QSize> size = checkedSize(r.size.width, r.size.height);
    if (!x || !y || !size)
        return std::nullopt;
    return QRect(QPoint(*x, *y), *size);
}

} // namespace quillora::BitmapLimits
