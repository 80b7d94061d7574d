// The symbol size table against itself and against figures of ISO/IEC 16022.
#include "barcode/matrix/datamatrix/DataMatrixSymbols.h"

#include <gtest/gtest.h>
#include <string>

using datamatrix::kSymbolSizeNames;
using datamatrix::kSymbolSizes;
using datamatrix::SymbolAttributes;

namespace {

// Builds the "rows x columns" label, e.g. 10 and 10 give "10x10"; it serves as the trace text and,
// with "Size" in front, as the expected enum name.
std::string label(const SymbolAttributes& s) { return std::to_string(s.rows) + "x" + std::to_string(s.columns); }

TEST(DataMatrixSymbols, EverySizeFillsItsMappingMatrix)
{
    for (const SymbolAttributes& s : kSymbolSizes) {
        SCOPED_TRACE(label(s));
        // Regions tile the symbol exactly, and a region has room for its
        // finder pattern and clock track and some data.
        EXPECT_EQ(s.rows % s.regionRows, 0);
        EXPECT_EQ(s.columns % s.regionColumns, 0);
        EXPECT_EQ(s.rows % 2, 0);
        EXPECT_EQ(s.columns % 2, 0);
        // Placement puts 8 modules per codeword; only a 2 x 2 corner of 4
        // fixed modules may be left over.
        const int modules = s.mappingRows() * s.mappingColumns();
        // Integer division drops the left-over corner, so a mapping area of 100 modules would give
        // 100 / 8 = 12 codewords with 4 modules to spare, which the next check allows.
        EXPECT_EQ(modules / 8, s.totalCodewords());
        EXPECT_TRUE(modules % 8 == 0 || modules % 8 == 4) << modules;
        // Data spread over the blocks: the first ones carry dataPerBlock, the
        // rest at most one less.
        const int blocks = s.blocks();
        // With B blocks of at most d data codewords, the data must lie between B(d - 1) and Bd;
        // for 144 x 144, 10 blocks of 156 give the range 1550 to 1560, which holds 1558.
        EXPECT_GE(s.dataCodewords, blocks * (s.dataPerBlock - 1));
        EXPECT_LE(s.dataCodewords, blocks * s.dataPerBlock);
        EXPECT_LE(s.ecPerBlock, 68);
        // A Reed-Solomon code over GF(256) is at most 255 symbols long, so data plus error
        // correction of one block must fit in 255.
        EXPECT_LE(s.dataPerBlock + s.ecPerBlock, 255); // a Reed-Solomon block over GF(256)
    }
}

// Equal capacities are allowed, so sizes of the same capacity keep their table order; the
// automatic size of the encoder tests takes the first size that fits, e.g. 12 x 12 before 8 x 18.
TEST(DataMatrixSymbols, TableOrderIsCapacityOrder)
{
    for (std::size_t i = 1; i < kSymbolSizes.size(); ++i)
        EXPECT_LE(kSymbolSizes[i - 1].dataCodewords, kSymbolSizes[i].dataCodewords) << label(kSymbolSizes[i]);
}

TEST(DataMatrixSymbols, KnownAttributes)
{
    // Regions are given as counts, checked by dividing the size by the region size; source is the
    // trace label naming where each figure comes from.
    struct Row {
        DatamatrixSymbolSize size;
        int rows, columns, regionsDown, regionsAcross, data, blocks, ecPerBlock;
        const char* source;
    };
    const Row rows[] = {
        { DatamatrixSymbolSize::Size10x10, 10, 10, 1, 1, 3, 1, 5, "smallest square; worked example 123456" },
        { DatamatrixSymbolSize::Size12x12, 12, 12, 1, 1, 5, 1, 7, "ISO/IEC 16022 Table 7" },
        { DatamatrixSymbolSize::Size8x18, 8, 18, 1, 1, 5, 1, 7, "smallest rectangle" },
        { DatamatrixSymbolSize::Size8x32, 8, 32, 1, 2, 10, 1, 11, "rectangle of two regions" },
        { DatamatrixSymbolSize::Size16x48, 16, 48, 1, 2, 49, 1, 28, "largest rectangle" },
        { DatamatrixSymbolSize::Size32x32, 32, 32, 2, 2, 62, 1, 36, "first with 2 x 2 regions" },
        { DatamatrixSymbolSize::Size52x52, 52, 52, 2, 2, 204, 2, 42, "first with two blocks" },
        { DatamatrixSymbolSize::Size64x64, 64, 64, 4, 4, 280, 2, 56, "first with 4 x 4 regions" },
        { DatamatrixSymbolSize::Size120x120, 120, 120, 6, 6, 1050, 6, 68, "first with 6 x 6 regions" },
        { DatamatrixSymbolSize::Size144x144, 144, 144, 6, 6, 1558, 10, 62, "largest: 8 x 156 + 2 x 155 data" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.source);
        // attributesOf returns an optional that is empty only for AutoSize among the values
        // checked here.
        const auto a = datamatrix::attributesOf(r.size);
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->rows, r.rows);
        EXPECT_EQ(a->columns, r.columns);
        EXPECT_EQ(a->rows / a->regionRows, r.regionsDown);
        EXPECT_EQ(a->columns / a->regionColumns, r.regionsAcross);
        EXPECT_EQ(a->dataCodewords, r.data);
        EXPECT_EQ(a->blocks(), r.blocks);
        EXPECT_EQ(a->ecPerBlock, r.ecPerBlock);
        // The enum value indexes the name table directly, so the enum order and the name table
        // must match entry for entry.
        EXPECT_EQ(kSymbolSizeNames[static_cast<std::size_t>(r.size)],
            "Size" + std::to_string(r.rows) + "x" + std::to_string(r.columns));
    }
    EXPECT_EQ(datamatrix::kMaxDataCodewords, 1558);
    // 1558 data codewords plus 10 blocks of 62 error correction codewords give 1558 + 620 = 2178.
    EXPECT_EQ(kSymbolSizes.back().totalCodewords(), 2178);
    EXPECT_FALSE(datamatrix::attributesOf(DatamatrixSymbolSize::AutoSize).has_value());
}

TEST(DataMatrixSymbols, NamesFollowTheSizes)
{
    EXPECT_EQ(kSymbolSizeNames[0], "AutoSize");
    // Names are shifted by one against sizes because entry 0 is AutoSize; FixedSizes in the
    // encoder tests relies on the same offset when it casts an index to the enum.
    for (std::size_t i = 0; i < kSymbolSizes.size(); ++i)
        EXPECT_EQ(kSymbolSizeNames[i + 1], "Size" + label(kSymbolSizes[i]));
}

} // namespace
