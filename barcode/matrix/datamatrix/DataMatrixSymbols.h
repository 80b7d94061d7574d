#pragma once
// The ECC 200 symbol sizes: the option values that name them and their
// attributes (ISO/IEC 16022:2006, Table 7 "ECC 200 symbol attributes").
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

enum class DatamatrixSymbolSize : std::uint8_t {
    AutoSize = 0,
    Size10x10,
    Size12x12,
    Size8x18,
    Size14x14,
    Size8x32,
    Size16x16,
    Size12x26,
    Size18x18,
    Size20x20,
    Size12x36,
    Size22x22,
    Size16x36,
    Size24x24,
    Size26x26,
    Size16x48,
    Size32x32,
    Size36x36,
    Size40x40,
    Size44x44,
    Size48x48,
    Size52x52,
    Size64x64,
    Size72x72,
    Size80x80,
    Size88x88,
    Size96x96,
    Size104x104,
    Size120x120,
    Size132x132,
    Size144x144,
};

namespace datamatrix {

// One symbol size. A region is one data region with its finder pattern and
// clock track around it.
struct SymbolAttributes {
    int rows;
    int columns;
    int regionRows;
    int regionColumns;
    int dataCodewords;
    int dataPerBlock;
    int ecPerBlock;

    // Interleaved blocks; the two last blocks of 144 x 144 carry one data
    // codeword less, which this rounding absorbs.
    [[nodiscard]] constexpr int blocks() const { return (dataCodewords + 2) / dataPerBlock; }
    [[nodiscard]] constexpr int ecCodewords() const { return blocks() * ecPerBlock; }
    [[nodiscard]] constexpr int totalCodewords() const { return dataCodewords + ecCodewords(); }
    // The mapping matrix: the symbol without finder patterns and clock tracks.
    [[nodiscard]] constexpr int mappingRows() const { return rows - 2 * (rows / regionRows); }
    [[nodiscard]] constexpr int mappingColumns() const { return columns - 2 * (columns / regionColumns); }
};

// ISO/IEC 16022:2006 Table 7, in the order of data capacity (the order of the
// automatic size choice and of DatamatrixSymbolSize, whose value is index + 1).
inline constexpr std::array<SymbolAttributes, 30> kSymbolSizes { {
    { 10, 10, 10, 10, 3, 3, 5 },
    { 12, 12, 12, 12, 5, 5, 7 },
    { 8, 18, 8, 18, 5, 5, 7 },
    { 14, 14, 14, 14, 8, 8, 10 },
    { 8, 32, 8, 16, 10, 10, 11 },
    { 16, 16, 16, 16, 12, 12, 12 },
    { 12, 26, 12, 26, 16, 16, 14 },
    { 18, 18, 18, 18, 18, 18, 14 },
    { 20, 20, 20, 20, 22, 22, 18 },
    { 12, 36, 12, 18, 22, 22, 18 },
    { 22, 22, 22, 22, 30, 30, 20 },
    { 16, 36, 16, 18, 32, 32, 24 },
    { 24, 24, 24, 24, 36, 36, 24 },
    { 26, 26, 26, 26, 44, 44, 28 },
    { 16, 48, 16, 24, 49, 49, 28 },
    { 32, 32, 16, 16, 62, 62, 36 },
    { 36, 36, 18, 18, 86, 86, 42 },
    { 40, 40, 20, 20, 114, 114, 48 },
    { 44, 44, 22, 22, 144, 144, 56 },
    { 48, 48, 24, 24, 174, 174, 68 },
    { 52, 52, 26, 26, 204, 102, 42 },
    { 64, 64, 16, 16, 280, 140, 56 },
    { 72, 72, 18, 18, 368, 92, 36 },
    { 80, 80, 20, 20, 456, 114, 48 },
    { 88, 88, 22, 22, 576, 144, 56 },
    { 96, 96, 24, 24, 696, 174, 68 },
    { 104, 104, 26, 26, 816, 136, 56 },
    { 120, 120, 20, 20, 1050, 175, 68 },
    { 132, 132, 22, 22, 1304, 163, 62 },
    { 144, 144, 24, 24, 1558, 156, 62 },
} };

inline constexpr int kMaxDataCodewords = kSymbolSizes.back().dataCodewords;
inline constexpr int kMaxTotalCodewords = kSymbolSizes.back().totalCodewords();

// Option names as templates and the command line spell them, by value.
inline constexpr std::array<std::string_view, 31> kSymbolSizeNames { "AutoSize", "Size10x10", "Size12x12", "Size8x18",
    "Size14x14", "Size8x32", "Size16x16", "Size12x26", "Size18x18", "Size20x20", "Size12x36", "Size22x22", "Size16x36",
    "Size24x24", "Size26x26", "Size16x48", "Size32x32", "Size36x36", "Size40x40", "Size44x44", "Size48x48", "Size52x52",
    "Size64x64", "Size72x72", "Size80x80", "Size88x88", "Size96x96", "Size104x104", "Size120x120", "Size132x132",
    "Size144x144" };

// Attributes of a fixed size; nullopt for AutoSize or a value out of range.
[[nodiscard]] constexpr std::optional<SymbolAttributes> attributesOf(DatamatrixSymbolSize size)
{
    const auto index = static_cast<std::size_t>(size);
    if (index == 0 || index > kSymbolSizes.size())
        return std::nullopt;
    return kSymbolSizes[index - 1];
}

} // namespace datamatrix
