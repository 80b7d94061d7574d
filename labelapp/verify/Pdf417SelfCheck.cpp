/*
 * Checks a PDF417 symbol's codewords and, when given, its module image against the structure a
 * reader relies on, and returns the first broken rule as a sentence. checkPdf417 runs from the
 * cheapest test outward: grid and level, codeword count and range, the length descriptor, the
 * error correction recomputed by pdf417ErrorCorrection, and only then each row through checkRow.
 * checkRow measures alternating dark and light runs with runs and compares them with the frame
 * patterns through same.
 */
#include "labelapp/verify/Pdf417SelfCheck.h"

#include <algorithm>
#include <array>
#include <vector>

namespace labelapp {
namespace {

    // All error correction arithmetic is taken modulo this prime, and every codeword must be below
    // it.
    constexpr int kPrime = 929;
    // Bar and space widths of the row frame, dark first.
    constexpr std::array<int, 8> kStart = { 8, 1, 1, 1, 1, 1, 1, 3 };
    // The start runs add to 17 modules and the stop runs to 18, which is why checkRow looks for
    // the stop 18 modules before the right edge.
    constexpr std::array<int, 9> kStop = { 7, 1, 1, 3, 1, 1, 1, 2, 1 };

    // C++ % keeps the sign of a negative dividend, so the prime is added and the remainder taken
    // again: -3 becomes 926.
    int mod(long long v) { return static_cast<int>(((v % kPrime) + kPrime) % kPrime); }

    // The runs of one row from `column` on, `count` of them, dark first;
    // empty when the row does not start dark there or runs out.
    std::vector<int> runs(const Pdf417Symbol& s, int row, int column, int count, int end)
    {
        std::vector<int> widths;
        bool dark = true;
        int c = column;
        while (static_cast<int>(widths.size()) < count) {
            int w = 0;
            while (c < end && s.isDark(row, c) == dark) {
                ++w;
                ++c;
            }
            // A zero-width run means the module at c has the wrong tone or c has reached `end`;
            // either way `count` runs are not there. The last run is cut at `end`, so a
            // character's final space never spills into the next character.
            if (w == 0)
                return {};
            widths.push_back(w);
            dark = !dark;
        }
        return widths;
    }

    template <std::size_t N> bool same(const std::vector<int>& widths, const std::array<int, N>& expected)
    {
        return widths.size() == N && std::equal(widths.begin(), widths.end(), expected.begin());
    }

