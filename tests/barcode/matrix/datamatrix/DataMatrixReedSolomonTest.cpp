// Error correction: the field, the generators and the interleaved blocks.
#include "barcode/matrix/datamatrix/DataMatrixReedSolomon.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

using datamatrix::kField;
using datamatrix::kSymbolSizes;

namespace {

// Evaluates a polynomial given highest coefficient first at x (Horner).
std::uint8_t evaluate(const std::vector<std::uint8_t>& poly, std::uint8_t x)
{
    std::uint8_t y = 0;
    for (const std::uint8_t c : poly)
        y = static_cast<std::uint8_t>(kField.multiply(y, x) ^ c);
    return y;
}

TEST(DataMatrixReedSolomon, FieldOfPolynomial301)
{
    // x^8 = x^5 + x^3 + x^2 + 1, and 2 generates all 255 non-zero elements.
    EXPECT_EQ(kField.exp[8], 0x2D);
    std::set<int> seen;
    for (int i = 0; i < 255; ++i) {
        seen.insert(kField.exp[i]);
        EXPECT_EQ(kField.log[kField.exp[i]], i);
        EXPECT_EQ(kField.exp[i + 255], kField.exp[i]);
    }
    EXPECT_EQ(seen.size(), 255u);
    EXPECT_EQ(seen.count(0), 0u);
}

TEST(DataMatrixReedSolomon, GeneratorsHaveTheirRoots)
{
    for (const int k : datamatrix::kEcLengths) {
        SCOPED_TRACE(k);
        const auto* g = datamatrix::generatorFor(k);
        ASSERT_NE(g, nullptr);
        std::vector<std::uint8_t> poly { 1 };
        for (int j = k - 1; j >= 0; --j)
            poly.push_back(g->c[j]);
        for (int i = 1; i <= k; ++i)
            EXPECT_EQ(evaluate(poly, kField.exp[i]), 0) << "root 2^" << i;
        EXPECT_NE(evaluate(poly, kField.exp[k + 1]), 0);
    }
    // Every block length of the size table has its generator.
    for (const auto& s : kSymbolSizes)
        EXPECT_NE(datamatrix::generatorFor(s.ecPerBlock), nullptr);
    EXPECT_EQ(datamatrix::generatorFor(6), nullptr);
}

TEST(DataMatrixReedSolomon, WorkedExample)
{
    // 123456 in a 10 x 10 symbol, the worked example of ISO/IEC 16022.
    std::vector<std::uint8_t> cw { 142, 164, 186, 0, 0, 0, 0, 0 };
    datamatrix::appendErrorCorrection(kSymbolSizes[0], cw);
    EXPECT_EQ(cw, (std::vector<std::uint8_t> { 142, 164, 186, 114, 25, 5, 88, 102 }));
}

// Each block, taken out of the interleaved sequence, is a codeword of its
// generator: data codeword i belongs to block i mod B, error correction
// codeword j of block b sits at data + b + j x B.
TEST(DataMatrixReedSolomon, InterleavedBlocksOfEveryMultiBlockSize)
{
    std::mt19937 random(16022);
    for (const auto& s : kSymbolSizes) {
        const int blocks = s.blocks();
        if (blocks == 1 && s.rows < 48)
            continue;
        SCOPED_TRACE(std::to_string(s.rows) + "x" + std::to_string(s.columns));
        std::vector<std::uint8_t> cw(static_cast<std::size_t>(s.totalCodewords()));
        for (int i = 0; i < s.dataCodewords; ++i)
            cw[i] = static_cast<std::uint8_t>(random());
        datamatrix::appendErrorCorrection(s, cw);
        int dataSeen = 0;
        for (int b = 0; b < blocks; ++b) {
            std::vector<std::uint8_t> block;
            for (int i = b; i < s.dataCodewords; i += blocks)
                block.push_back(cw[i]);
            dataSeen += static_cast<int>(block.size());
            // 144 x 144: blocks 8 and 9 carry 155 data codewords, the others 156.
            if (s.rows == 144)
                EXPECT_EQ(block.size(), b < 8 ? 156u : 155u) << "block " << b;
            else
                EXPECT_EQ(static_cast<int>(block.size()), s.dataPerBlock) << "block " << b;
            for (int j = 0; j < s.ecPerBlock; ++j)
                block.push_back(cw[s.dataCodewords + b + j * blocks]);
            for (int i = 1; i <= s.ecPerBlock; ++i)
                ASSERT_EQ(evaluate(block, kField.exp[i]), 0) << "block " << b << ", syndrome " << i;
        }
        EXPECT_EQ(dataSeen, s.dataCodewords);
    }
}

} // namespace
