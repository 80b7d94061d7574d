/*
 * Converts between numbers and text without depending on the process locale. parseDecimalNumber
 * rewrites the user's text into the C form and hands it to strtod_l with a cached "C" locale.
 * localeDecimalSeparator briefly switches the numeric locale to the user's to read its decimal
 * point, then restores it. shortestDigits takes the shortest round-trip digits from std::to_chars,
 * and formatShortest lays them out in fixed or exponent notation.
 */
#include "labelapp/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <system_error>

namespace labelapp {

namespace {

    bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

    // strtod reads the decimal point of the process locale, which a Qt
    // program sets from the environment; the plain "C" rules are wanted.
    locale_t cLocale()
    {
        // Created on the first call and kept for the life of the process; every parse shares it.
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return locale;
    }

} // namespace

std::optional<double> parseDecimalNumber(std::u16string_view text, char16_t decimalSeparator)
{
    // Only an ASCII sign, digits, '.' and 'e' are copied in, so strtod_l never sees the user's
    // separator or the padding.
    std::string ascii; // the same number in the form strtod reads
    ascii.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Only the space character is skipped, at both ends; a tab or any other whitespace leaves i
    // short of n and the text is refused.
    while (i < n && text[i] == u' ')
        ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ascii += static_cast<char>(text[i++]);
    std::size_t digits = 0;
    for (; i < n && isDigit(text[i]); ++i, ++digits)
        ascii += static_cast<char>(text[i]);
    // Only the configured separator is accepted: with ',' set, "1.5" is refused at the i != n
    // check. Digits before and after the separator are counted together, so ",5" reads as 0.5 and
    // "5," as 5.
    if (i < n && text[i] == decimalSeparator) {
        ascii += '.';
        for (++i; i < n && isDigit(text[i]); ++i, ++digits)
            ascii += static_cast<char>(text[i]);
    }
    // Empty text, or a sign or separator with no digits such as "-" or ".", gives no number.
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ascii += 'e';
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ascii += static_cast<char>(text[i++]);
        std::size_t exponentDigits = 0;
        for (; i < n && isDigit(text[i]); ++i, ++exponentDigits)
            ascii += static_cast<char>(text[i]);
        // "1e" and "1e+" are refused rather than read as 1.
        if (exponentDigits == 0)
            return std::nullopt;
    }
    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return std::nullopt;
    const double value = strtod_l(ascii.c_str(), nullptr, cLocale());
    // Overflow such as "1e400" gives no number, while a value that underflows toward zero is
    // returned as strtod_l gives it.
    if (std::isinf(value))
        return std::nullopt; // beyond the range of a double
    return value;
}

// Any decimal point other than a single comma maps to '.'.
char16_t decimalSeparatorFor(std::string_view radixCharacter) { return radixCharacter == "," ? u',' : u'.'; }

char16_t localeDecimalSeparator()
{
    // Read at start-up, before any thread; the process's numeric locale is
    // put back at once, as the program's own number texts keep to "C".
    const char* current = setlocale(LC_NUMERIC, nullptr);
    // The name returned by setlocale may be overwritten by the next setlocale call, so it is
    // copied first.
    const std::string saved = current ? current : "C";
    char16_t separator = u'.';
    // "" selects the locale from the environment; if that fails, the separator stays '.'.
    if (setlocale(LC_NUMERIC, ""))
        separator = decimalSeparatorFor(localeconv()->decimal_point);
    setlocale(LC_NUMERIC, saved.c_str());
    return separator;
}

DecimalDigits shortestDigits(double value)
{
    char buffer[64];
    // Scientific format without a precision gives the shortest digits that read back as the same
    // double, for example 1234.5 gives "1.2345e+03".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    DecimalDigits d;
    if (ec != std::errc())
        return d;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    const std::size_t e = text.find('e');
    for (; i < e; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    // Skips the 'e' and any '+', which from_chars does not accept; "e+03" gives 3 and "e-05" gives
    // -5.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), d.exponent);
    // Trailing zeros are dropped, but at least one digit is kept.
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

std::string formatShortest(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    if (value == 0)
        return "0";
    const DecimalDigits d = shortestDigits(value);
    std::string out = d.negative ? "-" : "";
    const int e = d.exponent;
    const int count = static_cast<int>(d.digits.size());
    // Fixed notation covers exponents -4 to 15: 0.00012 gives "0.00012" and 1e15 gives
    // "1000000000000000", while 1e16 gives "1e+16" and 0.00001 gives "1e-05".
    if (e >= -4 && e < 16) {
        if (e < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-e - 1), '0');
            out += d.digits;
        } else if (count <= e + 1) {
            out += d.digits;
            out.append(static_cast<std::size_t>(e + 1 - count), '0');
        } else {
            // Digits "12345" with exponent 2 give "123.45".
            out.append(d.digits, 0, static_cast<std::size_t>(e + 1));
            out += '.';
            out.append(d.digits, static_cast<std::size_t>(e + 1));
        }
        return out;
    }
    out += d.digits[0];
    if (count > 1) {
        out += '.';
        out.append(d.digits, 1);
    }
    out += e < 0 ? "e-" : "e+";
    const int magnitude = e < 0 ? -e : e;
    // The exponent always has at least two digits, so 1e-5 ends in "e-05".
    if (magnitude < 10)
        out += '0';
    out += std::to_string(magnitude);
    return out;
}

} // namespace labelapp
