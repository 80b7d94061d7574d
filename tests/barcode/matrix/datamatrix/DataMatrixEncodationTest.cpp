// The encodations one by one and the automatic choice.
#include "barcode/matrix/datamatrix/DataMatrixEncodation.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using datamatrix::encode;
using datamatrix::kEncodationFailed;

namespace {

// The same figure as the largest data capacity in the decode test's table, for 144 x 144.
constexpr int kLarge = 1558;
using Codewords = std::vector<int>;

// count stays kEncodationFailed unless encode succeeds; chosen receives the encodation that Auto
// picked.
struct Encoded {
    int count = kEncodationFailed;
    Codewords codewords;
    DatamatrixEncoding chosen = DatamatrixEncoding::Auto;
};

// Encodes into a zeroed working area from codeword index start, with start codewords taken as
// already used, and copies back only the count codewords written.
Encoded run(DatamatrixEncoding e, const std::string& text, int capacity = kLarge, int start = 0)
{
    std::array<std::uint8_t, datamatrix::kWorkingAreaSize> area {};
    Encoded r;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    r.count = encode(e, bytes, area, start, capacity, &r.chosen);
    if (r.count != kEncodationFailed)
        r.codewords.assign(area.begin() + start, area.begin() + start + r.count);
    return r;
}

struct Row {
    const char* note;
    DatamatrixEncoding encoding;
    std::string text;
    int capacity;
    // A failed row is checked only for the failure count, so its expected list stays empty.
    Codewords expected; // empty with failed: the encodation fails
    bool failed = false;
};

TEST(DataMatrixEncodation, Codewords)
{
    using E = DatamatrixEncoding;
    // Worked values: a digit pair is 130 plus its value ("12" → 142), and a single ASCII byte is
    // its value plus 1 ('A' → 66). The upper shift is 235 followed by byte − 127 (200 → 73). The
    // C40 triplet A B C has values 14, 15, 16: 1600·14 + 40·15 + 16 + 1 = 23017 = 89·256 + 233.
    const Row rows[] = {
        { "worked example of ISO/IEC 16022: digit pairs", E::Ascii, "123456", kLarge, { 142, 164, 186 } },
        { "default text", E::Ascii, "12345678", kLarge, { 142, 164, 186, 208 } },
        { "digits split by a letter stay single", E::Ascii, "1A23", kLarge, { 50, 66, 153 } },
        { "upper shift: Cyrillic I in code page 1251 is byte 200", E::Ascii, "\xC8", kLarge, { 235, 73 } },
        { "C40 of ten capitals", E::C40, "ABCDEFGHIJ", kLarge, { 230, 89, 233, 109, 36, 128, 95, 254, 75 } },
        { "Text takes capitals through Shift 3", E::Txt, "ABCDEFGHIJ", kLarge,
            { 239, 12, 171, 12, 212, 13, 35, 31, 151, 13, 155, 50, 90, 254, 75 } },
        { "C40 unlatches even with nothing left over", E::C40, "ABC", kLarge, { 230, 89, 233, 254 } },
        { "C40 upper shift: byte 193 is 1, 30 then A", E::C40, "\xC1", kLarge, { 230, 10, 255, 254 } },
        { "C40 left-over byte after the triplets goes to ASCII", E::C40, "ABCa", kLarge, { 230, 89, 233, 254, 98 } },
        { "C40 without one whole triplet stays ASCII (libdmtx misreads latch + unlatch)", E::C40, "ab", kLarge,
            { 98, 99 } },
        { "Text without one whole triplet: Shift 3 C leaves 4 values", E::Txt, "12C", kLarge, { 142, 68 } },
        { "Text without one whole triplet stays ASCII", E::Txt, "a", kLarge, { 98 } },
        { "X12 run of 6 or more in whole triplets, rest ASCII", E::X12, "ABCDEFG", kLarge,
            { 238, 89, 233, 109, 36, 254, 72 } },
        { "X12 run shorter than 6 stays ASCII without digit pairs", E::X12, "AB123", kLarge, { 66, 67, 50, 51, 52 } },
        { "X12 run ended by a non-X12 byte; high byte upper shifted", E::X12, "ABCDEF\xC1", kLarge,
            { 238, 89, 233, 109, 36, 254, 235, 66 } },
        { "EDIFACT of ABCD: the last codeword carries the unlatch", E::Edifact, "ABCD", kLarge,
            { 240, 4, 32, 196, 124 } },
        { "EDIFACT unlatch as second value: two codewords", E::Edifact, "ABCDE", kLarge, { 240, 4, 32, 196, 21, 240 } },
        { "EDIFACT then a byte it lacks, in ASCII", E::Edifact, "ABCDa", kLarge, { 240, 4, 32, 196, 124, 98 } },
        { "EDIFACT ending two codewords before the end: no unlatch (reader takes ASCII)", E::Edifact, "ABCD", 6,
            { 240, 4, 32, 196 } },
        { "EDIFACT with one value pending near the end: that value in ASCII", E::Edifact, "ABCDE", 6,
            { 240, 4, 32, 196, 70 } },
        { "EDIFACT three codewords before the end keeps its unlatch", E::Edifact, "ABCD", 7, { 240, 4, 32, 196, 124 } },
        { "Base 256 of five capitals, randomised", E::Base256, "AAAAA", kLarge, { 231, 49, 2, 152, 45, 195, 89 } },
        { "ASCII over capacity fails", E::Ascii, "ABC", 2, {}, true },
        { "C40 needs latch, two codewords and unlatch", E::C40, "ABC", 3, {}, true },
        { "Base 256 needs length + 2", E::Base256, "AAAAA", 6, {}, true },
        { "EDIFACT group past the end fails", E::Edifact, "ABCDEF", 6, {}, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const Encoded r = run(row.encoding, row.text, row.capacity);
        if (row.failed) {
            EXPECT_EQ(r.count, kEncodationFailed);
        } else {
            // Comparing vectors also checks the count, since the vector holds exactly count
            // codewords.
            EXPECT_EQ(r.codewords, row.expected);
        }
    }
}

TEST(DataMatrixEncodation, EmptyTextWritesNothing)
{
    // Casts the integers 0 to 6 to the enum; an empty text must give count 0, not a failure, in
    // each case.
    for (int e = 0; e <= 6; ++e)
        EXPECT_EQ(run(static_cast<DatamatrixEncoding>(e), "").count, 0) << e;
}

TEST(DataMatrixEncodation, LongBase256FieldHasTwoLengthCodewords)
{
    const std::string text(300, 'x');
    const Encoded r = run(DatamatrixEncoding::Base256, text);
    // Latch, two length codewords and 300 data bytes make 303.
    ASSERT_EQ(r.count, 303);
    // Undo the 255-state randomisation to read the length codewords.
    auto plain = [&](int index) {
        const int p = index + 1;
        const int v = r.codewords[index] - ((149 * p) % 255 + 1);
        return v < 0 ? v + 256 : v;
    };
    // A length of 250 or more takes two codewords: 300 / 250 + 249 = 250, then 300 mod 250 = 50.
    EXPECT_EQ(plain(1), 300 / 250 + 249);
    EXPECT_EQ(plain(2), 300 % 250);
    EXPECT_EQ(plain(3), 'x');
    // A capacity of 302 is one short of 303, so the field no longer fits.
    EXPECT_EQ(run(DatamatrixEncoding::Base256, text, 302).count, kEncodationFailed);
}

TEST(DataMatrixEncodation, Base256RandomisesByPositionInTheSymbol)
{
    // After an FNC1 codeword the latch is the second codeword: the length
    // 5 at position 3 becomes 5 + (149 x 3 mod 255) + 1.
    const Encoded r = run(DatamatrixEncoding::Base256, "AAAAA", kLarge - 1, 1);
    ASSERT_EQ(r.count, 7);
    EXPECT_EQ(r.codewords[0], 231);
    EXPECT_EQ(r.codewords[1], 5 + 192 + 1);
}

TEST(DataMatrixEncodation, AutomaticChoiceOfTenCapitals)
{
    using E = DatamatrixEncoding;
    // Lengths of the worked comparison: C40 and X12 tie at 9, C40 comes first.
    const std::pair<E, int> lengths[]
        = { { E::Ascii, 10 }, { E::Txt, 15 }, { E::C40, 9 }, { E::Base256, 12 }, { E::X12, 9 }, { E::Edifact, 10 } };
    for (const auto& [e, n] : lengths)
        EXPECT_EQ(run(e, "ABCDEFGHIJ").count, n) << static_cast<int>(e);
    const Encoded r = run(E::Auto, "ABCDEFGHIJ");
    EXPECT_EQ(r.chosen, E::C40);
    EXPECT_EQ(r.codewords, run(E::C40, "ABCDEFGHIJ").codewords);
}

TEST(DataMatrixEncodation, AutomaticChoiceTiesAndWinners)
{
    using E = DatamatrixEncoding;
    struct Case {
        const char* note;
        std::string text;
        E winner;
    };
    // When lengths tie, the encodation tried first wins, so ASCII's 2 codewords for "AB" beat
    // equal lengths elsewhere.
    const Case cases[] = {
        { "digits: ASCII pairs", "12345678", E::Ascii },
        { "lower case: Text", "abcdefghijklmnop", E::Txt },
        { "ASCII ties with every other: ASCII first", "AB", E::Ascii },
        { "high bytes: Base 256", std::string(20, '\xE9'), E::Base256 },
        { "X12 run with CR beats C40's Shift 1", "AB\rCD*EF>GH\rIJ\rKL*MN", E::X12 },
        { "EDIFACT punctuation", "A;B:C=D?E@F[G]H^I;J:K=L", E::Edifact },
        { "the last encodation tried also wins when shortest", ";;;;;;;;;;;;", E::Edifact },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const Encoded r = run(E::Auto, c.text);
        EXPECT_EQ(r.chosen, c.winner);
        EXPECT_EQ(r.codewords, run(c.winner, c.text).codewords);
    }
    // A capacity of 1 fits no encodation of "ABC", so Auto fails too.
    EXPECT_EQ(run(E::Auto, "ABC", 1).count, kEncodationFailed);
}

TEST(DataMatrixEncodation, PadCodewords)
{
    std::array<std::uint8_t, 8> area {};
    // Pads positions 0 to 2 only; area[3] stays 0. The first pad is 129. Later ones match 129 +
    // (149·p mod 253) + 1, with 254 subtracted above 254, for 1-based position p. For p = 2 that
    // is 129 + 45 + 1 = 175; for p = 3 it is 324 − 254 = 70.
    datamatrix::pad(area, 0, 3);
    // The empty symbol's data codewords.
    EXPECT_EQ(area[0], 129);
    EXPECT_EQ(area[1], 175);
    EXPECT_EQ(area[2], 70);
    EXPECT_EQ(area[3], 0);
}

} // namespace
