// The placement of codeword bits and the finder patterns and clock tracks.
#include "barcode/matrix/datamatrix/DataMatrixPlacement.h"
#include "barcode/matrix/frxBarcode2DBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using datamatrix::kSymbolSizes;

namespace {

// "rows x columns" label for the trace of each symbol size.
std::string label(const datamatrix::SymbolAttributes& s)
{
    return std::to_string(s.rows) + "x" + std::to_string(s.columns);
}

TEST(DataMatrixPlacement, EveryBitOfEveryCodewordExactlyOnce)
{
    // Reused across sizes; buildMappingMatrix fills it for each new shape.
    std::vector<std::int32_t> place;
    for (const auto& s : kSymbolSizes) {
        SCOPED_TRACE(label(s));
        const int nrow = s.mappingRows();
        const int ncol = s.mappingColumns();
        datamatrix::buildMappingMatrix(place, nrow, ncol);
        const int total = s.totalCodewords();
        // Index 0 is unused: entry e names codeword e / 8 (counted from 1) and its bit e % 8.
        std::vector<int> bits(static_cast<std::size_t>(total + 1), 0);
        int fixedDark = 0;
        int fixedLight = 0;
        for (int i = 0; i < nrow * ncol; ++i) {
            const std::int32_t e = place[i];
            if (e == datamatrix::kFixedDark) {
                ++fixedDark;
            } else if (e == datamatrix::kFixedLight) {
                ++fixedLight;
            } else {
                ASSERT_GE(e / 8, 1);
                ASSERT_LE(e / 8, total);
                // Bits are OR-ed in, so every bit of every codeword must show up for 0xFF.
                bits[e / 8] |= 1 << (e % 8);
                continue;
            }
            // Only the bottom-right 2 x 2 corner is left to fixed modules.
            EXPECT_GE(i / ncol, nrow - 2);
            EXPECT_GE(i % ncol, ncol - 2);
        }
        for (int k = 1; k <= total; ++k)
            ASSERT_EQ(bits[k], 0xFF) << "codeword " << k;
        // When the mapping area leaves four modules after whole codewords, they sit in the
        // bottom-right 2 x 2: dark at the last cell and at (nrow − 2, ncol − 2), which is index
        // (nrow − 1)·ncol − 2.
        if ((nrow * ncol) % 8 == 4) {
            EXPECT_EQ(fixedDark, 2);
            EXPECT_EQ(fixedLight, 2);
            EXPECT_EQ(place[nrow * ncol - 1], datamatrix::kFixedDark);
            EXPECT_EQ(place[(nrow - 1) * ncol - 2], datamatrix::kFixedDark);
        } else {
            EXPECT_EQ(fixedDark + fixedLight, 0);
        }
    }
}

TEST(DataMatrixPlacement, FinderPatternsAndClockTracksOfEveryRegion)
{
    std::vector<std::int32_t> place;
    std::vector<std::uint8_t> image;
    for (const auto& s : kSymbolSizes) {
        SCOPED_TRACE(label(s));
        datamatrix::buildMappingMatrix(place, s.mappingRows(), s.mappingColumns());
        // All codewords 0xFF: every data module dark but the corner's light
        // fixed modules, so the light modules are exactly the clock gaps.
        const std::vector<std::uint8_t> codewords(static_cast<std::size_t>(s.totalCodewords()), 0xFF);
        datamatrix::drawSymbol(s, place, codewords, image);
        // Rows are packed MSB first into stride bytes each, so column c is bit 0x80 >> (c % 8) of
        // byte c / 8.
        const int stride = PackedRowStride(s.columns);
        ASSERT_EQ(image.size(), static_cast<std::size_t>(stride * s.rows));
        auto dark = [&](int r, int c) { return (image[r * stride + c / 8] & (0x80 >> (c % 8))) != 0; };
        int light = 0;
        for (int r = 0; r < s.rows; ++r) {
            for (int c = 0; c < s.columns; ++c) {
                // Position within the data region including its finder and clock borders.
                const int rr = r % s.regionRows;
                const int rc = c % s.regionColumns;
                bool expected = true;
                if (rr == 0)
                    expected = c % 2 == 0; // top clock track
                else if (rc == s.regionColumns - 1 && rr != s.regionRows - 1)
                    expected = r % 2 == 1; // right clock track
                if (!expected) {
                    EXPECT_FALSE(dark(r, c)) << r << "," << c;
                } else if (rr == 0 || rr == s.regionRows - 1 || rc == 0 || rc == s.regionColumns - 1) {
                    EXPECT_TRUE(dark(r, c)) << r << "," << c;
                }
                light += dark(r, c) ? 0 : 1;
            }
            // Bits past the last column stay 0.
            for (int c = s.columns; c < stride * 8; ++c)
                EXPECT_FALSE(dark(r, c));
        }
        // Each region row has columns / 2 light modules on its top tracks, and each region has
        // (regionRows − 2) / 2 on its right track. For 10 x 10 that is 5 + 4 = 9, and 8·8 mod 8 =
        // 0 adds no corner.
        const int clockGaps = (s.rows / s.regionRows) * (s.columns / 2) // top tracks
            + (s.columns / s.regionColumns) * (s.rows / s.regionRows) * ((s.regionRows - 2) / 2);
        const int cornerLight = (s.mappingRows() * s.mappingColumns()) % 8 == 4 ? 2 : 0;
        EXPECT_EQ(light, clockGaps + cornerLight);
    }
}

} // namespace
