// The encoder as the element uses it: text and options in, symbol or error out.
#include "barcode/matrix/datamatrix/frxBarcodeDataMatrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Codewords = std::vector<int>;

// Copies the codewords into ints so the expected lists can be written as plain integer literals
// and compared whole.
Codewords codewordsOf(const TfrxBarcodeDataMatrix& dm)
{
    return Codewords(dm.Codewords().begin(), dm.Codewords().end());
}

// Digit i is (7i + 3) mod 10, giving 3, 0, 7, 4, 1, 8, 5, 2, 9, 6 and repeating; since 7 and 10
// are coprime every digit occurs, and a digit-only text of 2m characters fills exactly m ASCII
// codewords.
std::u16string digits(std::size_t n)
{
    std::u16string s(n, u'0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char16_t>(u'0' + (i * 7 + 3) % 10);
    return s;
}

TEST(DataMatrixEncoder, Defaults)
{
    // No setter is called: the default text must already be encoded by construction for the sizes
    // and codewords below to be filled.
    const TfrxBarcodeDataMatrix dm;
    EXPECT_EQ(dm.SymbolSize(), DatamatrixSymbolSize::AutoSize);
    EXPECT_EQ(dm.Encoding(), DatamatrixEncoding::Auto);
    EXPECT_EQ(dm.CodePage(), 1251);
    EXPECT_EQ(dm.PixelWidth, 4);
    EXPECT_EQ(dm.PixelHeight, 4);
    EXPECT_EQ(dm.PixelSize(), 4);
    EXPECT_EQ(dm.Text(), u"12345678");
    EXPECT_TRUE(dm.ErrorText().empty());
    // The default text is encoded at once.
    EXPECT_EQ(dm.ModuleRows(), 12);
    EXPECT_EQ(dm.ModuleColumns(), 12);
    EXPECT_EQ(codewordsOf(dm), (Codewords { 142, 164, 186, 208, 129, 179, 240, 183, 204, 194, 113, 173 }));
}

struct SymbolRow {
    const char* note;
    std::u16string text;
    DatamatrixEncoding encoding;
    int codePage;
    int rows, columns;
    // The loop compares only the first expected.size() codewords, so a row can pin just the
    // leading data codewords of a larger symbol.
    Codewords expected; // the whole sequence, or its first codewords when shorter
};

TEST(DataMatrixEncoder, Symbols)
{
    using E = DatamatrixEncoding;
    const SymbolRow rows[] = {
        { "worked example of ISO/IEC 16022", u"123456", E::Auto, 1251, 10, 10, { 142, 164, 186, 114, 25, 5, 88, 102 } },
        { "default text: one pad", u"12345678", E::Auto, 1251, 12, 12,
            { 142, 164, 186, 208, 129, 179, 240, 183, 204, 194, 113, 173 } },
        { "empty text: pads 129, then 253-state randomised", u"", E::Auto, 1251, 10, 10,
            { 129, 175, 70, 33, 1, 170, 139, 55 } },
        { "ten capitals: C40 wins the tie with X12; 8 x 32 before 16 x 16", u"ABCDEFGHIJ", E::Auto, 1251, 8, 32,
            { 230, 89, 233, 109, 36, 128, 95, 254, 75, 129 } },
        { "ten capitals in Text: 15 codewords in 12 x 26", u"ABCDEFGHIJ", E::Txt, 1251, 12, 26,
            { 239, 12, 171, 12, 212, 13, 35, 31, 151, 13, 155, 50, 90, 254, 75, 129 } },
        { "Base 256 of five capitals", u"AAAAA", E::Base256, 1251, 14, 14, { 231, 49, 2, 152, 45, 195, 89, 129 } },
        { "FNC1 first, group separator inside", u"&1;0104&1;10AB", E::Auto, 1251, 14, 14,
            { 232, 131, 134, 30, 140, 66, 67, 129 } },
        { "Cyrillic capital I is byte 200 in code page 1251", u"\u0418", E::Ascii, 1251, 10, 10, { 235, 73, 129 } },
        { "code page 0 is 1252: e acute is byte 233", u"\u00E9", E::Ascii, 0, 10, 10, { 235, 106, 129 } },
        { "a character the code page lacks becomes ?", u"\u4E2D", E::Ascii, 1251, 10, 10, { 64, 129 } },
        { "EDIFACT ending at the symbol's end: reader's implied ASCII, no unlatch", u"ABCD", E::Edifact, 1251, 12, 12,
            { 240, 4, 32, 196, 129 } },
    };
    for (const SymbolRow& row : rows) {
        SCOPED_TRACE(row.note);
        // A fresh encoder per row, with code page and encoding set before the text, so the text
        // setter's encoding is the one checked.
        TfrxBarcodeDataMatrix dm;
        dm.SetCodePage(row.codePage);
        dm.SetEncoding(row.encoding);
        dm.SetText(row.text);
        ASSERT_TRUE(dm.ErrorText().empty());
        EXPECT_EQ(dm.ModuleRows(), row.rows);
        EXPECT_EQ(dm.ModuleColumns(), row.columns);
        const Codewords all = codewordsOf(dm);
        ASSERT_GE(all.size(), row.expected.size());
        EXPECT_EQ(Codewords(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(row.expected.size())), row.expected);
        // The image packs each module row into PackedRowStride(columns) bytes, so its size is that
        // stride times the row count.
        EXPECT_EQ(dm.Image().size(), static_cast<std::size_t>(PackedRowStride(row.columns) * row.rows));
    }
}

TEST(DataMatrixEncoder, AutomaticSizeInTableOrder)
{
    // m data codewords from 2m digits in ASCII; the first size holding m.
    struct Row {
        int codewords;
        int rows, columns;
        const char* note;
    };
    // Each row asks for digits(2m); the expected size is the first table entry with at least m
    // data codewords, e.g. 9 skips 14 x 14 (8) and lands on 8 x 32 (10) ahead of 16 x 16.
    const Row rows[] = {
        { 1, 10, 10, "smallest" },
        { 3, 10, 10, "full 10 x 10" },
        { 4, 12, 12, "12 x 12 before 8 x 18 of the same capacity" },
        { 8, 14, 14, "full 14 x 14" },
        { 9, 8, 32, "rectangle 8 x 32 before 16 x 16" },
        { 10, 8, 32, "full 8 x 32" },
        { 11, 16, 16, "" },
        { 13, 12, 26, "rectangle 12 x 26" },
        { 16, 12, 26, "full 12 x 26" },
        { 17, 18, 18, "" },
        { 22, 20, 20, "20 x 20 before 12 x 36 of the same capacity" },
        { 31, 16, 36, "rectangle 16 x 36" },
        { 45, 16, 48, "rectangle 16 x 48" },
        { 49, 16, 48, "full 16 x 48" },
        { 50, 32, 32, "first with four regions" },
        { 205, 64, 64, "one past 52 x 52" },
        { 1305, 144, 144, "one past 132 x 132" },
        { 1558, 144, 144, "largest: 3116 digits" },
    };
    // One encoder serves every row; each SetText encodes again with the automatic size.
    TfrxBarcodeDataMatrix dm;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.codewords) + " codewords: " + row.note);
        dm.SetText(digits(2 * static_cast<std::size_t>(row.codewords)));
        ASSERT_TRUE(dm.ErrorText().empty());
        EXPECT_EQ(dm.ModuleRows(), row.rows);
        EXPECT_EQ(dm.ModuleColumns(), row.columns);
    }
}

