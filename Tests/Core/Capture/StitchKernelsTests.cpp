// The vector forms of the matching loops give the scalar form's sums, tails and bounds included.
#include "Capture/StitchKernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace quillora;

TEST(StitchKernels, EveryFormGivesTheScalarSums)
{
    // The fixed seed gives the same bytes on every run, so a mismatch can be reproduced.
    std::mt19937 random(7);
    const int stride = 340;
    const int rows = 9;
    std::vector<std::uint8_t> a(std::size_t(stride) * rows);
    std::vector<std::uint8_t> b(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast wraps modulo 256, so even a small offset can give a large difference: 250 + 10
        // is stored as 4.
        a[i] = std::uint8_t(random());
        // Mostly near a, sometimes far: both sides of the clamp at 40.
        b[i] = i % 5 == 0 ? std::uint8_t(random()) : std::uint8_t(a[i] + int(random() % 31) - 15);
    }
    const StitchKernels::Level levels[] = {StitchKernels::Level::sse2, StitchKernels::Level::avx2};
    // These widths lie on and around multiples of 16 and 32 bytes, the SSE2 and AVX2 register
    // sizes. For example, 33 leaves one byte after a 32-byte block, and 15 fills no block at all.
    for (int width : {1, 15, 16, 17, 31, 32, 33, 48, 180, 181, 320, 340}) {
        for (int columnStep : {1, 2}) {
            // With the limit of 500 the results must still be equal, so a vector form has to
            // return the scalar value even when the sum reaches the limit.
            for (std::uint64_t limit : {StitchKernels::noLimit, std::uint64_t(500)}) {
                // The level is shared state and the loop below leaves it changed, so it goes back
                // to scalar before each reference sum.
                StitchKernels::setLevel(StitchKernels::Level::scalar);
                const std::uint64_t clamped =
                    StitchKernels::clampedDiffSum(a.data(), b.data(), stride, rows, width, columnStep, limit);
                const std::uint64_t plain = StitchKernels::absDiffSum(a.data(), b.data(), width);
                for (StitchKernels::Level level : levels) {
                    StitchKernels::setLevel(level);
                    // A level that does not read back as set is skipped, since its checks would
                    // run some other form.
                    if (StitchKernels::level() != level)
                        continue;
                    SCOPED_TRACE(std::string(StitchKernels::name(level)) + " width " + std::to_string(width));
                    EXPECT_EQ(StitchKernels::clampedDiffSum(a.data(), b.data(), stride, rows, width, columnStep, limit),
                              clamped);
                    EXPECT_EQ(StitchKernels::absDiffSum(a.data(), b.data(), width), plain);
                }
            }
        }
    }
    // Later tests in this process would otherwise inherit the last level tried.
    StitchKernels::setLevel(StitchKernels::bestLevel());

    // The clamp and the column step on a known row.
    const std::uint8_t x[4] = {0, 0, 100, 200};
    const std::uint8_t y[4] = {10, 90, 100, 0};
    EXPECT_EQ(StitchKernels::clampedDiffSum(x, y, 4, 1, 4, 1, StitchKernels::noLimit), 10u + 40 + 0 + 40);
    // Step 2 reads columns 0 and 2 alone, so both clamped differences drop out.
    EXPECT_EQ(StitchKernels::clampedDiffSum(x, y, 4, 1, 4, 2, StitchKernels::noLimit), 10u + 0);
    EXPECT_EQ(StitchKernels::absDiffSum(x, y, 4), 10u + 90 + 0 + 200);
}
