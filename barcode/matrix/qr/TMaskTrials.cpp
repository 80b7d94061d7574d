/*
 * Scores QR mask candidates on bit-packed copies of the symbol, with each row and each column held
 * as a line of 64-bit words, so that shifts, ANDs and population counts cover a whole line at
 * once. The constructor lays out the patterns and data once, notes which cells hold data, and
 * packs the result as a base. Each Penalty call XORs the precomputed mask lines into the data
 * cells, rewrites the type information for that mask, and passes the lines to ScorePackedMatrix.
 * Rows and columns are two parallel packings, so vertical rules read columns the way horizontal
 * rules read rows.
 */
#include "barcode/matrix/qr/TMaskTrials.h"

#include "barcode/matrix/qr/TMaskUtil.h"
#include "barcode/matrix/qr/TMatrixUtil.h"
#include "platform/system/Rounding.h"

#include <bit>
#include <cmath>
#include <stdexcept>

namespace {

// A line of N 64-bit words, for the word count the symbol needs.
template <int N> struct Bits {
    // Module i sits in word i / 64 at bit i % 64.
    std::uint64_t w[N];
};

// Bit i of the result is bit i + k of a (0 <= k < 64).
template <int N> [[gnu::always_inline]] inline Bits<N> shr(const Bits<N>& a, int k)
{
    Bits<N> r;
    for (int j = 0; j < N; ++j) {
        r.w[j] = a.w[j] >> k;
        // A shift of 0 skips the carry, because shifting a word left by 64 is undefined; shl has
        // no such guard and needs k > 0.
        if (k != 0 && j + 1 < N)
            r.w[j] |= a.w[j + 1] << (64 - k);
    }
    return r;
}

// Bit i of the result is bit i - k of a (0 < k < 64).
template <int N> [[gnu::always_inline]] inline Bits<N> shl(const Bits<N>& a, int k)
{
    Bits<N> r;
    for (int j = 0; j < N; ++j) {
        r.w[j] = a.w[j] << k;
        if (j > 0)
            r.w[j] |= a.w[j - 1] >> (64 - k);
    }
    return r;
}

template <int N> [[gnu::always_inline]] inline Bits<N> operator&(const Bits<N>& a, const Bits<N>& b)
{
    Bits<N> r;
    for (int j = 0; j < N; ++j)
        r.w[j] = a.w[j] & b.w[j];
    return r;
}

template <int N> [[gnu::always_inline]] inline Bits<N> operator|(const Bits<N>& a, const Bits<N>& b)
{
    Bits<N> r;
    for (int j = 0; j < N; ++j)
        r.w[j] = a.w[j] | b.w[j];
    return r;
}

template <int N> [[gnu::always_inline]] inline Bits<N> andNot(const Bits<N>& a, const Bits<N>& b)
{
    Bits<N> r;
    for (int j = 0; j < N; ++j)
        r.w[j] = a.w[j] & ~b.w[j];
    return r;
}

// Population count: an instruction where the processor has one (the scorer
// is compiled twice, see ScorePackedMatrix).
[[gnu::always_inline]] inline int popcount64(std::uint64_t x) { return std::popcount(x); }

template <int N> [[gnu::always_inline]] inline int popcount(const Bits<N>& a)
{
    int n = 0;
    for (int j = 0; j < N; ++j)
        n += popcount64(a.w[j]);
    return n;
}

template <int N> Bits<N> load(const TPackedLine& line)
{
    Bits<N> r;
    for (int j = 0; j < N; ++j)
        r.w[j] = line.w[static_cast<std::size_t>(j)];
    return r;
}

// Runs of five or more of one colour: each run of k scores 3 + (k - 5),
// which is its number of five-module windows plus 2.
template <int N> [[gnu::always_inline]] inline int runPoints(const Bits<N>& colour)
{
    // Bit i of windows means modules i to i + 4 all have the colour. A run of 7 at modules 0-6
    // gives windows 0, 1 and 2 and one start (0), so 3 + 2 = 5, which is 3 + (7 - 5).
    const Bits<N> windows = colour & shr(colour, 1) & shr(colour, 2) & shr(colour, 3) & shr(colour, 4);
    const Bits<N> runStarts = andNot(windows, shl(windows, 1));
    return popcount(windows) + 2 * popcount(runStarts);
}

// Dark-light-dark-dark-dark-light-dark with four light modules inside the
// line after or before it.
template <int N> [[gnu::always_inline]] inline int finderPoints(const Bits<N>& dark, const Bits<N>& light)
{
    // Bit i marks the pattern starting at module i: dark i, light i + 1, dark i + 2 to i + 4,
    // light i + 5 and dark i + 6.
    const Bits<N> pattern
        = dark & shr(light, 1) & shr(dark, 2) & shr(dark, 3) & shr(dark, 4) & shr(light, 5) & shr(dark, 6);
    const Bits<N> light4 = light & shr(light, 1) & shr(light, 2) & shr(light, 3);
    // light4 bit j means modules j to j + 3 are light. Shifted right by 7 it asks for them at i +
    // 7 to i + 10, and shifted left by 4 at i - 4 to i - 1. A pattern with light on both sides
    // counts once.
    return popcount(pattern & (shr(light4, 7) | shl(light4, 4)));
}

template <int N>
[[gnu::always_inline]] inline TPackedPenalty score(
    const std::vector<TPackedLine>& rows, const std::vector<TPackedLine>& columns, int n)
{
    TPackedPenalty p;
    // Marks the n real modules, so that a line's light complement leaves out the padding bits
    // above n, which would otherwise score as light runs and squares.
    Bits<N> valid {};
    for (int i = 0; i < n; ++i)
        valid.w[i >> 6] |= std::uint64_t { 1 } << (i & 63);
    long long dark = 0;
    Bits<N> row = load<N>(rows[0]);
    Bits<N> rowLight = andNot(valid, row);
    // Row i and column i are scored in one pass. Row i + 1 is loaded ahead for the 2x2 check, and
    // dark modules are counted from rows only, which cover each module once.
    for (int i = 0; i < n; ++i) {
        const Bits<N> column = load<N>(columns[static_cast<std::size_t>(i)]);
        const Bits<N> columnLight = andNot(valid, column);
        p.rule1 += runPoints(row) + runPoints(rowLight) + runPoints(column) + runPoints(columnLight);
        p.rule3 += finderPoints(row, rowLight) + finderPoints(column, columnLight);
        dark += popcount(row);
        if (i + 1 < n) {
            const Bits<N> next = load<N>(rows[static_cast<std::size_t>(i) + 1]);
            const Bits<N> nextLight = andNot(valid, next);
            // Bit x means modules x and x + 1 are dark in both this row and the next; the blocks
            // overlap, so a 3x3 dark area counts 4.
            const Bits<N> darkSquares = row & shr(row, 1) & next & shr(next, 1);
            const Bits<N> lightSquares = rowLight & shr(rowLight, 1) & nextLight & shr(nextLight, 1);
            p.rule2 += popcount(darkSquares | lightSquares);
            row = next;
            rowLight = nextLight;
        }
    }
    p.rule2 *= 3;
    p.rule3 *= 40;
    // As TMaskUtil: the deviation of the dark share from 50 %, rounded.
    const double percent = 100.0 * (static_cast<double>(dark) / (static_cast<double>(n) * n));
    p.rule4 = platform::roundToInt(std::fabs(percent - 50.0) / 50.0);
    return p;
}

// The same as whole lines of 192 modules: [mask][y mod 12] for rows,
// [mask][x mod 6] for columns.
constexpr auto kRowMasks = [] {
    // The row line for mask m and residue y has bit x set from kMaskPeriod[m][y][x mod 6],
    // repeated across every word so that any width reads it directly.
    std::array<std::array<std::array<std::uint64_t, TPackedLine::kWords>, 12>, 8> t {};
    for (std::size_t m = 0; m < 8; ++m)
        for (std::size_t y = 0; y < 12; ++y)
            for (std::size_t x = 0; x < 64 * TPackedLine::kWords; ++x)
                if (kMaskPeriod[m][y][x % 6])
                    t[m][y][x / 64] |= std::uint64_t { 1 } << (x % 64);
    return t;
}();

constexpr auto kColumnMasks = [] {
    std::array<std::array<std::array<std::uint64_t, TPackedLine::kWords>, 6>, 8> t {};
    for (std::size_t m = 0; m < 8; ++m)
        for (std::size_t x = 0; x < 6; ++x)
            for (std::size_t y = 0; y < 64 * TPackedLine::kWords; ++y)
                if (kMaskPeriod[m][y % 12][x])
                    t[m][x][y / 64] |= std::uint64_t { 1 } << (y % 64);
    return t;
}();

} // namespace