TEST(DataMatrixEncoder, FixedSizes)
{
    TfrxBarcodeDataMatrix dm;
    // Index 1, 10 x 10, is skipped: its 3 data codewords cannot hold the default text's 4. Enum
    // value i maps to kSymbolSizes[i - 1].
    for (std::size_t i = 2; i < datamatrix::kSymbolSizeNames.size(); ++i) {
        const auto& s = datamatrix::kSymbolSizes[i - 1];
        SCOPED_TRACE(std::string(datamatrix::kSymbolSizeNames[i]));
        dm.SetSymbolSize(static_cast<DatamatrixSymbolSize>(i));
        ASSERT_TRUE(dm.ErrorText().empty());
        EXPECT_EQ(dm.ModuleRows(), s.rows);
        EXPECT_EQ(dm.ModuleColumns(), s.columns);
        // The codeword list includes the error correction, so its length is the total, not the
        // data count.
        EXPECT_EQ(dm.Codewords().size(), static_cast<std::size_t>(s.totalCodewords()));
    }
}

TEST(DataMatrixEncoder, ErrorsKeepThePreviousSymbol)
{
    struct Row {
        const char* note;
        DatamatrixSymbolSize size;
        std::u16string text;
        std::u16string error;
    };
    // The fixed-size message starts with a space while the others do not; the rows pin each exact
    // string.
    const Row rows[] = {
        { "fixed size too small: leading space", DatamatrixSymbolSize::Size10x10, u"12345678",
            u" The text is too big." },
        { "3117 digits exceed the largest symbol", DatamatrixSymbolSize::AutoSize, digits(3117),
            u"The text is too big." },
        { "FNC1 takes one of the 1558 codewords", DatamatrixSymbolSize::AutoSize, u"&1;" + digits(3116),
            u"The text is too big." },
        { "too big for the largest also with a fixed size", DatamatrixSymbolSize::Size144x144, digits(3117),
            u"The text is too big." },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        TfrxBarcodeDataMatrix dm;
        // A small valid text first, so the snapshot below is of a successful symbol of the row's
        // size.
        dm.SetText(u"123456");
        // SetSymbolSize encodes again (see WhichSettersEncode), so the 10 x 10 row holds "123456"
        // in its own size before the failing text.
        dm.SetSymbolSize(row.size);
        ASSERT_TRUE(dm.ErrorText().empty());
        const auto image = dm.Image();
        const int rows = dm.ModuleRows();
        const int columns = dm.ModuleColumns();
        const auto codewords = dm.Codewords();
        // A failed encoding must leave image, module counts and codewords exactly as they were.
        dm.SetText(row.text);
        EXPECT_EQ(dm.ErrorText(), row.error);
        EXPECT_EQ(dm.Image(), image);
        EXPECT_EQ(dm.ModuleRows(), rows);
        EXPECT_EQ(dm.ModuleColumns(), columns);
        EXPECT_EQ(dm.Codewords(), codewords);
        // The next successful encoding clears the error.
        dm.SetText(u"1");
        EXPECT_TRUE(dm.ErrorText().empty());
    }
}

