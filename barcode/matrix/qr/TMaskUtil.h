#pragma once
// The eight data masks and the penalty score that chooses among them.
#include "barcode/matrix/qr/TByteMatrix.h"

#include <array>

// The data mask pattern conditions of ISO/IEC 18004 (x = column, y = row):
// true where mask `maskPattern` inverts the module; false for a pattern
// outside 0..7.
[[nodiscard]] constexpr bool DataMaskBit(int maskPattern, int column, int row)
{
    // Wide arithmetic: x * y and x + y must not overflow for any int coordinates.
    const long long x = column;
    const long long y = row;
    long long intermediate = 1;
    switch (maskPattern) {
    case 0:
        intermediate = (x + y) & 1;
        break;
    case 1:
        intermediate = y & 1;
        break;
    case 2:
        intermediate = x % 3;
        break;
    case 3:
        intermediate = (x + y) % 3;
        break;
    case 4:
        intermediate = ((x / 3) + (y / 2)) & 1;
        break;
    case 5:
        intermediate = ((x * y) & 1) + ((x * y) % 3);
        break;
    case 6:
        intermediate = (((x * y) & 1) + ((x * y) % 3)) & 1;
        break;
    case 7:
        intermediate = (((x * y) % 3) + ((x + y) & 1)) & 1;
        break;
    default:
        return false;
    }
    return intermediate == 0;
}

// Every mask repeats every 6 columns and 12 rows (it depends on x mod 2,
// x mod 3, y mod 2, y mod 3 and y div 2 mod 2): [mask][y mod 12][x mod 6].
inline constexpr auto kMaskPeriod = [] {
    std::array<std::array<std::array<bool, 6>, 12>, 8> t {};
    for (int m = 0; m < 8; ++m)
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 6; ++x)
                t[static_cast<std::size_t>(m)][static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]
                    = DataMaskBit(m, x, y);
    return t;
}();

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