using Line = TPackedLine;
constexpr int kWords = TPackedLine::kWords;

// Built for the baseline processor and for one with a population count
// instruction; the loader picks the one the machine runs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
[[gnu::target_clones("popcnt", "default")]]
#endif
TPackedPenalty
ScorePackedMatrix(const std::vector<TPackedLine>& rows, const std::vector<TPackedLine>& columns, int n)
{
    if (n <= 0 || rows.size() < static_cast<std::size_t>(n) || columns.size() < static_cast<std::size_t>(n))
        return {};
    // Uses the fewest words that hold n modules: one up to 64, two up to 128, otherwise three.
    if (n <= 64)
        return score<1>(rows, columns, n);
    if (n <= 128)
        return score<2>(rows, columns, n);
    return score<3>(rows, columns, n);
}

void PackMatrix(const TByteMatrix& matrix, std::vector<TPackedLine>& rows, std::vector<TPackedLine>& columns)
{
    const int n = matrix.Width();
    rows.assign(static_cast<std::size_t>(n), TPackedLine {});
    columns.assign(static_cast<std::size_t>(n), TPackedLine {});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (matrix.Raw(x, y) == 1) {
                rows[static_cast<std::size_t>(y)].Set(x, true);
                columns[static_cast<std::size_t>(x)].Set(y, true);
            }
}

