#pragma once
// Where the codeword bits of an ECC 200 symbol go (the symbol character
// placement of ISO/IEC 16022), and the symbol's module image: finder patterns
// and clock tracks around every data region.
#include "barcode/matrix/datamatrix/DataMatrixSymbols.h"

#include <cstdint>
#include <span>
#include <vector>

namespace datamatrix {

// Entries of the mapping matrix: 0 a module not placed (after placement a
// fixed light module), 1 a fixed dark module, otherwise
// 8 x codeword number (from 1) + bit number (0 = most significant).
inline constexpr int kFixedLight = 0;
inline constexpr int kFixedDark = 1;

// Fills `place` (nrow x ncol entries, row-major) for the mapping matrix of
// nrow rows and ncol columns.
void buildMappingMatrix(std::vector<std::int32_t>& place, int nrow, int ncol);

// Draws the symbol into a packed module image (rows of PackedRowStride
// bytes, most significant bit first): finder patterns and clock tracks of
// every region, then the mapping matrix with `codewords` in the data areas.
void drawSymbol(const SymbolAttributes& symbol, std::span<const std::int32_t> place,
    std::span<const std::uint8_t> codewords, std::vector<std::uint8_t>& image);

} // namespace datamatrix
