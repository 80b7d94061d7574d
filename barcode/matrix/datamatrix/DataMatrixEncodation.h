#pragma once
// The ECC 200 encodations (ISO/IEC 16022): bytes to data codewords in
// ASCII, C40, Text, X12, EDIFACT or Base 256, and the automatic choice of the
// shortest.
#include <cstdint>
#include <span>

enum class DatamatrixEncoding : std::uint8_t {
    Auto = 0,
    Ascii = 1,
    C40 = 2,
    Txt = 3,
    Base256 = 4,
    X12 = 5,
    Edifact = 6,
};

namespace datamatrix {

// Enough for the largest symbol's 1558 data and 620 error correction codewords.
inline constexpr int kWorkingAreaSize = 2500;

// Codewords of ASCII encodation and of the switches between encodations.
inline constexpr std::uint8_t kPad = 129;
inline constexpr std::uint8_t kLatchC40 = 230;
inline constexpr std::uint8_t kLatchBase256 = 231;
inline constexpr std::uint8_t kFnc1 = 232;
inline constexpr std::uint8_t kUpperShift = 235;
inline constexpr std::uint8_t kLatchX12 = 238;
inline constexpr std::uint8_t kLatchText = 239;
inline constexpr std::uint8_t kLatchEdifact = 240;
inline constexpr std::uint8_t kUnlatch = 254;

inline constexpr int kEncodationFailed = -1;

// Encodes `bytes` into area[start, start + capacity) and returns the number
// of codewords written, or kEncodationFailed when they do not fit. `start`
// is the 1-based position of the first codeword less one (1 after an FNC1
// codeword); Base 256 randomises by position. An empty text writes nothing.
// Auto runs every encodation and keeps the shortest (ties to the earlier of
// ASCII, Text, C40, Base 256, X12, EDIFACT); `chosen` tells which.
[[nodiscard]] int encode(DatamatrixEncoding encoding, std::span<const std::uint8_t> bytes, std::span<std::uint8_t> area,
    int start, int capacity, DatamatrixEncoding* chosen = nullptr);

// The single encodations.
[[nodiscard]] int encodeAscii(std::span<const std::uint8_t> bytes, std::uint8_t* out, int capacity);
[[nodiscard]] int encodeC40(std::span<const std::uint8_t> bytes, std::uint8_t* out, int capacity);
[[nodiscard]] int encodeText(std::span<const std::uint8_t> bytes, std::uint8_t* out, int capacity);
[[nodiscard]] int encodeX12(std::span<const std::uint8_t> bytes, std::uint8_t* out, int capacity);
[[nodiscard]] int encodeEdifact(std::span<const std::uint8_t> bytes, std::uint8_t* out, int capacity);
// `position` is the 1-based position of the latch among the data codewords.
[[nodiscard]] int encodeBase256(std::span<const std::uint8_t> bytes, std::uint8_t* out, int capacity, int position);

// The 253-state pad codeword at 1-based position P (after the first pad).
[[nodiscard]] constexpr std::uint8_t randomisedPad(int position)
{
    const int v = kPad + (149 * position) % 253 + 1;
    return static_cast<std::uint8_t>(v > 254 ? v - 254 : v);
}

// Fills area[used, capacity) with pad codewords: 129 first, then randomised.
void pad(std::span<std::uint8_t> area, int used, int capacity);

} // namespace datamatrix
