#pragma once
// Numbers as text: reading a decimal number of the item list file, and the
// shortest text that reads back to the same double.
#include <optional>
#include <string>
#include <string_view>

namespace labelapp {

// Reads: optional blanks, an optional sign, digits with an optional decimal
// part after `decimalSeparator` (at least one digit in all), an optional
// exponent (E or e, optional sign, digits), optional blanks. Blanks are
// spaces. No thousands separators. Null when the text is not such a number or
// its value lies beyond the range of a double; a value too small for a double
// becomes the nearest double (0 or a subnormal).
[[nodiscard]] std::optional<double> parseDecimalNumber(std::u16string_view text, char16_t decimalSeparator);

// The decimal separator numbers are read with, from the radix character of
// a numeric locale as the C library gives it (bytes in the locale's
// encoding): only a full stop or a comma is one; anything else, an Arabic
// or Persian U+066B among them, gives the full stop, since files made for
// such a locale still write one of the two.
[[nodiscard]] char16_t decimalSeparatorFor(std::string_view radixCharacter);
// decimalSeparatorFor the user's numeric locale (LC_ALL, LC_NUMERIC, LANG
// of the environment); the full stop when it names none the system has.
[[nodiscard]] char16_t localeDecimalSeparator();

// Shortest round-trip digits of a finite, non-zero double: the significant
// digits without leading or trailing zeros, and the decimal exponent e of
// d.ddd x 10^e.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};
[[nodiscard]] DecimalDigits shortestDigits(double value);

// The shortest text that reads back to the same double: positional for
// -4 <= e < 16, else d[.ddd]e+XX / d[.ddd]e-XX; no trailing ".0"; -0 as 0;
// "inf", "-inf", "nan" for the rest.
[[nodiscard]] std::string formatShortest(double value);

} // namespace labelapp