    std::string checkRow(const Pdf417Symbol& s, int row)
    {
        const std::string where = "row " + std::to_string(row + 1);
        if (!same(runs(s, row, 0, 8, 17), kStart))
            return where + " does not begin with the start pattern";
        const int stopAt = s.moduleColumns - 18;
        if (!same(runs(s, row, stopAt, 9, s.moduleColumns), kStop))
            return where + " does not end with the stop pattern";
        // Each symbol character: four bars and four spaces of 1 to 6 modules
        // over 17, of the cluster its row takes (0, 3, 6 from the top).
        const int cluster = 3 * (row % 3);
        // columns + 2 characters: the left row indicator, the data columns and the right row
        // indicator, the first starting at module 17, right after the start pattern.
        for (int k = 0; k < s.columns + 2; ++k) {
            const int start = 17 + 17 * k;
            const std::vector<int> w = runs(s, row, start, 8, start + 17);
            int sum = 0;
            bool widthsFit = w.size() == 8;
            for (int v : w) {
                sum += v;
                widthsFit = widthsFit && v >= 1 && v <= 6;
            }
            if (!widthsFit || sum != 17)
                return where + ", symbol character " + std::to_string(k + 1) + " is not four bars and four spaces";
            // The cluster is b1 - b2 + b3 - b4 modulo 9; with the widths adding to 17 the
            // difference is never below -9, so adding 9 keeps it non-negative. Row index 3 must
            // give 0, as row index 0 does.
            if ((w[0] - w[2] + w[4] - w[6] + 9) % 9 != cluster)
                return where + ", symbol character " + std::to_string(k + 1) + " is of another row's cluster";
        }
        return {};
    }

} // namespace

std::vector<int> pdf417ErrorCorrection(std::span<const int> data, int level)
{
    // 2 << level is 2^(level+1): 2 codewords at level 0, 512 at level 8.
    const int k = 2 << level;
    // g(x) = (x - 3)(x - 3^2)...(x - 3^k), highest power first.
    std::vector<int> g { 1 };
    int root = 1;
    for (int i = 1; i <= k; ++i) {
        root = mod(static_cast<long long>(root) * 3);
        std::vector<int> next(g.size() + 1, 0);
        for (std::size_t j = 0; j < g.size(); ++j) {
            next[j] = mod(next[j] + g[j]);
            // Multiplying g by (x - root): each coefficient adds into its own power and, times
            // -root, into the next lower one. For level 0 this gives x^2 + 917x + 27, that is x^2
            // - 12x + 27.
            next[j + 1] = mod(next[j + 1] - static_cast<long long>(root) * g[j]);
        }
        g = std::move(next);
    }
    // The remainder of data(x) * x^k divided by g(x); the codewords are its
    // negatives, so that the whole sequence is a multiple of g(x).
    std::vector<int> work(data.begin(), data.end());
    work.resize(data.size() + static_cast<std::size_t>(k), 0);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const int coefficient = work[i];
        if (coefficient == 0)
            continue;
        for (int j = 1; j <= k; ++j)
            work[i + j] = mod(work[i + j] - static_cast<long long>(coefficient) * g[j]);
    }
    std::vector<int> check(work.end() - k, work.end());
    for (int& c : check)
        c = mod(-static_cast<long long>(c));
    return check;
}

std::string checkPdf417(const Pdf417Symbol& s)
{
    if (s.rows < 3 || s.rows > 90)
        return std::to_string(s.rows) + " rows: a PDF417 symbol has 3 to 90";
    if (s.columns < 1 || s.columns > 30)
        return std::to_string(s.columns) + " data columns: a PDF417 symbol has 1 to 30";
    if (s.level < 0 || s.level > 8)
        return "error correction level " + std::to_string(s.level) + " is not one of 0 to 8";
    const long long cells = static_cast<long long>(s.rows) * s.columns;
    if (static_cast<long long>(s.codewords.size()) != cells)
        return std::to_string(s.codewords.size()) + " codewords do not fill " + std::to_string(s.rows) + " rows of "
            + std::to_string(s.columns);
    for (int c : s.codewords)
        if (c < 0 || c >= kPrime)
            return "codeword " + std::to_string(c) + " is outside 0 to 928";
    const int ecCount = 2 << s.level;
    const int dataCount = static_cast<int>(s.codewords.size()) - ecCount;
    // The descriptor counts itself, the data and the padding, everything but error correction: 6
    // codewords at level 0 leave 4, so the first codeword must be 4.
    if (dataCount < 1 || s.codewords[0] != dataCount)
        return "the length descriptor says " + std::to_string(s.codewords[0]) + " data codewords, the symbol holds "
            + std::to_string(dataCount);
    const std::vector<int> expected = pdf417ErrorCorrection(s.codewords.first(dataCount), s.level);
    for (int i = 0; i < ecCount; ++i)
        if (s.codewords[dataCount + i] != expected[i])
            return "error correction codeword " + std::to_string(i + 1) + " of " + std::to_string(ecCount) + " is "
                + std::to_string(s.codewords[dataCount + i]) + ", the data give " + std::to_string(expected[i]);
    if (!s.isDark)
        return {};
    // 17 modules each for the start pattern, both row indicators and every data column, plus 18
    // for the stop: 2 data columns make 17 * 2 + 69 = 103.
    if (s.moduleColumns != 17 * s.columns + 69)
        return std::to_string(s.moduleColumns) + " modules across do not make " + std::to_string(s.columns)
            + " data columns";
    for (int row = 0; row < s.rows; ++row)
        if (std::string problem = checkRow(s, row); !problem.empty())
            return problem;
    return {};
}

} // namespace labelapp
