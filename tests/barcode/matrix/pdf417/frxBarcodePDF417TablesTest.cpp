// The constant tables against the standard's published values: the symbol
// character clusters and the Reed-Solomon generator coefficients.
#include "barcode/matrix/pdf417/frxBarcodePDF417_internal.h"
#include "barcode/matrix/pdf417/frxBarcodePDF417_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Bar and space widths of a 17-module pattern, leftmost first.
std::vector<int> Widths(std::uint32_t pattern, int modules)
{
    // Run lengths of the modules bits, taken from the most significant bit down. Starting previous
    // at -1 makes the first bit open a run, and the runs alternate between bar and space.
    std::vector<int> w;
    int previous = -1;
    for (int k = modules - 1; k >= 0; --k) {
        const int bit = static_cast<int>((pattern >> k) & 1);
        if (bit != previous)
            w.push_back(0);
        ++w.back();
        previous = bit;
    }
    return w;
}

TEST(PDF417Tables, CheckValuesOfTheStandard)
{
    // ISO/IEC 15438 symbol character table: codeword 0 in each cluster, codeword 1 in cluster 0.
    EXPECT_EQ(pdf417::kSymbolCharacters[0][0], 0x1D5C0u);
    EXPECT_EQ(pdf417::kSymbolCharacters[1][0], 0x1F560u);
    EXPECT_EQ(pdf417::kSymbolCharacters[2][0], 0x1ABE0u);
    EXPECT_EQ(pdf417::kSymbolCharacters[0][1], 0x1EAF0u);
    // Each width list sums to 17; for example, 3+1+1+1+1+1+3+6 = 17.
    EXPECT_EQ(Widths(pdf417::kSymbolCharacters[0][0], 17), (std::vector<int> { 3, 1, 1, 1, 1, 1, 3, 6 }));
    EXPECT_EQ(Widths(pdf417::kSymbolCharacters[1][0], 17), (std::vector<int> { 5, 1, 1, 1, 1, 1, 2, 5 }));
    EXPECT_EQ(Widths(pdf417::kSymbolCharacters[2][0], 17), (std::vector<int> { 2, 1, 1, 1, 1, 1, 5, 5 }));
    // Start and stop patterns.
    EXPECT_EQ(Widths(pdf417::kStartPattern, 17), (std::vector<int> { 8, 1, 1, 1, 1, 1, 1, 3 }));
    // The stop pattern has 18 modules in 9 runs, so unlike a symbol character it ends with a bar:
    // 7+1+1+3+1+1+1+2+1 = 18.
    EXPECT_EQ(Widths(pdf417::kStopPattern, 18), (std::vector<int> { 7, 1, 1, 3, 1, 1, 1, 2, 1 }));
}

TEST(PDF417Tables, EveryPatternIsASymbolCharacterOfItsCluster)
{
    // Table index c holds cluster number 3 * c: 0, 3 or 6.
    for (int c = 0; c < 3; ++c) {
        std::set<std::uint32_t> seen;
        for (int v = 0; v < 929; ++v) {
            SCOPED_TRACE("cluster " + std::to_string(3 * c) + ", value " + std::to_string(v));
            const std::uint32_t p = pdf417::kSymbolCharacters[c][v];
            // Every pattern fits in 17 bits.
            ASSERT_EQ(p >> 17, 0u);
            ASSERT_EQ((p >> 16) & 1, 1u) << "starts with a bar";
            ASSERT_EQ(p & 1, 0u) << "ends with a space";
            const auto w = Widths(p, 17);
            ASSERT_EQ(w.size(), 8u) << "4 bars and 4 spaces";
            for (const int x : w) {
                ASSERT_GE(x, 1);
                ASSERT_LE(x, 6);
            }
            // The same cluster formula the row reader uses in ClusterOf.
            EXPECT_EQ((w[0] - w[2] + w[4] - w[6] + 9) % 9, 3 * c);
            // Distinct patterns keep the reader's pattern-to-value map one to one.
            EXPECT_TRUE(seen.insert(p).second) << "patterns of a cluster are distinct";
        }
    }
}

