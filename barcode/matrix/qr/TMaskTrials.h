#pragma once
// The eight trial masks, scored fast: the symbol is built once without a
// mask, and each trial is that matrix with the data modules XORed with the
// mask and the format information of that mask, held as bit rows and bit
// columns so the penalty rules run a word at a time. The scores are exactly
// those of TMaskUtil on the matrix TMatrixUtil::BuildMatrix gives for the
// same mask.
#include "barcode/matrix/qr/TBitArray.h"
#include "barcode/matrix/qr/TByteMatrix.h"
#include "barcode/matrix/qr/TErrorCorrectionLevel.h"
#include "barcode/matrix/qr/TVersion.h"

#include <array>
#include <cstdint>
#include <vector>

// One row or column of up to 192 modules; bit i of the line is module i.
struct TPackedLine {
    static constexpr int kWords = 3;
    std::array<std::uint64_t, kWords> w {};

    [[nodiscard]] bool Get(int i) const { return (w[static_cast<std::size_t>(i) >> 6] >> (i & 63)) & 1u; }
    void Set(int i, bool dark)
    {
        const std::uint64_t bit = std::uint64_t { 1 } << (i & 63);
        auto& word = w[static_cast<std::size_t>(i) >> 6];
        word = dark ? (word | bit) : (word & ~bit);
    }
};

// Penalty points per rule of a matrix given as its rows and its columns
// (n x n modules, n <= 192).
struct TPackedPenalty {
    int rule1 = 0;
    int rule2 = 0;
    int rule3 = 0;
    int rule4 = 0;
    [[nodiscard]] int Total() const { return rule1 + rule2 + rule3 + rule4; }
};

[[nodiscard]] TPackedPenalty ScorePackedMatrix(
    const std::vector<TPackedLine>& rows, const std::vector<TPackedLine>& columns, int n);

// Rows and columns of a square byte matrix (cells 1 dark, anything else light).
void PackMatrix(const TByteMatrix& matrix, std::vector<TPackedLine>& rows, std::vector<TPackedLine>& columns);

class TMaskTrials {
public:
    // `work` is the version's dimension square; it ends holding the symbol
    // without a mask.
    TMaskTrials(
        const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel, const TVersion& version, TByteMatrix& work);

    // Penalty of the symbol under mask 0..7.
    [[nodiscard]] int Penalty(int maskPattern);

private:
    int FSize;
    TErrorCorrectionLevel FLevel;
    std::vector<TPackedLine> FBaseRows, FDataRows, FBaseColumns, FDataColumns;
    std::vector<TPackedLine> FRows, FColumns; // the trial being scored
};
