/*
 * Sums byte differences between grey rows through one of three interchangeable forms: plain C++,
 * 16-byte vectors or 32-byte vectors. Each public sum reads the active level, gets the matching
 * pair of functions from a small table and calls one of them. The vector forms work through whole
 * blocks and leave the remaining columns to the scalar tail helpers, so the width needs no padding
 * or alignment. The active level is the one piece of shared mutable state: it starts at the best
 * level detected and can be changed at run time. Because the forms agree on every result, a change
 * affects speed and not matching.
 */
#include "Capture/StitchKernels.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Guards the vector forms and their dispatch cases together; on other processors the scalar form
// is the one left.
#define QUILLORA_STITCH_X86 1
#endif

namespace quillora::StitchKernels {

namespace {

// Must fit in an unsigned byte, since the vector forms compare it with byte lanes, and every form
// has to use the same value to give the same sums.
constexpr int clampLimit = 40;

std::uint64_t absDiffTail(const std::uint8_t* a, const std::uint8_t* b, int from, int width)
{
    std::uint64_t sum = 0;
    for (int c = from; c < width; ++c)
        sum += std::uint64_t(std::abs(int(a[c]) - int(b[c])));
    return sum;
}

// from must be a multiple of columnStep so that the tail keeps the column phase of the block
// before it. With width 35 and step 2, the vector part ends at 32 and this adds columns 32 and 34.
std::uint64_t clampedTail(const std::uint8_t* a, const std::uint8_t* b, int from, int width, int columnStep)
{
    std::uint64_t sum = 0;
    for (int c = from; c < width; c += columnStep)
        sum += std::uint64_t(std::min(std::abs(int(a[c]) - int(b[c])), clampLimit));
    return sum;
}

std::uint64_t absDiffScalar(const std::uint8_t* a, const std::uint8_t* b, int width)
{
    return absDiffTail(a, b, 0, width);
}

std::uint64_t clampedScalar(const std::uint8_t* a, const std::uint8_t* b, std::ptrdiff_t stride, int rows, int width,
                            int columnStep, std::uint64_t abortAbove)
{
    std::uint64_t sum = 0;
    for (int r = 0; r < rows; ++r, a += stride, b += stride) {
        // The limit is tested after a whole row, never within one. The vector forms do the same,
        // which keeps even the partial sums equal between forms.
        sum += clampedTail(a, b, 0, width, columnStep);
        if (sum > abortAbove)
            break;
    }
    return sum;
}

#ifdef QUILLORA_STITCH_X86

// Columns are multiples of the vector width from 0, so the even columns sit in the even lanes.
__m128i evenMask128()
{
    // x86 is little-endian, so 0x00ff in each 16-bit lane keeps the lower-addressed byte, the even
    // column, and clears the odd one.
    return _mm_set1_epi16(0x00ff);
}

std::uint64_t absDiffSse2(const std::uint8_t* a, const std::uint8_t* b, int width)
{
    __m128i acc = _mm_setzero_si128();
    int c = 0;
    for (; c + 16 <= width; c += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + c));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + c));
        // The sum of absolute differences gives one total per 8 bytes in each 64-bit half, so the
        // accumulator needs 64-bit adds and both halves are joined after the loop.
        acc = _mm_add_epi64(acc, _mm_sad_epu8(va, vb));
    }
    const std::uint64_t sum =
        std::uint64_t(_mm_cvtsi128_si64(acc)) + std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc)));
    return sum + absDiffTail(a, b, c, width);
}

std::uint64_t clampedSse2(const std::uint8_t* a, const std::uint8_t* b, std::ptrdiff_t stride, int rows, int width,
                          int columnStep, std::uint64_t abortAbove)
{
    const __m128i limit = _mm_set1_epi8(char(clampLimit));
    const __m128i mask = columnStep == 2 ? evenMask128() : _mm_set1_epi8(char(0xff));
    const __m128i zero = _mm_setzero_si128();
    // Rounds down to a multiple of 16, which is also even, so the scalar tail can start there for
    // either column step.
    const int body = width & ~15;
    std::uint64_t sum = 0;
    for (int r = 0; r < rows; ++r, a += stride, b += stride) {
        __m128i acc = zero;
        for (int c = 0; c < body; c += 16) {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + c));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + c));
            // Saturating subtraction stops at 0, so one of the two directions is always 0 and the
            // OR gives the absolute difference. For 10 and 60 the two are 0 and 50, giving 50,
            // which the limit then cuts to 40.
            const __m128i d = _mm_or_si128(_mm_subs_epu8(va, vb), _mm_subs_epu8(vb, va));
            // Masking comes after clamping and turns skipped columns into 0; the sum against zero
            // then simply adds up the remaining bytes.
            acc = _mm_add_epi64(acc, _mm_sad_epu8(_mm_and_si128(_mm_min_epu8(d, limit), mask), zero));
        }
        sum += std::uint64_t(_mm_cvtsi128_si64(acc)) + std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc)));
        sum += clampedTail(a, b, body, width, columnStep);
        if (sum > abortAbove)
            break;
    }
    return sum;
}

// The target attribute lets AVX2 code be compiled without enabling it for the whole file.
// Functions marked this way may run only once the processor is known to support it, which the
// level clamp ensures.
__attribute__((target("avx2"))) std::uint64_t horizontalSum(__m256i acc)
{
    const __m128i folded = _mm_add_epi64(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    return std::uint64_t(_mm_cvtsi128_si64(folded))
           + std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(folded, folded)));
}