TEST(PDF417Tables, GeneratorCoefficients)
{
    // ISO/IEC 15438 Reed-Solomon coefficient tables, levels 0 to 2.
    const auto level0 = pdf417::GeneratorCoefficients(0);
    EXPECT_EQ(std::vector<int>(level0.begin(), level0.end()), (std::vector<int> { 27, 917 }));
    const auto level1 = pdf417::GeneratorCoefficients(1);
    EXPECT_EQ(std::vector<int>(level1.begin(), level1.end()), (std::vector<int> { 522, 568, 723, 809 }));
    const auto level2 = pdf417::GeneratorCoefficients(2);
    EXPECT_EQ(
        std::vector<int>(level2.begin(), level2.end()), (std::vector<int> { 237, 308, 436, 284, 646, 653, 428, 379 }));

    // Every level: the roots 3^1..3^k of g(x) = x^k + a(k-1) x^(k-1) + ... + a0.
    for (int level = 0; level <= 8; ++level) {
        const auto a = pdf417::GeneratorCoefficients(level);
        // Level L has 2 << L coefficients: 2 at level 0 and 512 at level 8.
        const int k = 2 << level;
        ASSERT_EQ(static_cast<int>(a.size()), k);
        long long root = 1;
        for (int i = 1; i <= k; ++i) {
            // The root 3^i mod 929 is built up one multiplication at a time.
            root = root * 3 % 929;
            long long value = 1; // leading coefficient
            // Horner evaluation starting from the leading coefficient 1; a[j] is the coefficient
            // of x^j.
            for (int j = k - 1; j >= 0; --j)
                value = (value * root + a[j]) % 929;
            EXPECT_EQ(value, 0) << "level " << level << ", root 3^" << i;
        }
    }
}

TEST(PDF417Tables, LevelRules)
{
    struct Row {
        int free;
        int largest;
    };
    // LargestLevelFor gives the highest level whose 2 << level correction codewords fit in free.
    // For 3, 2 fits and 4 does not, giving 0; for 511, 256 fits and 512 does not, giving 7. A free
    // count of 1 still gives level 0.
    for (const Row r :
        { Row { 1, 0 }, Row { 3, 0 }, Row { 4, 1 }, Row { 8, 2 }, Row { 511, 7 }, Row { 512, 8 }, Row { 927, 8 } })
        EXPECT_EQ(pdf417::LargestLevelFor(r.free), r.largest) << "free " << r.free;
    using EC = PDF417ErrorCorrection;
    // Automatic levels rise when the data count passes 40, 160 and 320.
    EXPECT_EQ(pdf417::WorkingLevel(40, EC::AutoCorr), 2);
    EXPECT_EQ(pdf417::WorkingLevel(41, EC::AutoCorr), 3);
    EXPECT_EQ(pdf417::WorkingLevel(160, EC::AutoCorr), 3);
    EXPECT_EQ(pdf417::WorkingLevel(161, EC::AutoCorr), 4);
    EXPECT_EQ(pdf417::WorkingLevel(320, EC::AutoCorr), 4);
    EXPECT_EQ(pdf417::WorkingLevel(321, EC::AutoCorr), 5);
    EXPECT_EQ(pdf417::WorkingLevel(900, EC::AutoCorr), 3); // 28 free: 16 fit, 32 do not
    // 928 - 500 = 428 free: 512 does not fit but 256 does, so Level8 comes down to 7.
    EXPECT_EQ(pdf417::WorkingLevel(500, EC::Level8), 7);
    EXPECT_EQ(pdf417::WorkingLevel(10, EC::Level0), 0);
    EXPECT_EQ(pdf417::WorkingLevel(10, static_cast<EC>(-1)), 0); // below AutoCorr: the lowest level
    EXPECT_EQ(pdf417::WorkingLevel(10, static_cast<EC>(10)), 8); // above Level8: lowered to what fits
}

} // namespace
