// FormatFloat, FloatToStr, Format and FormatDateTime with the format
// strings the label templates use, and a text view's display format choosing
// between them.
#include "report/expressions/frxExpression.h"
#include "report/views/frxFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

using frx::expr::ExpressionError;
using frx::expr::FloatToStr;
using frx::expr::FormatDateTime;
using frx::expr::FormatFloat;
using frx::expr::FormatValues;

namespace {

// Each row holds a format, the value, the exact expected text, and a note that SCOPED_TRACE prints
// when the row fails.
struct FloatCase {
    const char* format;
    double value;
    const char* expected;
    const char* note;
};

// Rounding uses the double's exact value with ties going to even. 0.125 and 0.375 are exact binary
// fractions, so they are true ties and become 0.12 and 0.38. 2.675 is stored slightly below that
// value, so it is not a tie and gives 2.67. Sections split by ; give the positive, negative and
// zero formats. A negative section supplies its own sign, so -5 becomes (5.00), and a value that
// rounds to zero takes the zero section.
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
        // The trace shows the format and note, so a failing row can be found in the table; the
        // rows are compared as UTF-8 text.
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value).toStdString(), c.expected);
    }
}

TEST(FormatFloat, UsesTheGivenSeparators)
{
    // The third argument is the decimal separator and the fourth the thousands separator, so with
    // ',' and '.' the value 1234567.5 prints as 1.234.567,50.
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
            // After E is changed to e, each finite result must parse back to exactly the input
            // value, which proves the text is a true round trip. NaN and the infinities are
            // checked only as text.
            EXPECT_EQ(QString(text).replace("E", "e").toDouble(), c.value);
        }
    }
    // The optional second argument replaces the decimal point.
    EXPECT_EQ(FloatToStr(2.5, u','), "2,5");
}

// The value is a QVariant so that a row can give either an integer or a double, and %d and %f then
// have to handle that kind.
struct FormatCase {
    const char* format;
    QVariant value;
    const char* expected;
    const char* note;
};

// Wraps the value as a 64-bit integer QVariant, so rows can tell integer arguments apart from
// doubles and plain ints.
QVariant integer(qlonglong v) { return QVariant(v); }

// %e writes 15 significant digits and a three-digit exponent, so 1234.5 becomes
// 1.23450000000000E+003, and its precision counts all digits. %g also uses 15 significant digits,
// so 0.1+0.2 prints as 0.3. %.3g switches to scientific when there are more whole digits than the
// precision: 123456 has six, so it becomes 1.23E5.
const FormatCase kFormats[] = {
    { "%2.2f", 1.5, "1.50", "width below the text's length" },
    { "%8.3f", 3.14159, "   3.142", "padded on the left" },
    { "%-8.3f|", 3.14159, "3.142   |", "\"-\" pads on the right" },
    { "%f", integer(2), "2.00", "an integer is taken; two decimals by default" },
    { "%.0f", 2.5, "2", "halves to even, as FormatFloat" },
    { "%.2f", -0.001, "0.00", "no minus on a zero result" },
    { "%.1f", -1.25, "-1.2", "" },
    { "%2.2n", 1234567.891, "1,234,567.89", "thousands separators" },
    { "%.0n", 1234.5, "1,234", "" },
    { "%n", -1234.5, "-1,234.50", "" },
    { "%n", 999, "999.00", "no separator before three digits" },
    { "%m", 1234.5, "1,234.50", "money without a currency symbol" },
    { "%.3m", -2, "-2.000", "" },
    { "%g", 1.5, "1.5", "" },
    { "%g", 0.1 + 0.2, "0.3", "15 significant digits" },
    { "%g", 123456, "123456", "" },
    { "%.3g", 123456, "1.23E5", "more whole digits than the precision: scientific" },
    { "%g", 1e20, "1E20", "" },
    { "%g", 0.00001, "0.00001", "smallest plain" },
    { "%g", -0.000001, "-1E-6", "" },
    { "%g", 0, "0", "" },
    { "%e", 1234.5, "1.23450000000000E+003", "15 digits in all, exponent of three" },
    { "%.3e", -0.00012346, "-1.23E-004", "" },
    { "%.1e", 5e300, "5E+300", "" },
    { "%d", integer(42), "42", "" },
    { "%d", 3.0, "3", "a whole float is an integer" },
    { "%5d", integer(-42), "  -42", "" },
    { "%.5d", integer(-42), "-00042", "precision: least digits" },
    { "%-5d|", integer(7), "7    |", "" },
    { "%d", integer(std::numeric_limits<qlonglong>::min()), "-9223372036854775808", "smallest integer" },
    { "%d", QVariant(), "0", "null is 0" },
    { "%u", integer(-1), "18446744073709551615", "as unsigned 64 bits" },
    { "%x", integer(255), "FF", "" },
    { "%.4x", integer(255), "00FF", "" },
    { "%s", QString("abc"), "abc", "" },
    { "%.2s|%5s", QString("abc"), "ab|  abc", "precision cuts text; index moves on" },
    { "%0:d-%0:d", integer(7), "7-7", "index" },
    { "100%% of %d", integer(5), "100% of 5", "%% is a percent sign" },
    { "Total: %.2f EUR", 5, "Total: 5.00 EUR", "literal text around" },
    { "%f", std::numeric_limits<double>::infinity(), "INF", "" },
};

