#pragma once
// Rounding a price to a number of decimal places, halves to the even
// neighbour, as the decimal number the user wrote rather than as the binary
// double that stands for it.
//
// A double rarely holds a decimal half exactly: 0.00005 is stored a little
// above it and 2.00005 a little below, so rounding the binary value would
// round these "halves" up or down by accident of representation. Instead the
// double's shortest round-trip decimal form (the text it was read from, for
// every number of the item list file) is rounded digit by digit, and the
// result converted back to the nearest double: 1.23456 -> 1.2346,
// 0.00005 -> 0, 0.00015 -> 0.0002, 2.00005 -> 2.
namespace labelapp {

// NaN and infinities come back unchanged; a result of zero is +0.
[[nodiscard]] double roundDecimalHalfEven(double value, int decimals);

} // namespace labelapp
