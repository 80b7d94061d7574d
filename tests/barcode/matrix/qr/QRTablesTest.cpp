// The version tables (generated from the reference data) against the
// standard's structure and published check values.
#include "barcode/matrix/qr/TVersion.h"

#include <gtest/gtest.h>

namespace {

// Modules left for codewords and remainder bits in a symbol of version v:
// all modules less finder patterns with separators, timing patterns,
// format information, alignment patterns and version information.
int rawDataModules(int v)
{
    // Full square less the three finders with separators, both timing patterns and the format
    // modules with the dark module, as one polynomial in v; for v = 1 it gives 144 + 64 = 208
    // modules, that is 26 codewords.
    int result = (16 * v + 128) * v + 64;
    if (v >= 2) {
        // n centre coordinates per axis give n² − 3 alignment patterns of 25 modules, less 5
        // modules for each of the 2(n − 2) patterns that sit on a timing pattern; for v = 2, n = 2
        // and 40 · 2 − 55 = 25, which leaves 384 − 25 = 359.
        const int n = v / 7 + 2;
        result -= (25 * n - 10) * n - 55;
        // Two version information blocks of 6 × 3 modules each.
        if (v >= 7)
            result -= 36;
    }
    return result;
}

TEST(QRTables, TotalCodewordsFollowFromTheSymbolLayout)
{
    for (int v = 1; v <= 40; ++v) {
        const auto version = TVersion::GetVersionForNumber(v);
        ASSERT_TRUE(version);
        // Integer division drops the remainder bits, for example 7 of the 359 modules at version
        // 2.
        EXPECT_EQ(version->GetTotalCodewords(), rawDataModules(v) / 8) << "version " << v;
        for (const TQRErrorLevels lv : { ecL, ecM, ecQ, ecH }) {
            const TECBlocks& b = version->GetECBlocksForLevel(TErrorCorrectionLevel(lv));
            int total = 0;
            // Each group contributes Count blocks of its data codewords plus the shared EC count;
            // at every level the groups must fill the symbol exactly.
            for (const TECB& g : b.ECBlocks())
                total += g.Count * (g.DataCodewords + b.ECCodewordsPerBlock());
            EXPECT_EQ(total, version->GetTotalCodewords()) << "version " << v << " level " << int(lv);
        }
    }
    // Numbers outside 1 to 40 give an empty result.
    EXPECT_FALSE(TVersion::GetVersionForNumber(0));
    EXPECT_FALSE(TVersion::GetVersionForNumber(41));
}

// The encoder derives the block split from the totals alone (group 2 has
// T mod B blocks of one more data codeword); that must be the table's split.
TEST(QRTables, BlockGroupsMatchTheSplitTheEncoderDerives)
{
    for (int v = 1; v <= 40; ++v) {
        const auto version = TVersion::GetVersionForNumber(v);
        for (const TQRErrorLevels lv : { ecL, ecM, ecQ, ecH }) {
            const TErrorCorrectionLevel level(lv);
            const TECBlocks& b = version->GetECBlocksForLevel(level);
            const int t = version->GetTotalCodewords();
            const int d = version->GetNumDataBytes(level);
            const int blocks = b.GetNumBlocks();
            const auto groups = b.ECBlocks();
            const int group2 = groups.size() > 1 ? groups[1].Count : 0;
            SCOPED_TRACE("version " + std::to_string(v) + " level " + std::to_string(int(lv)));
            // With B blocks and T total codewords, group 2 holds T mod B blocks; for 5-Q, 134 mod
            // 4 = 2, 62 / 4 = 15 data codewords per group-1 block and 16 per group-2 block, and
            // 134 / 4 − 15 = 18 EC codewords per block.
            EXPECT_EQ(group2, t % blocks);
            EXPECT_EQ(groups[0].DataCodewords, d / blocks);
            if (groups.size() > 1) {
                EXPECT_EQ(groups[1].DataCodewords, d / blocks + 1);
            }
            EXPECT_EQ(b.ECCodewordsPerBlock(), t / blocks - d / blocks);
        }
    }
}

struct BlockRow {
    int version;
    TQRErrorLevels level;
    int ecPerBlock, count1, data1, count2, data2;
    const char* source;
};

TEST(QRTables, PublishedRows)
{
    const BlockRow rows[] = {
        { 1, ecL, 7, 1, 19, 0, 0, "ISO/IEC 18004 table 9, 1-L" },
        { 1, ecM, 10, 1, 16, 0, 0, "worked example 1-M" },
        { 5, ecQ, 18, 2, 15, 2, 16, "ISO/IEC 18004 table 9, 5-Q" },
        { 40, ecH, 30, 20, 15, 61, 16, "ISO/IEC 18004 table 9, 40-H" },
    };
    for (const BlockRow& r : rows) {
        const auto version = TVersion::GetVersionForNumber(r.version);
        const TECBlocks& b = version->GetECBlocksForLevel(TErrorCorrectionLevel(r.level));
        SCOPED_TRACE(r.source);
        EXPECT_EQ(b.ECCodewordsPerBlock(), r.ecPerBlock);
        ASSERT_GE(b.ECBlocks().size(), 1u);
        EXPECT_EQ(b.ECBlocks()[0].Count, r.count1);
        EXPECT_EQ(b.ECBlocks()[0].DataCodewords, r.data1);
        EXPECT_EQ(b.ECBlocks().size() > 1 ? b.ECBlocks()[1].Count : 0, r.count2);
        if (r.count2 > 0) {
            EXPECT_EQ(b.ECBlocks()[1].DataCodewords, r.data2);
        }
    }
    EXPECT_EQ(TVersion::GetVersionForNumber(40)->GetTotalCodewords(), 3706); // ISO/IEC 18004 table 1
    EXPECT_EQ(TVersion::GetVersionForNumber(1)->GetTotalCodewords(), 26);
}

TEST(QRTables, AlignmentCentresFollowTheirRule)
{
    EXPECT_TRUE(TVersion::GetVersionForNumber(1)->AlignmentPatternCenters().empty());
    for (int v = 2; v <= 40; ++v) {
        const auto c = TVersion::GetVersionForNumber(v)->AlignmentPatternCenters();
        SCOPED_TRACE("version " + std::to_string(v));
        // The test demands v / 7 + 2 centre coordinates per axis, so 2 at version 2 and 7 at
        // version 40, a first centre on column 6, and a last centre 7 modules in from the far edge
        // of a 4v + 17 wide symbol.
        ASSERT_EQ(static_cast<int>(c.size()), v / 7 + 2);
        EXPECT_EQ(c.front(), 6);
        EXPECT_EQ(c.back(), 4 * v + 10);
        // Starts at 2 because the gap from the first centre to the second may differ; every later
        // gap must equal the last one.
        for (std::size_t i = 2; i < c.size(); ++i)
            EXPECT_EQ(c[i] - c[i - 1], c[c.size() - 1] - c[c.size() - 2]); // even steps after the first
    }
}

TEST(QRTables, ChooseVersionTakesTheSmallestThatHoldsTheBits)
{
    const TErrorCorrectionLevel l(ecL);
    // Version 1-L holds 19 data codewords, so 152 bits fit and one more bit moves to version 2;
    // 2956 codewords at 40-L is the largest capacity, and beyond it no version is returned.
    EXPECT_EQ(TVersion::ChooseVersion(19 * 8, l)->VersionNumber(), 1);
    EXPECT_EQ(TVersion::ChooseVersion(19 * 8 + 1, l)->VersionNumber(), 2);
    EXPECT_EQ(TVersion::ChooseVersion(2956 * 8, l)->VersionNumber(), 40);
    EXPECT_FALSE(TVersion::ChooseVersion(2956 * 8 + 1, l));
}

} // namespace