TMaskTrials::TMaskTrials(
    const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel, const TVersion& version, TByteMatrix& work)
    : FSize(version.GetDimensionForVersion())
    , FLevel(ecLevel)
{
    // Penalty indexes lines and mask tables only up to 64 * kWords, so larger symbols, and a work
    // matrix of the wrong size, are rejected before any write.
    if (FSize > 64 * kWords || work.Width() != FSize || work.Height() != FSize)
        throw std::invalid_argument("matrix does not match the version");
    TMatrixUtil util;
    util.ClearMatrix(work);
    util.EmbedBasicPatterns(version, work);
    util.EmbedTypeInfo(ecLevel, 0, work); // replaced for each trial
    util.MaybeEmbedVersionInfo(version, work);
    FDataRows.assign(static_cast<std::size_t>(FSize), Line {});
    FDataColumns.assign(static_cast<std::size_t>(FSize), Line {});
    // This runs after the patterns and before the data: the cells still at kEmpty are exactly the
    // ones the data fills, and Penalty masks only those.
    for (int y = 0; y < FSize; ++y)
        for (int x = 0; x < FSize; ++x)
            if (work.Raw(x, y) == TByteMatrix::kEmpty) {
                FDataRows[static_cast<std::size_t>(y)].Set(x, true);
                FDataColumns[static_cast<std::size_t>(x)].Set(y, true);
            }
    util.EmbedDataBits(dataBits, -1, work);
    PackMatrix(work, FBaseRows, FBaseColumns);
}

int TMaskTrials::Penalty(int maskPattern)
{
    const auto& rowMask = kRowMasks[static_cast<std::size_t>(maskPattern & 7)];
    const auto& columnMask = kColumnMasks[static_cast<std::size_t>(maskPattern & 7)];
    const std::size_t words = static_cast<std::size_t>(FSize + 63) / 64;
    FRows.resize(static_cast<std::size_t>(FSize));
    FColumns.resize(static_cast<std::size_t>(FSize));
    for (int i = 0; i < FSize; ++i) {
        const auto k = static_cast<std::size_t>(i);
        for (std::size_t j = 0; j < words; ++j) {
            // AND with the data cells limits the mask to them; row k uses residue k mod 12 and
            // column k uses k mod 6, the periods of the tables.
            FRows[k].w[j] = FBaseRows[k].w[j] ^ (FDataRows[k].w[j] & rowMask[k % 12][j]);
            FColumns[k].w[j] = FBaseColumns[k].w[j] ^ (FDataColumns[k].w[j] & columnMask[k % 6][j]);
        }
    }
    // Type information depends on the mask, so the mask-0 placeholder from the constructor is
    // overwritten in both copies before scoring.
    const int typeInfo = TMatrixUtil::MakeTypeInfoBits(FLevel, maskPattern);
    auto setModule = [this](int x, int y, bool dark) {
        FRows[static_cast<std::size_t>(y)].Set(x, dark);
        FColumns[static_cast<std::size_t>(x)].Set(y, dark);
    };
    for (int i = 0; i < 15; ++i) {
        const bool bit = ((typeInfo >> i) & 1) != 0;
        setModule(TMatrixUtil::kTypeInfoCoordinates[i][0], TMatrixUtil::kTypeInfoCoordinates[i][1], bit);
        // The second copy runs leftward along row 8 for bits 0-7, then down column 8 for bits
        // 8-14; at width 21, bit 0 goes to (20, 8) and bit 14 to (8, 20).
        if (i < 8)
            setModule(FSize - 1 - i, 8, bit);
        else
            setModule(8, FSize - 15 + i, bit);
    }
    return ScorePackedMatrix(FRows, FColumns, FSize).Total();
}
