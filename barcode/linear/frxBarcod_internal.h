#pragma once
// Pieces of the linear encoder shared between its source files and the tests.
#include <cstdint>
#include <string>
#include <string_view>

namespace frxbarcod_internal {

[[noreturn]] void Fail(const std::string& message);
// "<class name><tail>", the form of the messages that name the encoder.
[[nodiscard]] std::string WithClassName(std::string_view tail);

// Modulo-10 check digit (weights 3, 1, 3, ... from the rightmost digit);
// a non-digit fails with "'c' is not a valid integer value".
[[nodiscard]] int Modulo10CheckDigit(std::string_view digits);
// Add-on (5-digit supplement) check digit: weights 3, 9, 3, ... from the right.
[[nodiscard]] int SupplementCheckDigit(std::string_view digits);
// MSI modulo-10 check digit: every other digit doubled, starting with the
// rightmost, the digits of the products and the others added up.
[[nodiscard]] int MsiCheckDigit(std::string_view digits);
// UPC-E check digit: the UPC-A check digit of the zero-expanded number of
// number system `numberSystem` and the six digits.
[[nodiscard]] int UpcECheckDigit(std::string_view sixDigits, int numberSystem);
// The eleven digits of the UPC-A number a UPC-E stands for.
[[nodiscard]] std::string ExpandUpcE(std::string_view sixDigits, int numberSystem);

// Code 128 with reusable buffers (no allocation once they have grown).
void AutoSelectCode128Sets(std::string_view text, std::string& stripped, std::string& classes, std::string& out);
// Value of a plain token in code set 'A', 'B' or 'C'; -1 when it has none.
[[nodiscard]] int Code128Value(std::string_view token, char set);

} // namespace frxbarcod_internal
