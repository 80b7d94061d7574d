#include "labelapp/core/DecimalRounding.h"

#include "labelapp/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace labelapp {

namespace {

    // Adds one to a string of decimal digits.
    void increment(std::string& digits)
    {
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            if (*it != '9') {
                ++*it;
                return;
            }
            *it = '0';
        }
        digits.insert(digits.begin(), '1');
    }

    // True when the dropped digits (no trailing zeros) round the kept part
    // away from zero, halves to an even last kept digit.
    bool roundsUp(const std::string& dropped, char lastKept)
    {
        if (dropped.empty() || dropped[0] < '5')
            return false;
        if (dropped[0] > '5' || dropped.size() > 1)
            return true;
        return (lastKept - '0') % 2 == 1;
    }

} // namespace

double roundDecimalHalfEven(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    const DecimalDigits d = shortestDigits(value);
    // Digit k stands for 10^(exponent - k); those down to 10^-decimals stay.
    const long keep = static_cast<long>(d.exponent) + decimals + 1;
    if (keep >= static_cast<long>(d.digits.size()))
        return value;
    if (keep < 0)
        return 0.0; // below a tenth of the last place: far under the half
    std::string kept = d.digits.substr(0, static_cast<std::size_t>(keep));
    const std::string dropped = d.digits.substr(static_cast<std::size_t>(keep));
    if (roundsUp(dropped, kept.empty() ? '0' : kept.back()))
        increment(kept);
    if (kept.empty() || kept.find_first_not_of('0') == std::string::npos)
        return 0.0;
    const long scale = static_cast<long>(d.exponent) - keep + 1;
    const std::string text = kept + "e" + std::to_string(scale);
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return d.negative ? -result : result;
}

} // namespace labelapp
