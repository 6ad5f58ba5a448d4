/*
 * Pins down the numeric helpers at the edges where plain arithmetic goes wrong: ties, NaN,
 * infinities and integer overflow. Each test walks a table of inputs and expected results, and
 * streams the input into the failure message so that the failing row can be found. The comparisons
 * are exact, so a result that is only close fails.
 */
#include "Support/Numeric.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quillora;

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();
} // namespace

TEST(Numeric, RoundsHalvesAwayFromZero)
{
    // 0.49999999999999994 is the largest double below one half. Adding 0.5 to it rounds up to 1.0,
    // so a floor(x + 0.5) implementation would return 1 where 0 is expected.
    const std::pair<double, double> cases[] = {
        {0.5, 1},   {-0.5, -1},  {1.5, 2},   {2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-2.4999, -2}, {0.49999999999999994, 0},
        {30.8, 31}, {20.24, 20}, {28.6, 29}, {0, 0},
    };
    for (auto [value, expected] : cases)
        EXPECT_EQ(Numeric::roundHalfAwayFromZero(value), expected) << value;
}

TEST(Numeric, EffectiveScaleIsAtLeastOne)
{
    // Values below one are raised to 1, and so are NaN and both infinities: positive infinity does
    // not pass through as a large scale.
    const std::pair<double, double> cases[] = {
        {2, 2}, {1, 1}, {1.5, 1.5}, {0.5, 1}, {0, 1}, {-2, 1}, {notANumber, 1}, {inf, 1}, {-inf, 1},
    };
    for (auto [value, expected] : cases)
        EXPECT_EQ(Numeric::effectiveScale(value), expected) << value;
}

TEST(Numeric, ClampAndCheckedConversions)
{
    EXPECT_EQ(Numeric::clamp(5, 0, 10), 5);
    EXPECT_EQ(Numeric::clamp(-1, 0, 10), 0);
    EXPECT_EQ(Numeric::clamp(11, 0, 10), 10);
    // NaN compares false with everything, so the order of comparisons decides its result. The
    // lower bound is the required answer.
    EXPECT_EQ(Numeric::clamp(notANumber, 0, 10), 0);
    EXPECT_EQ(Numeric::clamp(inf, 0, 10), 10);

    // Fractions are cut off towards zero, so 3.9 gives 3. Both int limits are exact as doubles,
    // which lets the rows one step beyond them prove that the range check is not off by one.
    const std::pair<double, std::optional<int>> conversions[] = {
        {3.0, 3},
        {-3.0, -3},
        {3.9, 3},
        {double(intMax), intMax},
        {double(intMin), intMin},
        {double(intMax) + 1, std::nullopt},
        {double(intMin) - 1, std::nullopt},
        {notANumber, std::nullopt},
        {inf, std::nullopt},
        {-inf, std::nullopt},
        {1e300, std::nullopt},
    };
    for (auto [value, expected] : conversions)
        EXPECT_EQ(Numeric::toIntChecked(value), expected) << value;

    struct Sum {
        int a, b, expected;
    };
    // Opposite extremes cannot overflow: intMax + intMin is exactly -1 and must not be saturated.
    const Sum sums[] = {
        {1, 2, 3},
        {intMax, 1, intMax},
        {intMax, intMax, intMax},
        {intMin, -1, intMin},
        {intMin, intMin, intMin},
        {intMax, intMin, -1},
        {-5, 3, -2},
    };
    for (const Sum& s : sums)
        EXPECT_EQ(Numeric::saturatingAdd(s.a, s.b), s.expected) << s.a << " + " << s.b;

    using I64 = std::int64_t;
    constexpr I64 max64 = std::numeric_limits<I64>::max();
    constexpr I64 min64 = std::numeric_limits<I64>::min();
    struct Sum64 {
        I64 a, b, expected;
    };
    // The first row exceeds int but fits 64 bits, so it would fail if the 64-bit operands were
    // narrowed or held to the int limits.
    const Sum64 sums64[] = {
        {I64(intMax), 1, I64(intMax) + 1},
        {max64, 1, max64},
        {max64, max64, max64},
        {min64, -1, min64},
        {min64, min64, min64},
        {max64, min64, -1},
        {-5, 3, -2},
    };
    for (const Sum64& s : sums64)
        EXPECT_EQ(Numeric::saturatingAdd(s.a, s.b), s.expected) << s.a << " + " << s.b;
}
