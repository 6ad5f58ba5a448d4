#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace quillora::Numeric {

// Nearest integer with halves away from zero (std::round's rule), kept as a double.
inline double roundHalfAwayFromZero(double value)
{
    return std::round(value);
}

// Pixels are derived from points with a scale of at least 1; a missing, zero, negative or
// non-finite scale counts as 1 too.
inline double effectiveScale(double scale)
{
    return std::isfinite(scale) && scale >= 1 ? scale : 1.0;
}

// Clamps into [lo, hi]; NaN gives lo.
inline double clamp(double value, double lo, double hi)
{
    if (!(value >= lo))
        return lo;
    return value > hi ? hi : value;
}

// Converts to an int when the value is finite and in range, so sizes read from stored files
// cannot overflow an integer conversion.
inline std::optional<int> toIntChecked(double value)
{
    if (!std::isfinite(value) || value < double(std::numeric_limits<int>::min())
        || value > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(value);
}

// Adds without overflow, saturating at the int limits.
inline int saturatingAdd(int a, int b)
{
    const std::int64_t sum = std::int64_t(a) + std::int64_t(b);
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(sum);
}

// Adds without overflow, saturating at the 64-bit limits.
inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

} // namespace quillora::Numeric
