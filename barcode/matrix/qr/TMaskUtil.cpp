/*
 * Scores a module matrix for mask choice. Two helpers apply rules 1 and 3 to a single line, read
 * through an accessor. The rule functions run those helpers over every row and then every column.
 * CalculateMaskPenalty adds the four rule scores.
 */
#include "barcode/matrix/qr/TMaskUtil.h"

#include "platform/system/Rounding.h"

#include <cmath>

bool TMaskUtil::GetDataMaskBit(int maskPattern, int x, int y) const { return DataMaskBit(maskPattern, x, y); }

namespace {

// Rule 1 over one line of modules; `at(i)` reads module i of the line.
template <typename At> int runPenalty(int length, At at)
{
    int penalty = 0;
    int run = 0;
    int previous = -1;
    for (int i = 0; i < length; ++i) {
        const int v = at(i);
        if (v == previous) {
            ++run;
        } else {
            // A run is scored only when it ends: seven equal modules followed by a different one
            // add 3 + (7 - 5) = 5.
            if (run >= 5)
                penalty += 3 + (run - 5);
            run = 1;
            previous = v;
        }
    }
    // The run that reaches the line's end has no closing change, so it is scored here.
    if (run >= 5)
        penalty += 3 + (run - 5);
    return penalty;
}

// Rule 3 over one line of modules.
template <typename At> int finderPenalty(int length, At at)
{
    int penalty = 0;
    auto lightRange = [&](int from, int to) { // [from, to) inside the line and all light
        // A window that reaches past either edge counts as not light, so a pattern touching an
        // edge scores only through the light modules on its other side.
        if (from < 0 || to > length)
            return false;
        for (int i = from; i < to; ++i)
            if (at(i) != 0)
                return false;
        return true;
    };
    for (int i = 0; i + 7 <= length; ++i) {
        // Modules must read exactly 1 or 0; a pattern with light modules on both sides still adds
        // 40 only once.
        if (at(i) == 1 && at(i + 1) == 0 && at(i + 2) == 1 && at(i + 3) == 1 && at(i + 4) == 1 && at(i + 5) == 0
            && at(i + 6) == 1 && (lightRange(i + 7, i + 11) || lightRange(i - 4, i)))
            penalty += 40;
    }
    return penalty;
}

} // namespace

int TMaskUtil::ApplyMaskPenaltyRule1(const TByteMatrix& matrix) const
{
    const int w = matrix.Width();
    const int h = matrix.Height();
    int penalty = 0;
    for (int y = 0; y < h; ++y)
        penalty += runPenalty(w, [&](int x) { return matrix.Raw(x, y); });
    for (int x = 0; x < w; ++x)
        penalty += runPenalty(h, [&](int y) { return matrix.Raw(x, y); });
    return penalty;
}

int TMaskUtil::ApplyMaskPenaltyRule2(const TByteMatrix& matrix) const
{
    int penalty = 0;
    for (int y = 0; y + 1 < matrix.Height(); ++y)
        for (int x = 0; x + 1 < matrix.Width(); ++x) {
            const int v = matrix.Raw(x, y);
            // Each square is keyed by its top-left cell, so a 3 x 3 block of one colour holds four
            // overlapping squares and adds 12.
            if (v == matrix.Raw(x + 1, y) && v == matrix.Raw(x, y + 1) && v == matrix.Raw(x + 1, y + 1))
                penalty += 3;
        }
    return penalty;
}

int TMaskUtil::ApplyMaskPenaltyRule3(const TByteMatrix& matrix) const
{
    const int w = matrix.Width();
    const int h = matrix.Height();
    int penalty = 0;
    for (int y = 0; y < h; ++y)
        penalty += finderPenalty(w, [&](int x) { return matrix.Raw(x, y); });
    for (int x = 0; x < w; ++x)
        penalty += finderPenalty(h, [&](int y) { return matrix.Raw(x, y); });
    return penalty;
}

int TMaskUtil::ApplyMaskPenaltyRule4(const TByteMatrix& matrix) const
{
    const auto& cells = matrix.GetArray();
    // An empty matrix has no dark ratio, and 0 avoids dividing by zero.
    if (cells.empty())
        return 0;
    long long dark = 0;
    for (const std::uint8_t c : cells)
        dark += c == 1 ? 1 : 0;
    // Only cells equal to 1 count as dark. E.g. 20 % dark gives |20 - 50| / 50 = 0.6, rounded to
    // 1; 30 % gives 0.4, rounded to 0.
    const double percent = 100.0 * (static_cast<double>(dark) / static_cast<double>(cells.size()));
    return platform::roundToInt(std::fabs(percent - 50.0) / 50.0);
}

int TMaskUtil::CalculateMaskPenalty(const TByteMatrix& matrix) const
{
    return ApplyMaskPenaltyRule1(matrix) + ApplyMaskPenaltyRule2(matrix) + ApplyMaskPenaltyRule3(matrix)
        + ApplyMaskPenaltyRule4(matrix);
}
