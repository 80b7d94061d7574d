/*
 * Tests the number text helpers. formatShortest writes the shortest decimal that reads back as the
 * same double, positional for decimal exponents -4 to 15 and in exponent form with at least two
 * exponent digits otherwise. roundDecimalHalfEven rounds the decimal number as written to a given
 * count of places, ties to even. decimalSeparatorFor maps a C-library radix string to '.' or ','.
 * localeDecimalSeparator is checked against real locales compiled with localedef into a private
 * folder.
 */
#include "labelapp/core/NumberText.h"
#include "labelapp/core/DecimalRounding.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

using labelapp::formatShortest;
using labelapp::roundDecimalHalfEven;

TEST(NumberTextTest, ShortestForm)
{
    struct Case {
        double value;
        const char* text;
        const char* note;
    };
    // The switch to exponent form is visible at the edges: 1234567890123456 (exponent 15) stays
    // positional while 1e16 does not, and 0.0001 stays positional while 0.00001 becomes 1e-05.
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
    // Rounding uses the decimal digits as written, not the stored binary value. 1.23455 has a tie
    // at the fifth decimal and the kept digit 5 is odd, so it rounds up to 1.2346. 1.23445 keeps
    // its even 4 and gives 1.2344. 0.00005 rounds to 0 although it is stored a little above the
    // half.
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
    // A negative value that rounds to zero comes back as +0, not -0.
    EXPECT_FALSE(std::signbit(roundDecimalHalfEven(-0.00001, 4))) << "a zero result is +0";
    EXPECT_TRUE(std::isnan(roundDecimalHalfEven(std::nan(""), 4)));
}

// The locale's radix character as the C library gives it, in the locale's
// own encoding: only a full stop or a comma separates decimals.
TEST(NumberTextTest, DecimalSeparatorOfARadixCharacter)
{
    // Only the exact one-byte strings "." and "," are recognised; every other radix, including an
    // empty one, gives '.'.
    const struct {
        std::string_view radix;
        char16_t separator;
    } cases[] = {
        { ".", u'.' },
        { ",", u',' },
        { "\xD9\xAB", u'.' }, // U+066B ARABIC DECIMAL SEPARATOR in UTF-8
        { "\xAB", u'.' }, // a byte of another encoding
        { "", u'.' },
        { ",,", u'.' },
        { "'", u'.' },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.radix));
        EXPECT_EQ(labelapp::decimalSeparatorFor(c.radix), c.separator);
    }
}

namespace {

// Sets an environment variable for a scope and puts the old value back.
class ScopedVariable {
public:
    // Saves the current value, if there is one, before overwriting it, so the destructor can
    // restore it or unset the variable.
    ScopedVariable(const char* name, const std::string& value)
        : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // Copying is deleted so that the restore happens exactly once.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; string literals are passed
    // here.
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

// Real locales, compiled from the system's locale sources into a folder of
// the test's own: German writes a comma; Pashto's U+066B gives a full stop.
TEST(NumberTextTest, TheUsersNumericLocaleGivesTheSeparator)
{
    // Without the system's locale sources there is nothing to compile, so the test is skipped.
    if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE")
        || !std::filesystem::exists("/usr/share/i18n/locales/ps_AF"))
        GTEST_SKIP() << "no locale sources here (package locales)";
    // The process id in the folder name keeps concurrent runs apart.
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("tagpress-locales-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The destructor removes the folder even when an ASSERT leaves the test early.
    struct Cleanup {
        std::filesystem::path path;
        ~Cleanup() { std::filesystem::remove_all(path); }
    } cleanup { folder };
    for (const char* locale : { "de_DE", "ps_AF" }) {
        const std::string command
            = std::string("localedef -i ") + locale + " -f UTF-8 '" + folder.string() + "/" + locale + ".UTF-8' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // LOCPATH points the C library at the compiled locales. LC_ALL is emptied because a non-empty
    // LC_ALL would override LC_NUMERIC.
    const ScopedVariable path("LOCPATH", folder.string());
    const ScopedVariable all("LC_ALL", "");
    const struct {
        const char* numeric;
        char16_t separator;
    } cases[] = {
        { "de_DE.UTF-8", u',' }, { "ps_AF.UTF-8", u'.' }, { "C", u'.' },
        { "xx_NONE.UTF-8", u'.' }, // not on this system
    };
    // A locale that is not present falls back the same way as "C" and gives '.'.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numeric);
        const ScopedVariable numeric("LC_NUMERIC", c.numeric);
        EXPECT_EQ(labelapp::localeDecimalSeparator(), c.separator);
    }
}
