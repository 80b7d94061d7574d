// Rendered symbols read back by the test-side row reader over a spread of
// texts, compaction modes, levels and grids.
#include "Pdf417RowReader.h"
#include "barcode/matrix/pdf417/frxBarcodePDF417.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using EC = PDF417ErrorCorrection;
using CM = PDF417CompactionMode;

// Repeats the sample cyclically up to length characters; the sizeof term minus 1 leaves out the
// terminating null. The sample mixes letters, a 16-digit run (long enough for its own numeric
// segment), punctuation, characters above 0x7F, CR LF and control codes.
std::u16string MixedText(int length)
{
    static const char16_t sample[]
        = u"Order 4711-A/12: 25 x Bolt M8, \u00e9t\u00e9; 1234567890123456 pcs @ $0.07 each!\r\n"
          u"lot#99 {ok} \u0001\u00ff";
    std::u16string s;
    for (int i = 0; i < length; ++i)
        s += sample[i % (sizeof sample / sizeof sample[0] - 1)];
    return s;
}

// Every byte value exactly once, from 255 down to 0, including the 0 character.
std::u16string AllBytes()
{
    std::u16string s;
    for (int b = 255; b >= 0; --b)
        s += static_cast<char16_t>(b);
    return s;
}

// Columns and rows of 0 leave the grid to the aspect ratio.
struct GridOption {
    const char* note;
    int columns;
    int rows;
    long double aspect;
};

TEST(PDF417Rows, EveryRenderedSymbolReadsBack)
{
    // Only the 1000-digit text and MixedText(1200) are long enough to overflow a compaction mode,
    // which the catch below relies on.
    const std::vector<std::u16string> texts { u"12345678", u"Hello, World!", u"x", MixedText(300), AllBytes(),
        std::u16string(1000, u'9'), MixedText(1200) };
    const CM modes[] { CM::AutoCompaction, CM::TextComp, CM::Numeric, CM::Binary };
    const EC levels[] { EC::AutoCorr, EC::Level0, EC::Level4, EC::Level8 };
    const GridOption grids[] {
        { "aspect 0.5", 0, 0, 0.5L },
        { "aspect 0 (widest)", 0, 0, 0 },
        { "aspect 1000 (tallest)", 0, 0, 1000 },
        { "fixed 5 x 10", 5, 10, 0.5L },
        { "fixed 30 x 90 (cut to the maximum)", 30, 90, 0.5L },
        { "fixed 1 x 3 (grown)", 1, 3, 0.5L },
    };
    int read = 0;
    // 7 texts × 4 modes × 4 levels × 6 grids gives 672 combinations.
    for (std::size_t t = 0; t < texts.size(); ++t)
        for (const CM mode : modes)
            for (const EC level : levels)
                for (const auto& grid : grids) {
                    // A fresh encoder for each combination, so nothing carries over from the one
                    // before.
                    TfrxBarcodePDF417 e;
                    e.SetCompactionMode(mode);
                    e.SetErrorCorrection(level);
                    e.SetColumns(grid.columns);
                    e.SetRows(grid.rows);
                    e.SetAspectRatio(grid.aspect);
                    try {
                        // Only SetText is guarded. A text that is too big for the chosen mode
                        // throws here, and the combination is skipped.
                        e.SetText(texts[t]);
                    } catch (const std::runtime_error& err) {
                        // Too big for this compaction: only long texts may fail.
                        EXPECT_GE(texts[t].size(), 1000u) << err.what();
                        continue;
                    }
                    const std::string where = "text " + std::to_string(t) + ", mode "
                        + std::to_string(static_cast<int>(mode)) + ", level " + std::to_string(static_cast<int>(level))
                        + ", " + grid.note;
                    // The encoder is itself the module image the reader walks.
                    const auto r = pdf417test::ReadRows(e);
                    ASSERT_EQ(r.error, "") << where;
                    EXPECT_EQ(r.codewords, std::vector<int>(e.Codewords().begin(), e.Codewords().end())) << where;
                    EXPECT_EQ(r.columns, e.DataColumns()) << where;
                    EXPECT_EQ(r.level, e.ErrorLevel()) << where;
                    ++read;
                }
    // At least 500 of the 672 combinations must really encode, so the skip for long texts cannot
    // hide a run where nearly everything failed.
    EXPECT_GT(read, 500);
}

TEST(PDF417Rows, TheReaderRejectsDamage)
{
    // The reader is only worth its checks if it fails on a broken symbol.
    class Damaged : public TfrxBarcodePDF417 {
    public:
        // Modules are packed 8 to a byte with the leftmost module in the high bit. Column 85, for
        // example, is byte 10 with mask 0x80 >> 5 = 0x04. The change is made on a copy of FImage
        // and then installed through SetImage.
        void Flip(int row, int column)
        {
            auto image = FImage;
            image[static_cast<std::size_t>(row) * PackedRowStride(FWidth) + column / 8] ^= 0x80 >> (column % 8);
            SetImage(std::move(image), FWidth, FHeight);
        }
        // Draws symbol character `value` of the row's cluster as character k of the row.
        void Replace(int row, int k, int value)
        {
            // Bit 16 of the pattern is the leftmost module. Only modules that differ from the
            // wanted pattern are flipped.
            const std::uint32_t pattern = pdf417::kSymbolCharacters[row % 3][value];
            for (int m = 0; m < 17; ++m)
                if (IsDark(row, 17 + 17 * k + m) != (((pattern >> (16 - m)) & 1) != 0))
                    Flip(row, 17 + 17 * k + m);
        }
    };
    struct Case {
        const char* note;
        int row, column;
        const char* errorStart;
    } const cases[] = {
        { "start pattern", 0, 3, "row 0: no start pattern" },
        { "stop pattern", 2, 85, "row 2: no stop pattern" },
        { "a data character", 1, 17 * 2 + 5, "row 1: character 1" },
    };
    // Column 3 lies inside the start pattern (modules 0..16), column 85 is the last module of the
    // stop pattern, and column 39 falls in modules 34..50, which is character 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        Damaged e;
        e.Flip(c.row, c.column);
        const auto r = pdf417test::ReadRows(e);
        EXPECT_EQ(r.error.rfind(c.errorStart, 0), 0u) << r.error;
    }
    // The default symbol: 1 data column, 13 rows; codeword i sits in row i.
    Damaged wrongData;
    // The next value is still a valid character of row 3's cluster. This leaves only the
    // Reed-Solomon syndromes to catch the change.
    wrongData.Replace(3, 1, (wrongData.Codewords()[3] + 1) % 929);
    EXPECT_EQ(pdf417test::ReadRows(wrongData).error.rfind("syndrome", 0), 0u);
    Damaged wrongIndicator;
    // With 13 rows, row 0's left indicator must be (13 - 1) / 3 = 4, so a 5 contradicts the grid.
    wrongIndicator.Replace(0, 0, 5);
    EXPECT_EQ(pdf417test::ReadRows(wrongIndicator).error.rfind("row 0: row indicators", 0), 0u);
}

} // namespace