TEST(DataMatrixEncoder, DigitLimitOfTheLargestSymbol)
{
    TfrxBarcodeDataMatrix dm;
    dm.SetText(digits(3116));
    ASSERT_TRUE(dm.ErrorText().empty());
    EXPECT_EQ(dm.ModuleRows(), 144);
    EXPECT_EQ(dm.Codewords().size(), 2178u);
    // FNC1 plus 3114 digits is 1 + 1557 = 1558 codewords, exactly the largest capacity; the first
    // codeword is FNC1's 232.
    dm.SetText(u"&1;" + digits(3114));
    EXPECT_TRUE(dm.ErrorText().empty());
    EXPECT_EQ(dm.Codewords()[0], 232);
}

TEST(DataMatrixEncoder, UnsupportedCodePageIsAnErrorNotAnEmptySymbol)
{
    TfrxBarcodeDataMatrix dm;
    const auto image = dm.Image();
    // An unknown code page reports an error and keeps the previous picture, as the test name says,
    // rather than drawing an empty symbol.
    dm.SetCodePage(12345);
    EXPECT_EQ(dm.ErrorText(), u"Code page 12345 is not supported.");
    EXPECT_EQ(dm.Image(), image);
    dm.SetCodePage(1252);
    EXPECT_TRUE(dm.ErrorText().empty());
}

