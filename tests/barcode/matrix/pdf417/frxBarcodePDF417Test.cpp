// The encoder as the element uses it: codeword sequences, grids and levels,
// errors and what stays after them.
#include "barcode/matrix/pdf417/frxBarcodePDF417.h"
#include "Pdf417RowReader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using EC = PDF417ErrorCorrection;
using CM = PDF417CompactionMode;

// Each byte becomes a char16_t from 0 to 255. Going through unsigned char stops bytes of 0x80 and
// above from sign-extending.
std::u16string Bytes(const std::string& s)
{
    std::u16string out;
    for (unsigned char c : s)
        out += static_cast<char16_t>(c);
    return out;
}

std::u16string Repeat(char16_t c, std::size_t n) { return std::u16string(n, c); }

// The defaults match the encoder's own, as DefaultsAndTheDefaultSymbol checks.
struct Options {
    CM mode = CM::AutoCompaction;
    EC level = EC::AutoCorr;
    int columns = 0;
    int rows = 0;
    long double aspect = 0.5L;
    int pixelWidth = 2;
    int pixelHeight = 8;
};

void Apply(TfrxBarcodePDF417& e, const Options& o, const std::u16string& text)
{
    e.PixelWidth = o.pixelWidth;
    e.PixelHeight = o.pixelHeight;
    e.SetCompactionMode(o.mode);
    e.SetErrorCorrection(o.level);
    e.SetColumns(o.columns);
    e.SetRows(o.rows);
    e.SetAspectRatio(o.aspect);
    // Changing the text to "0" first makes the next SetText a change even when text equals the
    // current text, so it always encodes with the options above.
    e.SetText(u"0");
    e.SetText(text);
}

// Returns the first n codewords, or fewer when the sequence is shorter. A short result then fails
// the comparison instead of reading past the end.
std::vector<int> Head(const TfrxBarcodePDF417& e, std::size_t n)
{
    const auto cw = e.Codewords();
    return std::vector<int>(cw.begin(), cw.begin() + static_cast<std::ptrdiff_t>(std::min(n, cw.size())));
}

TEST(PDF417, DefaultsAndTheDefaultSymbol)
{
    // A freshly built encoder already holds the encoded default text.
    const TfrxBarcodePDF417 e;
    EXPECT_EQ(e.Text(), u"12345678");
    EXPECT_EQ(e.PixelWidth, 2);
    EXPECT_EQ(e.PixelHeight, 8);
    EXPECT_EQ(e.AspectRatio(), 0.5L);
    EXPECT_EQ(e.CodePage(), 437);
    EXPECT_EQ(e.Columns(), 0);
    EXPECT_EQ(e.Rows(), 0);
    EXPECT_EQ(e.ErrorCorrection(), EC::AutoCorr);
    EXPECT_EQ(e.CompactionMode(), CM::AutoCompaction);
    // One numeric segment, level 2, 1 x 13, no padding.
    const std::vector<int> expected { 5, 902, 138, 628, 478, 175, 401, 33, 342, 544, 49, 831, 144 };
    EXPECT_EQ(std::vector<int>(e.Codewords().begin(), e.Codewords().end()), expected);
    EXPECT_EQ(e.DataColumns(), 1);
    EXPECT_EQ(e.ModuleRows(), 13);
    EXPECT_EQ(e.ErrorLevel(), 2);
    EXPECT_EQ(e.ModuleColumns(), 86);
    // 86 modules packed 8 to a byte take 11 bytes per row, so 13 rows take 143 bytes.
    EXPECT_EQ(e.Image().size(), 13u * 11u);
}

// Data codewords (length descriptor first) of texts and options.
struct CodewordCase {
    const char* note;
    std::u16string text;
    Options options;
    std::vector<int> data; // the first codewords of the sequence
    int columns; // 0: not checked
    int rows;
};

