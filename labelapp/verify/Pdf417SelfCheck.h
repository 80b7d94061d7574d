#pragma once
// No PDF417 reader is at hand, so a PDF417 symbol is checked against the
// rules a reader relies on instead: a grid of 3 to 90 rows and 1 to 30 data
// columns filled exactly, a length descriptor that counts the data, every
// row framed by the start and stop patterns with symbol characters of its
// cluster between them, and error correction codewords that are what a
// Reed-Solomon code over GF(929) gives for the data. The arithmetic is done
// here afresh, not through the encoder's routine, so a fault there shows.
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace labelapp {

struct Pdf417Symbol {
    std::span<const int> codewords; // length descriptor, data, padding, error correction
    int columns = 0; // data columns
    int rows = 0;
    int level = 0; // error correction level, 2^(level+1) codewords
    // The module image, row by row (true: dark); empty: the rows are not checked.
    std::function<bool(int row, int column)> isDark;
    int moduleColumns = 0;
};

// Empty when the symbol keeps every rule; otherwise the first rule it breaks.
[[nodiscard]] std::string checkPdf417(const Pdf417Symbol& symbol);

// The 2^(level+1) error correction codewords of `data` (descriptor first),
// in the order they follow the data.
[[nodiscard]] std::vector<int> pdf417ErrorCorrection(std::span<const int> data, int level);

} // namespace labelapp
