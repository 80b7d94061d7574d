/*
 * Pins down the rounding helpers. Halves go to the even neighbour, values beyond the integer range
 * clamp to its limits, NaN gives zero, and mulDiv rounds the quotient the same way.
 */
#include "platform/system/Rounding.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct RoundCase {
    long double value;
    std::int64_t expected;
    const char* note;
};

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    // The last two cases show a byte count shown in thousands: 1,500 gives 1.5 and 2,500 gives
    // 2.5, and both round to 2.
    const RoundCase cases[] = {
        { 2.5L, 2, "half down to even" },
        { 3.5L, 4, "half up to even" },
        { -2.5L, -2, "negative half to even" },
        { -3.5L, -4, "negative half to even" },
        { 0.5L, 0, "zero is even" },
        { 1.4999L, 1, "below half" },
        { 1.5001L, 2, "above half" },
        { 1500.0L / 1000.0L, 2, "progress bar: 1,500 bytes" },
        { 2500.0L / 1000.0L, 2, "progress bar: 2,500 bytes" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::roundToInt64(c.value), c.expected) << c.note;
}

TEST(Rounding, WildValuesAreClampedNotUndefined)
{
    EXPECT_EQ(platform::roundToInt(1e30L), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(platform::roundToInt(-1e30L), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(platform::roundToInt(std::numeric_limits<long double>::quiet_NaN()), 0);
    EXPECT_EQ(
        platform::roundToInt64(std::numeric_limits<long double>::infinity()), std::numeric_limits<std::int64_t>::max());
}

TEST(Rounding, MulDivRoundsTheQuotient)
{
    // 9 * 96 / 72 = 864 / 72 = 12 exactly; 10 * 96 / 72 = 960 / 72 = 13.33, which rounds to 13.
    EXPECT_EQ(platform::mulDiv(9, 96, 72), 12); // Arial 9 at 96 dpi
    EXPECT_EQ(platform::mulDiv(10, 96, 72), 13); // 13.33
    EXPECT_EQ(platform::mulDiv(3, 1, 2), 2); // 1.5 to even
    EXPECT_EQ(platform::mulDiv(5, 1, 2), 2); // 2.5 to even
    // A zero divisor gives -1 instead of a division fault.
    EXPECT_EQ(platform::mulDiv(1, 1, 0), -1);
}

} // namespace
