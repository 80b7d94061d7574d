// FormatFloat, FloatToStr and FormatDateTime with the format strings the
// label templates use.
#include "report/frxExpression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using frx::expr::FloatToStr;
using frx::expr::FormatDateTime;
using frx::expr::FormatFloat;

namespace {

struct FloatCase {
    const char* format;
    double value;
    const char* expected;
    const char* note;
};

const FloatCase kFloats[] = {
    { "0.00", 12.5, "12.50", "" },
    { "0.00", -12.5, "-12.50", "" },
    { "0.00", 0.125, "0.12", "exact half rounds to even" },
    { "0.00", 0.375, "0.38", "exact half rounds to even" },
    { "0.00", 2.675, "2.67", "2.675 is below the half as a double" },
    { "0", 2.5, "2", "halves to even" },
    { "0", 3.5, "4", "halves to even" },
    { "#,##0.00", 1234567.891, "1,234,567.89", "grouping" },
    { "#,##0.00", -1234.5, "-1,234.50", "" },
    { "#,##0", 999, "999", "no separator before three digits" },
    { "#,##0", 1000, "1,000", "" },
    { "0.###", 1.5, "1.5", "optional decimals" },
    { "0.###", 2, "2", "no point without decimals" },
    { "0.###", 1.23456, "1.235", "" },
    { "#.##", 0.5, ".5", "no integer zero with #" },
    { "#", 0, "", "all optional, zero" },
    { "000", 7, "007", "zero padding" },
    { "0", 123456, "123456", "more digits than places" },
    { "00-00", 1234, "12-34", "literal between places" },
    { "'EUR '0.00", 5, "EUR 5.00", "quoted literal" },
    { "0.00\" kg\"", 2, "2.00 kg", "double-quoted literal" },
    { "0.00 €", 2, "2.00 €", "unquoted literal" },
    { "'EUR '0.00", -5, "EUR -5.00", "sign before the first digit" },
    { "0.00;(0.00)", -5, "(5.00)", "negative section" },
    { "0.00;(0.00)", 5, "5.00", "" },
    { "0.00;;'zero'", 0, "zero", "zero section" },
    { "0.00;;'zero'", 0.001, "zero", "rounds to zero: zero section" },
    { "0.00", -0.001, "0.00", "no minus on a zero result" },
    { "0.00;-0.00;", 0, "0.00", "empty zero section is ignored" },
    { "0.00E+00", 1234.5, "1.23E+03", "exponent" },
    { "0.00E+00", 0.000123, "1.23E-04", "" },
    { "0.0e-0", 1234.5, "1.2e3", "sign only when negative" },
    { "0.0E+00", -1234.5, "-1.2E+03", "" },
    { "0.0E+0 #0", 1234.5, "1.2E+3 #0", "places after the exponent are literal (fuzz finding)" },
    { "", 1.5, "1.5", "empty format: FloatToStr" },
    { "0.00", std::numeric_limits<double>::infinity(), "INF", "" },
    { "0", 1e20, "100000000000000000000", "large value in full" },
    { "0.00000000000000000000000", 1.5, "1.50000000000000000000000", "more places than digits" },
    { "'unterminated", 5, "unterminated", "open quote runs to the end" },
};

TEST(FormatFloat, FollowsTheFormatString)
{
    for (const FloatCase& c : kFloats) {
        SCOPED_TRACE(std::string(c.format) + "  (" + c.note + ")");
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value).toStdString(), c.expected);
    }
}

TEST(FormatFloat, UsesTheGivenSeparators)
{
    EXPECT_EQ(FormatFloat("#,##0.00", 1234567.5, u',', u'.'), "1.234.567,50");
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, u',', u' '), "1 234,50");
}

const FloatCase kShortest[] = {
    { "", 0.1, "0.1", "" },
    { "", 0.1 + 0.2, "0.30000000000000004", "shortest that reads back" },
    { "", 12.5, "12.5", "" },
    { "", -3, "-3", "" },
    { "", 0, "0", "" },
    { "", -0.0, "0", "negative zero" },
    { "", 0.00001, "0.00001", "smallest plain" },
    { "", 0.000001, "1E-6", "" },
    { "", 123456789012345, "123456789012345", "largest plain range" },
    { "", 1e15, "1E15", "" },
    { "", 1.5e20, "1.5E20", "" },
    { "", std::numeric_limits<double>::max(), "1.7976931348623157E308", "" },
    { "", std::numeric_limits<double>::denorm_min(), "5E-324", "" },
    { "", std::nan(""), "NAN", "" },
    { "", -std::numeric_limits<double>::infinity(), "-INF", "" },
};

TEST(FloatToStr, GivesTheShortestText)
{
    for (const FloatCase& c : kShortest) {
        SCOPED_TRACE(c.expected);
        const QString text = FloatToStr(c.value);
        EXPECT_EQ(text.toStdString(), c.expected);
        if (std::isfinite(c.value)) {
            EXPECT_EQ(QString(text).replace("E", "e").toDouble(), c.value);
        }
    }
    EXPECT_EQ(FloatToStr(2.5, u','), "2,5");
}

struct DateCase {
    const char* format;
    const char* expected;
    const char* note;
};

const DateCase kDates[] = {
    { "yyyy-mm-dd", "2024-03-05", "" },
    { "dd.mm.yy", "05.03.24", "" },
    { "d/m/yyyy", "5/3/2024", "" },
    { "hh:nn:ss.zzz", "14:07:09.045", "" },
    { "h:n:s", "14:7:9", "" },
    { "hh:mm", "14:07", "mm after an hour means minutes" },
    { "h:mm am/pm", "2:07 pm", "twelve hours" },
    { "hh AM/PM", "02 PM", "case of am/pm kept" },
    { "h a/p", "2 p", "" },
    { "mmmm mmm", "March Mar", "English month names" },
    { "dddd ddd", "Tuesday Tue", "English day names" },
    { "YYYY'yyyy'", "2024yyyy", "quoted literal, letters in any case" },
    { "\"at\" hh", "at 14", "" },
    { "", "", "" },
};

TEST(FormatDateTime, FollowsTheFormatString)
{
    const QDateTime value(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    for (const DateCase& c : kDates) {
        SCOPED_TRACE(std::string(c.format) + "  (" + c.note + ")");
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), value).toStdString(), c.expected);
    }
    EXPECT_EQ(FormatDateTime("h am/pm", QDateTime(QDate(2024, 1, 1), QTime(0, 30))), "12 am");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", QDateTime()), "1899-12-30");
}

} // namespace
