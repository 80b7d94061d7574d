#pragma once
// Every conversion of a floating value to a whole number rounds to the nearest
// whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4), as the
// Windows program's Round did.
#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

// Rounded value as a floating number; keeps NaN and infinities. rint rounds
// in the current rounding mode, which this program never changes from its
// default, to nearest with ties to even.
[[nodiscard]] inline long double roundHalfEven(long double v) { return std::rint(v); }

// Rounded to a 64-bit integer; values beyond its range (and NaN, as 0) are
// clamped so a wild input can never be undefined behaviour.
[[nodiscard]] inline std::int64_t roundToInt64(long double v)
{
    if (std::isnan(v))
        return 0;
    const long double r = roundHalfEven(v);
    constexpr auto lo = std::numeric_limits<std::int64_t>::min();
    constexpr auto hi = std::numeric_limits<std::int64_t>::max();
    if (r <= static_cast<long double>(lo))
        return lo;
    if (r >= static_cast<long double>(hi))
        return hi;
    // r is already whole: llrint converts it exactly, without the switch of
    // the floating-point unit's rounding mode that a cast costs on x86.
    return std::llrint(r);
}

// Rounded to a 32-bit integer, clamped like roundToInt64.
[[nodiscard]] inline std::int32_t roundToInt(long double v)
{
    const std::int64_t r = roundToInt64(v);
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r < lo ? lo : (r > hi ? hi : r));
}

// a * b / c with the quotient rounded half to even, as the platform's MulDiv;
// c == 0 gives -1 as there.
[[nodiscard]] inline std::int32_t mulDiv(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (c == 0)
        return -1;
    return roundToInt(static_cast<long double>(static_cast<std::int64_t>(a) * b) / c);
}

} // namespace platform