__attribute__((target("avx2"))) std::uint64_t absDiffAvx2(const std::uint8_t* a, const std::uint8_t* b, int width)
{
    __m256i acc = _mm256_setzero_si256();
    int c = 0;
    for (; c + 32 <= width; c += 32) {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + c));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + c));
        acc = _mm256_add_epi64(acc, _mm256_sad_epu8(va, vb));
    }
    return horizontalSum(acc) + absDiffTail(a, b, c, width);
}

__attribute__((target("avx2"))) std::uint64_t clampedAvx2(const std::uint8_t* a, const std::uint8_t* b,
                                                          std::ptrdiff_t stride, int rows, int width, int columnStep,
                                                          std::uint64_t abortAbove)
{
    const __m256i limit = _mm256_set1_epi8(char(clampLimit));
    const __m256i mask = columnStep == 2 ? _mm256_set1_epi16(0x00ff) : _mm256_set1_epi8(char(0xff));
    const __m256i zero = _mm256_setzero_si256();
    const __m128i limit128 = _mm_set1_epi8(char(clampLimit));
    const __m128i mask128 = _mm256_castsi256_si128(mask);
    // A row is split in up to three parts: 32-byte blocks, at most one 16-byte block, then single
    // columns. A width of 56 gives 32, 16 and 8 columns.
    const int body32 = width & ~31;
    const int body16 = width & ~15;
    std::uint64_t sum = 0;
    for (int r = 0; r < rows; ++r, a += stride, b += stride) {
        __m256i acc = zero;
        for (int c = 0; c < body32; c += 32) {
            const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + c));
            const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + c));
            const __m256i d = _mm256_or_si256(_mm256_subs_epu8(va, vb), _mm256_subs_epu8(vb, va));
            acc = _mm256_add_epi64(acc, _mm256_sad_epu8(_mm256_and_si256(_mm256_min_epu8(d, limit), mask), zero));
        }
        if (body16 > body32) {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + body32));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + body32));
            const __m128i d = _mm_or_si128(_mm_subs_epu8(va, vb), _mm_subs_epu8(vb, va));
            const __m128i s = _mm_sad_epu8(_mm_and_si128(_mm_min_epu8(d, limit128), mask128), _mm_setzero_si128());
            // The zero extension is needed because a plain cast would leave the upper 128 bits
            // undefined, and they are added to the sum too.
            acc = _mm256_add_epi64(acc, _mm256_zextsi128_si256(s));
        }
        sum += horizontalSum(acc) + clampedTail(a, b, body16, width, columnStep);
        if (sum > abortAbove)
            break;
    }
    return sum;
}

#endif

// One form's pair of functions; both signatures must stay the same across the forms for the table
// to hold them.
struct Table {
    std::uint64_t (*absDiff)(const std::uint8_t*, const std::uint8_t*, int);
    std::uint64_t (*clamped)(const std::uint8_t*, const std::uint8_t*, std::ptrdiff_t, int, int, int, std::uint64_t);
};

Table tableFor(Level level)
{
    switch (level) {
#ifdef QUILLORA_STITCH_X86
    case Level::avx2: return {absDiffAvx2, clampedAvx2};
    case Level::sse2: return {absDiffSse2, clampedSse2};
#endif
    // Covers the scalar level and, where the vector forms are not built, every other level as
    // well.
    default: return {absDiffScalar, clampedScalar};
    }
}

Level detectBest()
{
#ifdef QUILLORA_STITCH_X86
    // Prepares the processor feature data, which may not be ready yet if detection runs during
    // static initialization.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return Level::avx2;
    if (__builtin_cpu_supports("sse2"))
        return Level::sse2;
#endif
    return Level::scalar;
}

std::atomic<Level>& activeLevel()
{
    // A function-local static is initialized once, on first use, even when several threads arrive
    // together, and does not depend on the initialization order of other files.
    static std::atomic<Level> active{bestLevel()};
    return active;
}

} // namespace

Level bestLevel()
{
    static const Level best = detectBest();
    return best;
}

Level level()
{
    // Relaxed order is enough: the level guards no other data, and a thread that still sees the
    // old value gets the same sums.
    return activeLevel().load(std::memory_order_relaxed);
}

void setLevel(Level wanted)
{
    // The minimum relies on the enumerators being declared from slowest to fastest. Asking for
    // avx2 where sse2 is the best stores sse2.
    activeLevel().store(std::min(wanted, bestLevel()), std::memory_order_relaxed);
}

const char* name(Level level)
{
    switch (level) {
    case Level::scalar: return "scalar";
    case Level::sse2: return "sse2";
    case Level::avx2: return "avx2";
    }
    // Reached only for a value outside the enumerators.
    return "scalar";
}

std::uint64_t absDiffSum(const std::uint8_t* a, const std::uint8_t* b, int width)
{
    return tableFor(level()).absDiff(a, b, width);
}

std::uint64_t clampedDiffSum(const std::uint8_t* a, const std::uint8_t* b, std::ptrdiff_t rowStride, int rowCount,
                             int width, int columnStep, std::uint64_t abortAbove)
{
    // The level is read once per call, so a change made meanwhile cannot mix two forms within one
    // sum.
    return tableFor(level()).clamped(a, b, rowStride, rowCount, width, columnStep, abortAbove);
}

} // namespace quillora::StitchKernels