TEST(PDF417, CodewordSequences)
{
    Options binary;
    binary.mode = CM::Binary;
    // Text compaction stores two sub-mode values per codeword as 30 × first + second, as the
    // hand-built entries show; 29 fills the second half after an odd count.
    const CodewordCase cases[] = {
        { "seven digits stay text: latch to Mixed, digit pairs", u"1234567", {}, { 5, 841, 63, 125, 187 }, 0, 0 },
        { "Hello, World!: Lower, Mixed, Alpha, Lower latches and a Punctuation shift", u"Hello, World!", {},
            { 10, 237, 131, 344, 853, 808, 687, 437, 333, 880 }, 2, 9 },
        { "text (3), numeric (13), text (3) with 902 and 900", u"ABC1234567890123DEF", {},
            { 12, 1, 89, 902, 17, 110, 836, 811, 223, 900, 94, 179 }, 2, 10 },
        { "six bytes: 924 and five base-900 digits (48-bit value by hand)", Bytes("\x80\x81\x82\x83\x84\x85"), binary,
            { 7, 924, 215, 318, 502, 193, 33 }, 0, 0 },
        { "seven bytes: 901, one group, one byte as it is", Bytes("\x80\x81\x82\x83\x84\x85\x86"), binary,
            { 8, 901, 215, 318, 502, 193, 33, 134 }, 0, 0 },
        { "single byte between text runs of 3: 29 filler, 913 and the byte inside text",
            Bytes("ab\x80"
                  "c"),
            {}, { 6, 810, 59, 913, 128, 89 }, 0, 0 },
        { "characters above U+00FF keep only their low byte (U+0141 -> 0x41 'A')", u"\u0141\u0142", {}, { 2, 1 }, 0,
            0 },
        { "Alpha to Punctuation latch when the next two are Punctuation: A ; < >", u"A;<>", {},
            { 4, 28, 25 * 30 + 0, 1 * 30 + 2 }, 0, 0 },
        { "Lower to Alpha shift for one capital: aBc", u"aBc", {}, { 4, 27 * 30 + 0, 27 * 30 + 1, 2 * 30 + 29 }, 0, 0 },
        { "Lower to Alpha latch when two capitals follow: aBCD", u"aBCD", {},
            { 5, 27 * 30 + 0, 28 * 30 + 28, 1 * 30 + 2, 3 * 30 + 29 }, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        TfrxBarcodePDF417 e;
        // Each case starts from a fresh encoder.
        Apply(e, c.options, c.text);
        EXPECT_EQ(Head(e, c.data.size()), c.data);
        // A columns value of 0 skips the grid check.
        if (c.columns) {
            EXPECT_EQ(e.DataColumns(), c.columns);
            EXPECT_EQ(e.ModuleRows(), c.rows);
        }
    }
}

// Grid and level: rows, data columns, final level and the pad count.
struct GridCase {
    const char* note;
    std::u16string text;
    Options options;
    int columns;
    int rows;
    int level;
    int pad;
};

TEST(PDF417, GridsAndLevels)
{
    const std::u16string deflt = u"12345678";
    Options fixed30x90;
    fixed30x90.columns = 30;
    fixed30x90.rows = 90;
    Options aspect0;
    aspect0.aspect = 0;
    Options aspect2000;
    aspect2000.aspect = 2000;
    Options columnsOnly;
    columnsOnly.columns = 5;
    Options level8Bytes;
    level8Bytes.mode = CM::Binary;
    level8Bytes.level = EC::Level8;
    Options tooSmall;
    tooSmall.columns = 2;
    tooSmall.rows = 3;
    Options tooNarrow;
    tooNarrow.mode = CM::Binary;
    tooNarrow.columns = 1;
    tooNarrow.rows = 3;
    Options narrowMax;
    narrowMax.columns = 20;
    narrowMax.rows = 90;
    Options tall;
    tall.aspect = 1000;
    // Free codewords feed the level choice: at the 929 limit a grid cut to the maximum ends at
    // level 8, with 411 pad codewords filling the data area.
    const GridCase cases[] = {
        { "default text: 1 x 13, level 2, no padding", deflt, {}, 1, 13, 2, 0 },
        { "30 x 90 is cut to the wide maximum grid 29 x 32; level 8 and 411 pads", deflt, fixed30x90, 29, 32, 8, 411 },
        { "aspect 0 (clamped to 0.001): 30 x 3, level 5, 21 pads", deflt, aspect0, 30, 3, 5, 21 },
        { "aspect 2000 (clamped to 1000): one column", deflt, aspect2000, 1, 13, 2, 0 },
        { "Columns alone has no effect", deflt, columnsOnly, 1, 13, 2, 0 },
        { "Level8 with 500 data codewords is lowered to 7 (928 - 500 = 428); 756 by aspect: 17 x 45, 9 pads",
            Bytes(std::string(597, '\x80')), level8Bytes, 17, 45, 7, 9 },
        { "fixed 2 x 3 too small for 10 + 8: columns from the rows, 6 x 3", u"Hello, World!", tooSmall, 6, 3, 2, 0 },
        { "fixed 1 x 3 for 926 + 2: 30 columns would need 31 rows, so the maximum grid 29 x 32",
            Bytes(std::string(1108, '\x80')), tooNarrow, 29, 32, 0, 0 },
        { "fixed 20 x 90 over 928 is cut to the narrow maximum grid 16 x 58", deflt, narrowMax, 16, 58, 8, 411 },
        { "aspect 1000 with 201 + 32: more than 90 rows, so 90 rows of 3 columns; level raised to 5", Repeat(u'A', 400),
            tall, 3, 90, 5, 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        TfrxBarcodePDF417 e;
        Apply(e, c.options, c.text);
        EXPECT_EQ(e.DataColumns(), c.columns);
        EXPECT_EQ(e.ModuleRows(), c.rows);
        EXPECT_EQ(e.ErrorLevel(), c.level);
        const auto cw = e.Codewords();
        const int total = static_cast<int>(cw.size());
        // The grid is filled exactly: columns × rows codewords.
        ASSERT_EQ(total, c.columns * c.rows);
        // Data plus pads is the total minus the 2 << level correction codewords. For the default
        // symbol this is 13 - 8 = 5, which is the length descriptor.
        const int dataAndPad = total - (2 << c.level);
        EXPECT_EQ(cw[0], dataAndPad);
        int pads = 0;
        // Pads are 900s counted backwards from the last data slot, stopping before the descriptor
        // at index 0. In the default symbol cw[4] is 478, so the count is 0.
        for (int i = dataAndPad - 1; i > 0 && cw[i] == 900; --i)
            ++pads;
        EXPECT_EQ(pads, c.pad);
        // Each data column adds 17 modules. The start pattern, two row indicators and the stop
        // pattern add 17 + 17 + 17 + 18 = 69.
        EXPECT_EQ(e.ModuleColumns(), 17 * c.columns + 69);
    }
}

TEST(PDF417, AspectRatioIsClampedAndStoredBack)
{
    TfrxBarcodePDF417 e;
    e.SetAspectRatio(0);
    // The stored value is the clamped one: 0 is raised to 0.001 and 2000 is cut to 1000.
    EXPECT_EQ(e.AspectRatio(), 0.001L);
    e.SetAspectRatio(2000);
    EXPECT_EQ(e.AspectRatio(), 1000.0L);
}

TEST(PDF417, ModuleShapeEntersTheColumnChoice)
{
    // PixelWidth 0 counts as a module three times as high as wide.
    const std::u16string text = Repeat(u'a', 300);
    // All three encode the same 300 lowercase letters and differ only in module shape.
    TfrxBarcodePDF417 zero, threeToOne, square;
    Options o;
    // PixelWidth 0 is expected to behave like a 1 × 3 module.
    o.pixelWidth = 0;
    Apply(zero, o, text);
    o.pixelWidth = 1;
    o.pixelHeight = 3;
    Apply(threeToOne, o, text);
    o.pixelHeight = 1;
    Apply(square, o, text);
    EXPECT_EQ(zero.DataColumns(), threeToOne.DataColumns());
    EXPECT_EQ(zero.ModuleRows(), threeToOne.ModuleRows());
    EXPECT_LT(square.DataColumns(), threeToOne.DataColumns()); // flatter modules need fewer columns
}

// Errors with their exact messages, from the setter that started the encoding.
struct ErrorCase {
    const char* note;
    std::u16string text;
    CM mode;
    const char* message; // nullptr: encodes
};

TEST(PDF417, LimitsAndErrors)
{
    const ErrorCase cases[] = {
        { "empty text", u"", CM::AutoCompaction, "Text cannot be null." },
        { "5421 bytes, before segmentation", Repeat(u'A', 5421), CM::Binary, "The text is too big." },
        { "5420 digits: 123 groups of 44 alone need 1845 codewords", Repeat(u'1', 5420), CM::AutoCompaction,
            "The text is too big." },
        { "2710 digits: 61 groups + 26 digits = 924 codewords, 926 with descriptor and latch", Repeat(u'7', 2710),
            CM::AutoCompaction, nullptr },
        { "2711 digits: one codeword more", Repeat(u'7', 2711), CM::AutoCompaction, "The text is too big." },
        { "1108 bytes: 184 groups + 4 = 924 codewords", Repeat(u'\x80', 1108), CM::Binary, nullptr },
        { "1109 bytes: 925 codewords", Repeat(u'\x80', 1109), CM::Binary, "The text is too big." },
        { "1850 capitals: 925 codewords", Repeat(u'Q', 1850), CM::TextComp, nullptr },
        { "1851 capitals: 926 codewords with the filler", Repeat(u'Q', 1851), CM::TextComp, "The text is too big." },
        { "byte shifts count two codewords each", Repeat(u'\x01', 463), CM::TextComp, "The text is too big." },
        { "462 byte shifts fit: 924 codewords", Repeat(u'\x01', 462), CM::TextComp, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        TfrxBarcodePDF417 e;
        // The mode is set first, on the default text, so the text under test is encoded with it.
        e.SetCompactionMode(c.mode);
        if (c.message) {
            try {
                e.SetText(c.text);
                // Reaching this line means SetText did not throw.
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& err) {
                EXPECT_STREQ(err.what(), c.message);
            }
        } else {
            EXPECT_NO_THROW(e.SetText(c.text));
            // On success the length descriptor plus the correction codewords equals the whole
            // sequence.
            EXPECT_EQ(e.Codewords()[0] + (2 << e.ErrorLevel()), static_cast<int>(e.Codewords().size()));
        }
    }
}

TEST(PDF417, AFailedEncodingKeepsThePreviousSymbol)
{
    TfrxBarcodePDF417 e;
    // In automatic mode, 1500 lowercase letters fit as text.
    e.SetText(Repeat(u'x', 1500));
    const auto image = e.Image();
    const std::vector<int> codewords(e.Codewords().begin(), e.Codewords().end());
    const int columns = e.ModuleColumns(), rows = e.ModuleRows();

    // Raised from the option setter: 1500 bytes in byte compaction need 1250 codewords.
    EXPECT_THROW(e.SetCompactionMode(CM::Binary), std::runtime_error);
    EXPECT_EQ(e.CompactionMode(), CM::Binary); // the new value stays stored
    EXPECT_EQ(e.Image(), image);
    EXPECT_EQ(e.ModuleColumns(), columns);
    EXPECT_EQ(e.ModuleRows(), rows);
    EXPECT_EQ(std::vector<int>(e.Codewords().begin(), e.Codewords().end()), codewords);

    EXPECT_THROW(e.SetText(u""), std::runtime_error);
    // The empty text is stored even though its encoding failed.
    EXPECT_EQ(e.Text(), u"");
    EXPECT_EQ(e.Image(), image);
}

TEST(PDF417, NumericModeOverAnyBytesStaysInRange)
{
    // Every byte value in a fixed Numeric compaction: codewords stay 0..928.
    std::u16string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char16_t>(b);
    TfrxBarcodePDF417 e;
    // Numeric mode is forced over bytes that are not digits.
    e.SetCompactionMode(CM::Numeric);
    e.SetText(all);
    for (const int cw : e.Codewords()) {
        EXPECT_GE(cw, 0);
        EXPECT_LE(cw, 928);
    }
}

TEST(PDF417, ErrorCorrectionOutsideTheEnumStaysInLevels0To8)
{
    // A template or script can hand over any ordinal. Below AutoCorr asks for
    // less than level 0, above Level8 for more than level 8; either way the
    // symbol must keep its data and read back (a negative level once dropped
    // the data and left an unreadable 1 x 3 symbol).
    struct Case {
        const char* note;
        int ordinal;
        EC same;
    } const cases[] = {
        { "-1: as Level0", -1, EC::Level0 },
        { "-100: as Level0", -100, EC::Level0 },
        { "10: as Level8", 10, EC::Level8 },
        { "1000: as Level8", 1000, EC::Level8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        // Both an automatic grid and a fixed 5 × 10 grid are tried.
        for (const auto& grid : { std::pair { 0, 0 }, std::pair { 5, 10 } }) {
            TfrxBarcodePDF417 odd, expected;
            // Both encoders get the same grid and text; only the error correction differs.
            for (auto* e : { &odd, &expected }) {
                e->SetColumns(grid.first);
                e->SetRows(grid.second);
                e->SetText(u"Hello");
            }
            // Setting the level after the text re-encodes the stored text.
            odd.SetErrorCorrection(static_cast<EC>(c.ordinal));
            expected.SetErrorCorrection(c.same);
            EXPECT_EQ(std::vector<int>(odd.Codewords().begin(), odd.Codewords().end()),
                std::vector<int>(expected.Codewords().begin(), expected.Codewords().end()));
            EXPECT_EQ(odd.Image(), expected.Image());
            // The odd-ordinal symbol must also pass every check of the row reader.
            EXPECT_EQ(pdf417test::ReadRows(odd).error, "");
        }
    }
}

TEST(PDF417, SettersEncodeOnlyOnAChangeAndAssignCopiesOptions)
{
    TfrxBarcodePDF417 source;
    source.SetCompactionMode(CM::TextComp);
    source.SetErrorCorrection(EC::Level5);
    source.SetColumns(4);
    source.SetRows(20);
    source.SetCodePage(1252);
    source.SetText(u"Assigned 123");

    TfrxBarcodePDF417 copy;
    // Assign brings over the text, every option and the encoded image.
    copy.Assign(source);
    EXPECT_EQ(copy.Text(), u"Assigned 123");
    EXPECT_EQ(copy.CompactionMode(), CM::TextComp);
    EXPECT_EQ(copy.ErrorCorrection(), EC::Level5);
    EXPECT_EQ(copy.Columns(), 4);
    EXPECT_EQ(copy.Rows(), 20);
    EXPECT_EQ(copy.CodePage(), 1252);
    EXPECT_EQ(copy.Image(), source.Image());

    // Same options, other text: the copy must still show the new text's symbol.
    TfrxBarcodePDF417 other;
    other.Assign(source);
    source.SetText(u"Changed");
    // The options already match, so this second Assign differs only in text, and it must still
    // re-encode.
    other.Assign(source);
    EXPECT_EQ(other.Image(), source.Image());

    // CodePage takes no part in encoding.
    const auto before = copy.Image();
    // Changing the code page leaves the image untouched.
    copy.SetCodePage(866);
    EXPECT_EQ(copy.Image(), before);
}

} // namespace
