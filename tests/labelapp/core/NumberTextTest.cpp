#include "labelapp/core/NumberText.h"
#include "labelapp/core/DecimalRounding.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using labelapp::formatShortest;
using labelapp::roundDecimalHalfEven;

TEST(NumberTextTest, ShortestForm)
{
    struct Case {
        double value;
        const char* text;
        const char* note;
    };
    const Case cases[] = {
        { 1, "1", "no trailing .0" },
        { 0, "0", "zero" },
        { -0.0, "0", "-0 prints as 0" },
        { 1.2346, "1.2346", "positional" },
        { -3.25, "-3.25", "negative" },
        { 0.0001, "0.0001", "e = -4 still positional" },
        { 0.00001, "1e-05", "e = -5 exponent form, two digits" },
        { 1e16, "1e+16", "e = 16 exponent form" },
        { 1234567890123456.0, "1234567890123456", "e = 15 positional" },
        { 12345678901234567.0, "1.2345678901234568e+16", "digits kept in exponent form" },
        { 0.1 + 0.2, "0.30000000000000004", "shortest that reads back, not rounded" },
        { 100, "100", "zeros filled in" },
        { 1.5e-7, "1.5e-07", "small with decimals" },
        { 1e100, "1e+100", "three exponent digits" },
        { 5e-324, "5e-324", "smallest subnormal" },
        { std::numeric_limits<double>::max(), "1.7976931348623157e+308", "largest" },
        { 2147483647, "2147483647", "a copy count" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatShortest(c.value), c.text) << c.note;
    EXPECT_EQ(formatShortest(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(formatShortest(std::nan("")), "nan");
}

// The price's four decimals round the decimal number as written.
TEST(NumberTextTest, DecimalRoundingHalfToEven)
{
    struct Case {
        double value;
        double rounded;
        const char* note;
    };
    const Case cases[] = {
        { 1.23456, 1.2346, "worked example" },
        { 1.23455, 1.2346, "half, odd last digit goes up" },
        { 1.23445, 1.2344, "half, even last digit stays" },
        { 0.00005, 0, "half of the last place; stored a little above it" },
        { 0.00015, 0.0002, "half up to even" },
        { 2.00005, 2, "half; stored a little below it" },
        { 0.000051, 0.0001, "above the half" },
        { 0.0000049, 0, "far below the last place" },
        { -1.23455, -1.2346, "negative mirrors positive" },
        { 0.99995, 1, "carry into the whole number" },
        { 9.99995, 10, "carry adds a digit" },
        { 1.5, 1.5, "fewer decimals unchanged" },
        { 1e300, 1e300, "huge unchanged" },
        { 0, 0, "zero" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundDecimalHalfEven(c.value, 4), c.rounded) << c.note << " " << c.value;
    EXPECT_FALSE(std::signbit(roundDecimalHalfEven(-0.00001, 4))) << "a zero result is +0";
    EXPECT_TRUE(std::isnan(roundDecimalHalfEven(std::nan(""), 4)));
}
