#pragma once
// The eight data masks and the penalty score that chooses among them.
#include "barcode/matrix/qr/TByteMatrix.h"

class TMaskUtil {
public:
    // True where mask `maskPattern` inverts the module at column x, row y
    // (the data mask pattern conditions of ISO/IEC 18004); false for a
    // pattern outside 0..7.
    [[nodiscard]] bool GetDataMaskBit(int maskPattern, int x, int y) const;

    // Runs of five or more modules of one colour in a row or column:
    // 3 + (length - 5) each (ISO/IEC 18004, N1 = 3).
    [[nodiscard]] int ApplyMaskPenaltyRule1(const TByteMatrix& matrix) const;
    // 3 for every 2 x 2 square of one colour, overlapping squares counted.
    [[nodiscard]] int ApplyMaskPenaltyRule2(const TByteMatrix& matrix) const;
    // 40 for every 1:1:3:1:1 finder-like run in a row or column with four
    // light modules inside the symbol after or before it.
    [[nodiscard]] int ApplyMaskPenaltyRule3(const TByteMatrix& matrix) const;
    // 1 when fewer than 25 % or more than 75 % of the modules are dark, else 0.
    // Deliberately not the standard's 10 points per 5 % step: templates and
    // printed labels rely on the masks this choice gives.
    [[nodiscard]] int ApplyMaskPenaltyRule4(const TByteMatrix& matrix) const;
    [[nodiscard]] int CalculateMaskPenalty(const TByteMatrix& matrix) const;
};