TEST(Format, FollowsTheSpecifiers)
{
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(std::string(c.format) + "  (" + c.note + ")");
        // Twice, for a row that reads a second value; unused values are ignored.
        const std::array values { c.value, c.value };
        // An ExpressionError is turned into a failure of that row, so the loop goes on and one bad
        // row does not hide the others.
        try {
            EXPECT_EQ(FormatValues(QString::fromUtf8(c.format), values).toStdString(), c.expected);
        } catch (const ExpressionError& e) {
            ADD_FAILURE() << "error: " << e.what();
        }
    }
}

// Each format must throw with exactly the given message. The error's position is the value passed
// as the last argument, 7, not an offset inside the format string.
TEST(Format, RefusesWhatTheValueDoesNotFit)
{
    const struct {
        const char* format;
        QVariant value;
        const char* message;
    } cases[] = {
        { "%d", 1.5, "Format '%d' invalid or incompatible with argument" },
        { "%d", 1e19, "Format '%d' invalid or incompatible with argument" },
        { "%d", QString("12"), "Format '%d' invalid or incompatible with argument" },
        { "%f", QString("abc"), "Format '%f' invalid or incompatible with argument" },
        { "%f", true, "Format '%f' invalid or incompatible with argument" },
        { "%d and %d", integer(1), "Format '%d and %d' invalid or incompatible with argument" },
        { "%1:d", integer(1), "Format '%1:d' invalid or incompatible with argument" },
        { "50%", integer(1), "Format '50%' invalid or incompatible with argument" },
        { "%q", integer(1), "Format '%q' invalid or incompatible with argument" },
        { "%*d", integer(1), "Format '%*d' invalid or incompatible with argument" },
        { "%2000d", integer(1), "Format '%2000d': width or precision above 1000" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        try {
            (void)FormatValues(QString::fromUtf8(c.format), { &c.value, 1 }, u'.', u',', 7);
            ADD_FAILURE() << "no error";
        } catch (const ExpressionError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.Position(), 7);
        }
    }
}

TEST(Format, UsesTheGivenSeparators)
{
    const QVariant value(1234567.5);
    // The separators apply to every numeric specifier. %.2e of 1234567.5 keeps two significant
    // digits and the three-digit exponent, giving 1,2E+006; %g needs no exponent here and gives
    // 1234567,5.
    EXPECT_EQ(FormatValues("%n|%.1f|%.2e|%g", { std::array { value, value, value, value } }, u',', u'.').toStdString(),
        "1.234.567,50|1234567,5|1,2E+006|1234567,5");
}

// A numeric display format that starts with % goes through Format; any other format goes through
// FormatFloat. Format is given ',' as the decimal separator and '.' for thousands. Text that reads
// as a number is formatted, while text such as n/a comes back unchanged.
TEST(DisplayFormat, PercentMeansFormatOtherwiseFormatFloat)
{
    struct Row {
        const char* format;
        QVariant value;
        const char* expected;
        const char* note;
    };
    const Row rows[] = {
        { "%2.2n", 1.5, "1,50", "" },
        { "%2.2n", 1234.5, "1.234,50", "the separators the report passes" },
        { "%2.2f", QString("2.5"), "2,50", "a number as text" },
        { "%d", 5, "5", "an int of any width is an integer" },
        { "%d", QVariant(qulonglong(9007199254740993ULL)), "9007199254740993", "no detour through a double" },
        { "%g", 0.5f, "0,5", "" },
        { "0.00", 1.5, "1,50", "FormatFloat pattern" },
        { "#,##0.00", 1234.5, "1.234,50", "" },
        { "%d", QString("n/a"), "n/a", "a word stays a word" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.format) + "  " + row.note);
        // A fresh TfrxFormat per row means no setting carries over from the previous row.
        TfrxFormat format;
        format.Kind = frx::fkNumeric;
        format.FormatStr = QString::fromUtf8(row.format);
        EXPECT_EQ(format.Format(row.value, u',', u'.').toStdString(), row.expected);
    }
    // Format would raise here; the text view reports it as the row's error.
    TfrxFormat whole;
    whole.Kind = frx::fkNumeric;
    whole.FormatStr = QStringLiteral("%d");
    // A fractional value under %d is not passed through as text; the ExpressionError from Format
    // reaches the caller.
    EXPECT_THROW((void)whole.Format(1.5, u'.', u','), ExpressionError);
}

struct DateCase {
    const char* format;
    const char* expected;
    const char* note;
};

// The expected texts are for 2024-03-05 14:07:09.045, a Tuesday. mm means month unless it follows
// an hour, where it means minutes as nn does. am/pm, AM/PM and a/p switch to a 12-hour clock and
// keep the letter case as written.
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
    // The fourth QTime argument is 45 milliseconds, which zzz prints as 045.
    const QDateTime value(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    for (const DateCase& c : kDates) {
        SCOPED_TRACE(std::string(c.format) + "  (" + c.note + ")");
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), value).toStdString(), c.expected);
    }
    // On the 12-hour clock, half past midnight shows the hour as 12, not 0.
    EXPECT_EQ(FormatDateTime("h am/pm", QDateTime(QDate(2024, 1, 1), QTime(0, 30))), "12 am");
    // An invalid QDateTime does not fail or give empty text; it prints as 1899-12-30.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", QDateTime()), "1899-12-30");
}

} // namespace