TEST(DataMatrixEncoder, MarkersBecomeFnc1AndGroupSeparators)
{
    struct Row {
        std::u16string text;
        std::u16string stored;
        int firstCodeword;
    };
    // A marker at the start is stored as U+00E8 and encodes as FNC1 (232); later markers become
    // U+001D; "&1" without its semicolon stays as text. A plain byte b encodes as b + 1, hence 'A'
    // + 1.
    const Row rows[] = {
        { u"&1;0104&1;10AB", u"\u00E80104\u001D10AB", 232 },
        { u"A&1;B", u"A\u001DB", 'A' + 1 },
        { u"&1;&1;", u"\u00E8\u001D", 232 },
        { u"&1", u"&1", '&' + 1 },
    };
    for (const Row& row : rows) {
        TfrxBarcodeDataMatrix dm;
        dm.SetText(row.text);
        EXPECT_EQ(dm.Text(), row.stored);
        EXPECT_EQ(dm.Codewords()[0], row.firstCodeword);
        // Processing the processed text changes nothing.
        const auto codewords = dm.Codewords();
        // SetEncoding encodes again from the stored text; equal results show that the stored
        // U+00E8 and U+001D are not converted a second time.
        dm.SetEncoding(DatamatrixEncoding::Auto);
        EXPECT_EQ(dm.Text(), row.stored);
        EXPECT_EQ(dm.Codewords(), codewords);
    }
}

TEST(DataMatrixEncoder, WhichSettersEncode)
{
    TfrxBarcodeDataMatrix dm;
    const auto image = dm.Image();
    // An error text set from outside shows whether an encoding ran (each
    // encoding clears it first).
    dm.SetErrorText(u"marker");
    // The marker survives, so setting an equal text skips encoding.
    dm.SetText(dm.Text());
    EXPECT_EQ(dm.ErrorText(), u"marker") << "equal text: no encoding";
    // SetPixelSize writes both PixelWidth and PixelHeight and does not encode.
    dm.SetPixelSize(1);
    EXPECT_EQ(dm.PixelWidth, 1);
    EXPECT_EQ(dm.PixelHeight, 1);
    EXPECT_EQ(dm.ErrorText(), u"marker") << "PixelSize does not encode";
    // Code page, symbol size and encoding setters encode even when the value does not change,
    // which clears the marker.
    dm.SetCodePage(dm.CodePage());
    EXPECT_TRUE(dm.ErrorText().empty()) << "same code page encodes again";
    // Unchanged settings give the same symbol, so the image equals the one taken at the start.
    EXPECT_EQ(dm.Image(), image);
    dm.SetErrorText(u"marker");
    dm.SetSymbolSize(dm.SymbolSize());
    EXPECT_TRUE(dm.ErrorText().empty());
    dm.SetErrorText(u"marker");
    dm.SetEncoding(dm.Encoding());
    EXPECT_TRUE(dm.ErrorText().empty());
    EXPECT_EQ(dm.Image(), image);
}

TEST(DataMatrixEncoder, AssignCopiesOptionsAndShowsTheCopiedText)
{
    TfrxBarcodeDataMatrix src;
    src.SetSymbolSize(DatamatrixSymbolSize::Size8x18);
    src.SetEncoding(DatamatrixEncoding::C40);
    src.SetCodePage(1252);
    src.SetText(u"ABC");
    src.SetPixelSize(6);
    TfrxBarcodeDataMatrix dst;
    // Assign copies options and text and encodes from them, so dst shows the copied text in the
    // copied 8 x 18 size.
    dst.Assign(src);
    EXPECT_EQ(dst.SymbolSize(), DatamatrixSymbolSize::Size8x18);
    EXPECT_EQ(dst.Encoding(), DatamatrixEncoding::C40);
    EXPECT_EQ(dst.CodePage(), 1252);
    EXPECT_EQ(dst.Text(), u"ABC");
    EXPECT_EQ(dst.PixelSize(), 6);
    // The picture is the copied text's, not that of dst's default text.
    EXPECT_EQ(dst.ModuleRows(), 8);
    EXPECT_EQ(dst.ModuleColumns(), 18);
    EXPECT_EQ(dst.Image(), src.Image());
}

} // namespace

namespace {

TEST(DataMatrixEncoder, ReusedEncoderDrawsLikeAFreshOne)
{
    // One encoder through texts of changing sizes keeps nothing stale.
    const std::u16string texts[] = { u"1", digits(3116), u"ABCDEFGHIJ", u"", digits(400), u"hello" };
    TfrxBarcodeDataMatrix reused;
    for (const auto& text : texts) {
        reused.SetText(text);
        TfrxBarcodeDataMatrix fresh;
        fresh.SetText(text);
        EXPECT_EQ(reused.Image(), fresh.Image());
        EXPECT_EQ(reused.Codewords(), fresh.Codewords());
    }
}

} // namespace
