#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

// The inner loops of frame matching, on packed 8-bit grey rows. Each has a scalar, an SSE2 and
// an AVX2 form with identical results; the best one the processor runs is chosen at start.
namespace quillora::StitchKernels {

enum class Level { scalar, sse2, avx2 };

// The best form this processor supports.
Level bestLevel();
// The form in use; setLevel clamps to what the processor supports (tests and benchmarks compare).
Level level();
void setLevel(Level level);
const char* name(Level level);

inline constexpr std::uint64_t noLimit = std::numeric_limits<std::uint64_t>::max();

// Sum of |a[c] - b[c]| over c in [0, width).
std::uint64_t absDiffSum(const std::uint8_t* a, const std::uint8_t* b, int width);

// Sum of min(|a[c] - b[c]|, 40) over rowCount row pairs, a and b advancing by rowStride bytes
// per pair, columns 0, columnStep, 2 columnStep, ... below width (columnStep 1 or 2). Stops
// early once the sum exceeds abortAbove and returns that partial sum: callers that only need
// to know whether a shift beats a bound skip the rest of a hopeless comparison.
std::uint64_t clampedDiffSum(const std::uint8_t* a, const std::uint8_t* b, std::ptrdiff_t rowStride, int rowCount,
                             int width, int columnStep, std::uint64_t abortAbove);

} // namespace quillora::StitchKernels
