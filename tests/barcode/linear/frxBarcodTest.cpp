// The linear encoder: text rewriting, check characters, module strings of
// chosen symbols, failures and width classes.
#include "LinearTestSupport.h"

#include "barcode/linear/frxBarcod_internal.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace lineartest;
using namespace frxbarcod_tables;

namespace {

// L, G and R return the three EAN sets by digit, and their patterns join directly.
std::string L(int d) { return kEanL[d]; }
std::string G(int d) { return kEanG[d]; }
std::string R(int d) { return kEanR[d]; }
// The appended "0" is the narrow gap after each Code 39 character. The stop pattern is used
// without it.
std::string C39(char c) { return std::string(kCode39[kCode39Index[static_cast<unsigned char>(c)]].data) + "0"; }
// Returns raw widths, which the Code 93 row converts with FromWidths once the whole symbol is
// assembled.
std::string C93(char c) { return kCode93[kCode93Index[static_cast<unsigned char>(c)]].data; }

struct TextRow {
    const char* note;
    TfrxBarcodeType typ;
    std::string text;
    bool checksum;
    TfrxCheckSumMethod method;
    // Text() after encoding, which may differ from the input because of trimming, padding or a
    // replaced check digit.
    std::string textAfter;
    std::string error; // empty: encodes
};

TEST(frxBarcod, TextAfterEncodingAndFailures)
{
    const std::string numeric = "Barcode must be numeric";
    const std::string invalid = "Invalid Barcode";
    // Worked UPC-A check: for 03600029145, the odd positions 0+6+0+2+1+5 = 14 are weighted 3,
    // giving 42, plus the even positions 3+0+0+9+4 = 16, for a total of 58. The check digit is
    // therefore 2, and it replaces the typed 9. In "add-on 2 beyond 32 bits", the text is parsed
    // as an integer and the parse fails with the message shown.
    const TextRow rows[] = {
        { "GS1 example, check digit 7", bcCodeEAN13, "590123412345", true, csmModulo10, "5901234123457", "" },
        { "without Checksum: padded, no digit", bcCodeEAN13, "590123412345", false, csmModulo10, "0590123412345", "" },
        { "13 digits with Checksum: digit recomputed", bcCodeEAN13, "5901234123450", true, csmModulo10, "5901234123457",
            "" },
        { "14 digits", bcCodeEAN13, "59012341234578", false, csmModulo10, "59012341234578",
            "Invalid Text len (EAN13)" },
        { "csmNone appends nothing", bcCodeEAN13, "590123412345", true, csmNone, "590123412345",
            "Invalid Text len (EAN13)" },
        { "UPC-A standard example", bcCodeUPC_A, "036000291450", true, csmModulo10, "036000291452", "" },
        { "UPC-A twelfth digit replaced", bcCodeUPC_A, "036000291459", true, csmModulo10, "036000291452", "" },
        { "UPC-A padded, 11 digits shift right", bcCodeUPC_A, "36000291452", false, csmModulo10, "036000291452", "" },
        { "UPC-A csmNone leaves 11 digits", bcCodeUPC_A, "036000291450", true, csmNone, "03600029145",
            "Invalid Text len (UPC-A)" },
        { "EAN-8 keeps its text", bcCodeEAN8, "1234567", true, csmModulo10, "1234567", "" },
        { "EAN-8 nine digits", bcCodeEAN8, "123456789", false, csmModulo10, "123456789", "Invalid Text len (EAN8)" },
        { "EAN-8 csmNone", bcCodeEAN8, "1234567", true, csmNone, "1234567", "Invalid Text len (EAN8)" },
        { "UPC-E padded to 7", bcCodeUPC_E0, "123456", false, csmModulo10, "0123456", "" },
        { "UPC-E check of UPC-A 06510000432", bcCodeUPC_E0, "6543210", true, csmModulo10, "6543217", "" },
        { "UPC-E1 check of UPC-A 16510000432", bcCodeUPC_E1, "6543210", true, csmModulo10, "6543214", "" },
        { "UPC-E check of UPC-A 00123400005", bcCodeUPC_E0, "0123450", true, csmModulo10, "0123457", "" },
        { "UPC-E check of UPC-A 01200000345 (digit 6 = 0)", bcCodeUPC_E0, "1234500", true, csmModulo10, "1234505", "" },
        { "UPC-E with csmNone still has its check digit", bcCodeUPC_E0, "6543210", true, csmNone, "6543217", "" },
        { "add-on 5, k = 1", bcCodeUPC_Supp5, "12345", true, csmModulo10, "123451", "" },
        { "add-on 5 without Checksum", bcCodeUPC_Supp5, "7", false, csmModulo10, "00007", "" },
        { "add-on 2 padded", bcCodeUPC_Supp2, "7", false, csmModulo10, "07", "" },
        { "add-on 2 beyond 32 bits", bcCodeUPC_Supp2, "12345678901", false, csmModulo10, "12345678901",
            "'12345678901' is not a valid integer value" },
        { "2 of 5 interleaved odd count gets a digit", bcCode_2_5_interleaved, "12345", true, csmModulo10, "123457",
            "" },
        { "2 of 5 interleaved even count does not", bcCode_2_5_interleaved, "123456", true, csmModulo10, "123456", "" },
        { "trimmed of spaces", bcCodeMSI, " 123 ", false, csmModulo10, "123", "" },
        { "trimmed of control characters", bcCodePostNet, "\t123\r\n", false, csmModulo10, "123", "" },
        { "letter in digits", bcCodeEAN13, "12a", false, csmModulo10, "12a", numeric },
        { "inner space", bcCode_2_5_industrial, "1 2", false, csmModulo10, "1 2", numeric },
        { "Code 128 C: sequences are not data", bcCode128C, " &C;12&FNC1;34 ", false, csmModulo10, "&C;12&FNC1;34",
            "" },
        { "Code 128 C: letter", bcCode128C, "12A4", false, csmModulo10, "12A4", numeric },
        { "EAN-128 C: letter", bcCodeEAN128C, "12&X;", false, csmModulo10, "12&X;", numeric },
        { "EAN-128: check digit trails in set C", bcCodeEAN128, "12345678", true, csmModulo10, "12345678", invalid },
        { "EAN-128: letters reach the check digit", bcCodeEAN128, "ABC", true, csmModulo10, "ABC",
            "'A' is not a valid integer value" },
        { "Code 128 empty", bcCode128, "", false, csmModulo10, "", invalid },
        { "Code 128 control character", bcCode128, "AB\x01", false, csmModulo10, "AB\x01", invalid },
        { "Code 128 B: byte above 127", bcCode128B, "\xE9", false, csmModulo10, "\xE9", invalid },
        { "Code 128 C: odd digit count", bcCode128C, "123", false, csmModulo10, "123", invalid },
        { "Code 128 C: FNC2 is a digit pair there", bcCode128C, "&2;12", false, csmModulo10, "&2;12", invalid },
        { "Code 128 C: FNC4 is Code B there", bcCode128C, "12&4;34", false, csmModulo10, "12&4;34", invalid },
        { "Code 128 B: two spaces in set C", bcCode128B, "&C;  ", false, csmModulo10, "&C;  ", invalid },
        { "Code 128 B: shift in set C", bcCode128B, "&C;&S;12", false, csmModulo10, "&C;&S;12", invalid },
        { "Code 128 B: shift at the end", bcCode128B, "a&S;", false, csmModulo10, "a&S;", invalid },
        { "Code 128 B: shift before a sequence", bcCode128B, "a&S;&1;", false, csmModulo10, "a&S;&1;", invalid },
        { "Code 128 A: lower case", bcCode128A, "a", false, csmModulo10, "a", invalid },
        { "Code 93 outside its table", bcCode93, "abc", false, csmModulo10, "abc",
            "TfrxBarcode:Code93 bad Data <abc>" },
        { "Codabar outside its table", bcCodeCodabar, "12a", false, csmModulo10, "12a",
            "TfrxBarcode:Codabar bad Data <12a>" },
        { "Codabar start letter inside", bcCodeCodabar, "1A2", false, csmModulo10, "1A2",
            "TfrxBarcode:Codabar bad Data <1A2>" },
        { "Code 39 extended keeps its text", bcCode39Extended, "abc", true, csmModulo10, "abc", "" },
        { "Code 128 keeps sequences", bcCode128, "&B;ab&C;1234", false, csmModulo10, "&B;ab&C;1234", "" },
    };
    // Encode builds a fresh TfrxBarcode for each row, so no setting carries over between rows.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        const Outcome o = Encode(row.typ, row.text, row.checksum, row.method);
        EXPECT_EQ(o.error, row.error);
        EXPECT_EQ(o.text, row.textAfter);
    }
}

// EncodedText is the digit string the bars carry, while Text() keeps what was typed. EAN-8
// "123456789" keeps the last seven digits, "3456789", whose check is 90 mod 10 = 0.
TEST(frxBarcod, EncodedTextIsWhatTheBarsCarry)
{
    struct Row {
        const char* note;
        TfrxBarcodeType typ;
        std::string text;
        bool checksum;
        std::string encoded;
    };
    const Row rows[] = {
        { "EAN-8 check digit computed, Text keeps seven", bcCodeEAN8, "1234567", true, "12345670" },
        { "EAN-8 last seven of nine and their digit", bcCodeEAN8, "123456789", true, "34567890" },
        { "EAN-8 padded without Checksum", bcCodeEAN8, "1234", false, "00001234" },
        { "EAN-13 check digit", bcCodeEAN13, "590123412345", true, "5901234123457" },
        { "UPC-A beyond twelve digits", bcCodeUPC_A, "0360002914521", false, "036000291452" },
        { "UPC-E: the parity's check digit, not the seventh typed", bcCodeUPC_E0, "123456", false, "0123457" },
        { "UPC-E1", bcCodeUPC_E1, "6543210", false, "6543214" },
        { "add-on 5: k only chooses parities", bcCodeUPC_Supp5, "12345", true, "12345" },
        { "add-on 2: two digits", bcCodeUPC_Supp2, "123", false, "12" },
        { "2 of 5 interleaved: last digit without a partner", bcCode_2_5_interleaved, "12345", false, "1234" },
        { "2 of 5 interleaved with its digit", bcCode_2_5_interleaved, "12345", true, "123457" },
        { "Code 128: the Text", bcCode128, "&B;ab&C;1234", false, "&B;ab&C;1234" },
        { "MSI: the Text", bcCodeMSI, " 123 ", false, "123" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        TfrxBarcode bc;
        bc.SetTyp(row.typ);
        bc.SetText(row.text);
        bc.SetChecksum(row.checksum);
        ASSERT_NO_THROW(bc.EncodeModules());
        EXPECT_EQ(bc.EncodedText(), row.encoded);
    }
    // A failed encoding leaves no digits of the previous symbol behind.
    TfrxBarcode bc;
    bc.SetTyp(bcCodeEAN8);
    bc.SetText("1234567");
    bc.SetChecksum(true);
    (void)bc.EncodeModules();
    bc.SetText("123456789");
    bc.SetChecksum(false);
    EXPECT_THROW(bc.EncodeModules(), EfrxBarcodeError);
    EXPECT_EQ(bc.EncodedText(), "");
}

TEST(frxBarcod, WrongTypeAndInternalError)
{
    // Values outside the declared types all fail with the same message.
    for (int typ : { -1, 25, 1000 }) {
        const Outcome o = Encode(static_cast<TfrxBarcodeType>(typ), "123");
        EXPECT_EQ(o.error, "TfrxBarcode: wrong BarcodeType") << typ;
    }
    TfrxBarcode bc;
    // ModuleOf accepts only module characters; each of these five throws the internal error.
    for (char c : { '4', '9', 'E', 'a', '\0' }) {
        try {
            (void)bc.ModuleOf(c);
            ADD_FAILURE() << "no error for " << int(c);
        } catch (const EfrxBarcodeError& e) {
            EXPECT_STREQ(e.what(), "TfrxBarcode: internal Error");
        }
    }
}

struct ModuleRow {
    const char* note;
    TfrxBarcodeType typ;
    std::string text;
    bool checksum;
    std::string modules;
};

TEST(frxBarcod, ModuleStrings)
{
    // `start39` is '*' followed by its gap. Entry 39, without a gap, closes every Code 39 row
    // below.
    const std::string start39 = C39('*');
    const std::string stop39 = kCode39[39].data;
    // Check of "ABC": A = 10, B = 11 and C = 12 sum to 33, which is 'X'. MSI 1234: doubling 4 and
    // 2 from the right gives 8 and 4, and adding 3 and 1 makes 16, so the check is 4. For auto
    // "AB12345", the run of five digits puts 12 and 34 in set C (99) and returns to set B (100)
    // for '5' = 21. For EAN-128 "1234567", data check digit 0 is appended; the pairs 12, 34, 56 go
    // in set C, then set B holds '7' = 23 and '0' = 16. For add-on 2, 12 mod 4 = 0 gives LL and 7
    // mod 4 = 3 gives GG.
    const ModuleRow rows[] = {
        { "Code 39 leaves out lower case", bcCode39, "abc", false, start39 + stop39 },
        { "Code 39 check character of ABC is X (33)", bcCode39, "ABC", true,
            start39 + C39('A') + C39('B') + C39('C') + C39('X') + stop39 },
        { "Code 39: a star would end the symbol, left out", bcCode39, "*A*", false, start39 + C39('A') + stop39 },
        { "Code 39 extended: a = +A", bcCode39Extended, "a-", false,
            start39 + C39('+') + C39('A') + C39('/') + C39('M') + stop39 },
        { "Code 93 TEST93: check characters + and 6 (AIM USS-93 example)", bcCode93, "TEST93", false,
            FromWidths("111141" + C93('T') + C93('E') + C93('S') + C93('T') + C93('9') + C93('3') + C93('+') + C93('6')
                + "1111411") },
        { "MSI 1234: check digit 4", bcCodeMSI, "1234", false,
            std::string("60") + kMsi[1] + kMsi[2] + kMsi[3] + kMsi[4] + kMsi[4] + "515" },
        { "MSI 12345: check digit 5, weighted from the right", bcCodeMSI, "12345", false,
            std::string("60") + kMsi[1] + kMsi[2] + kMsi[3] + kMsi[4] + kMsi[5] + kMsi[5] + "515" },
        { "PostNet", bcCodePostNet, "09", false, std::string("51") + kPostNet[0] + kPostNet[9] + "5" },
        { "Codabar default start/stop A/B", bcCodeCodabar, "1-", false,
            std::string(kCodabar[16].data) + "0" + kCodabar[0].data + "0" + kCodabar[10].data + "0"
                + kCodabar[17].data },
        { "Codabar own start/stop C/D", bcCodeCodabar, "C1D", false,
            std::string(kCodabar[18].data) + "0" + kCodabar[0].data + "0" + kCodabar[19].data },
        { "2 of 5 interleaved 12345 without Checksum encodes 1234", bcCode_2_5_interleaved, "12345", false,
            "5050"
            "6051505061"
            "6060515051"
            "605" },
        { "2 of 5 industrial 1", bcCode_2_5_industrial, "1", false,
            "55055050"
            "6050505060"
            "55050550" },
        { "2 of 5 matrix 1", bcCode_2_5_matrix, "1", false,
            "705050"
            "605060"
            "70505" },
        { "EAN-8 1234567 encodes 12345670", bcCodeEAN8, "1234567", true,
            "505" + L(1) + L(2) + L(3) + L(4) + "05050" + R(5) + R(6) + R(7) + R(0) + "505" },
        { "EAN-8 with Checksum takes the last seven digits", bcCodeEAN8, "123456789", true,
            "505" + L(3) + L(4) + L(5) + L(6) + "05050" + R(7) + R(8) + R(9) + R(0) + "505" },
        { "EAN-13 leading 5 parity ABBAAB", bcCodeEAN13, "590123412345", true,
            "505" + L(9) + G(0) + G(1) + L(2) + L(3) + G(4) + "05050" + R(1) + R(2) + R(3) + R(4) + R(5) + R(7)
                + "505" },
        { "UPC-A", bcCodeUPC_A, "036000291459", true,
            "505" + L(0) + L(3) + L(6) + L(0) + L(0) + L(0) + "05050" + R(2) + R(9) + R(1) + R(4) + R(5) + R(2)
                + "505" },
        { "UPC-E 012345: parity row 7 EoEoEo", bcCodeUPC_E0, "123456", false,
            "505" + G(0) + L(1) + G(2) + L(3) + G(4) + L(5) + "050505" },
        { "UPC-E1 012345: k = 4 (UPC-A 10123400005), row EoEEoo swapped", bcCodeUPC_E1, "123456", false,
            "505" + L(0) + G(1) + L(2) + L(3) + G(4) + G(5) + "050505" },
        { "UPC-E 654321: row 7 (UPC-A check), not 1", bcCodeUPC_E0, "6543210", false,
            "505" + G(6) + L(5) + G(4) + L(3) + G(2) + L(1) + "050505" },
        { "add-on 5 of 12345: k = 1, GLGLL", bcCodeUPC_Supp5, "12345", false,
            "506" + G(1) + "05" + L(2) + "05" + G(3) + "05" + L(4) + "05" + L(5) },
        { "add-on 2 of 12: LL", bcCodeUPC_Supp2, "12", false, "506" + L(1) + "05" + L(2) },
        { "add-on 2 of 07: GG", bcCodeUPC_Supp2, "7", false, "506" + G(0) + "05" + G(7) },
        { "Code 128 A empty: start, check 0, stop", bcCode128A, "", false, Code128Of({ 103 }) },
        { "Code 128 C 1234", bcCode128C, "1234", false, Code128Of({ 105, 12, 34 }) },
        { "Code 128 C with FNC1", bcCode128C, "12&FNC1;34", false, Code128Of({ 105, 12, 102, 34 }) },
        { "Code 128 auto AB12345", bcCode128, "AB12345", false, Code128Of({ 104, 33, 34, 99, 12, 34, 100, 21 }) },
        { "Code 128 B: switch to B in B is left out", bcCode128B, "&B;ab", false, Code128Of({ 104, 65, 66 }) },
        { "Code 128 B: shift", bcCode128B, "a&S;A&s;Bb", false, Code128Of({ 104, 65, 98, 33, 98, 34, 66 }) },
        { "Code 128 A: function codes", bcCode128A, "&1;&2;&3;&4;", false, Code128Of({ 103, 102, 97, 96, 101 }) },
        { "Code 128 B: FNC4", bcCode128B, "&4;", false, Code128Of({ 104, 100 }) },
        { "EAN-128 1234567 = &C;&1;123456&B;70", bcCodeEAN128, "1234567", true,
            Code128Of({ 105, 102, 12, 34, 56, 100, 23, 16 }) },
        { "EAN-128 csmNone: no data check digit", bcCodeEAN128A, "AB", false, Code128Of({ 103, 102, 33, 34 }) },
        { "EAN-128 B", bcCodeEAN128B, "ab", false, Code128Of({ 104, 102, 65, 66 }) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        // Uses the default checksum method and ratio 2.0, so the module characters stay in the
        // classes the rows spell out.
        const Outcome o = Encode(row.typ, row.text, row.checksum);
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.modules, row.modules);
    }
    // A method that appends nothing leaves EAN-128 without the data digit.
    EXPECT_EQ(Encode(bcCodeEAN128A, "AB", true, csmNone).modules, Code128Of({ 103, 102, 33, 34 }));
    // Code 93 extended encodes the shift pairs.
    EXPECT_EQ(Encode(bcCode93Extended, "abc").modules, Encode(bcCode93, "}A}B}C").modules);
}

// Modulo10 of "590123412345": the digits in odd positions from the right (5, 3, 1, 3, 1, 9) sum to
// 22, weighted 3 to give 66, and the others sum to 17, for a total of 83 and check digit 7. MSI
// 80523: doubling 3, 5 and 8 gives 6, 1+0 and 1+6, and adding 2 and 0 makes 16, so the check is 4.
TEST(frxBarcod, CheckDigitRules)
{
    using namespace frxbarcod_internal;
    struct Row {
        const char* note;
        int got;
        int expected;
    } rows[] = {
        { "EAN-13 5901234123457", Modulo10CheckDigit("590123412345"), 7 },
        { "UPC-A 036000291452", Modulo10CheckDigit("03600029145"), 2 },
        { "EAN-8 96385074", Modulo10CheckDigit("9638507"), 4 },
        { "empty text", Modulo10CheckDigit(""), 0 },
        { "add-on 5: 12345", SupplementCheckDigit("12345"), 1 },
        { "add-on 5: 52495 (3+9 weights)", SupplementCheckDigit("52495"), 1 },
        { "MSI 1234567 (Luhn)", MsiCheckDigit("1234567"), 4 },
        { "MSI 1234", MsiCheckDigit("1234"), 4 },
        { "MSI 12345", MsiCheckDigit("12345"), 5 },
        { "MSI 80523", MsiCheckDigit("80523"), 4 },
        { "UPC-E 654321 NS 0", UpcECheckDigit("654321", 0), 7 },
        { "UPC-E 654321 NS 1", UpcECheckDigit("654321", 1), 4 },
        { "UPC-E 123453 (digit 6 = 3)", UpcECheckDigit("123453", 0), Modulo10CheckDigit("01230000045") },
        { "UPC-E 123454 (digit 6 = 4)", UpcECheckDigit("123454", 0), Modulo10CheckDigit("01234000005") },
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.got, row.expected) << row.note;
    // In this and the next row, a last digit of 0 or 1 keeps the first two digits, inserts that
    // digit followed by "0000", and ends with digits three to five. With 3, the first three digits
    // are kept before the zeros; with 4, the first four; with 5, all five digits, then "0000" and
    // 5.
    EXPECT_EQ(ExpandUpcE("123450", 0), "01200000345");
    EXPECT_EQ(ExpandUpcE("123451", 1), "11210000345");
    EXPECT_EQ(ExpandUpcE("123453", 0), "01230000045");
    EXPECT_EQ(ExpandUpcE("123454", 0), "01234000005");
    EXPECT_EQ(ExpandUpcE("123455", 0), "01234500005");
    // A non-digit makes the check-digit routine throw with the character named in the message.
    try {
        (void)Modulo10CheckDigit("1x");
        ADD_FAILURE();
    } catch (const EfrxBarcodeError& e) {
        EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
    }
}

// In every row the four classes are 1, r, r*3/2 rounded down, and 2r, where r is the clamped ratio
// rounded half to even. For example, 5.0 gives 1, 5, 7, 10 and 2.6 gives 1, 3, 4, 6.
TEST(frxBarcod, RatioClampAndWidthClasses)
{
    struct Row {
        const char* note;
        TfrxBarcodeType typ;
        double ratio;
        double ratioAfter;
        std::array<std::int8_t, 4> classes;
    } rows[] = {
        { "EAN-13 clamped to 3.0", bcCodeEAN13, 5.0, 3.0, { 1, 3, 4, 6 } },
        { "Code 128 has no limits", bcCode128, 5.0, 5.0, { 1, 5, 7, 10 } },
        { "2 of 5 matrix lower limit 2.25", bcCode_2_5_matrix, 2.0, 2.25, { 1, 2, 3, 4 } },
        { "Code 39 lower limit", bcCode39, 1.0, 2.0, { 1, 2, 3, 4 } },
        { "Codabar 2.5 rounds to even 2", bcCodeCodabar, 2.5, 2.5, { 1, 2, 3, 4 } },
        { "2 of 5 interleaved 2.6", bcCode_2_5_interleaved, 2.6, 2.6, { 1, 3, 4, 6 } },
        { "Code 93 1.5 rounds to 2", bcCode93, 1.5, 1.5, { 1, 2, 3, 4 } },
        { "MSI 0.4: no limits", bcCodeMSI, 0.4, 0.4, { 1, 0, 0, 0 } },
        { "Code 128 62.5 rounds to 62: still fits a byte", bcCode128, 62.5, 62.5, { 1, 62, 93, 124 } },
        { "UPC-E upper limit", bcCodeUPC_E0, 100.0, 3.0, { 1, 3, 4, 6 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        TfrxBarcode bc;
        bc.SetTyp(row.typ);
        bc.SetText("12");
        bc.SetRatio(row.ratio);
        (void)bc.EncodeModules();
        EXPECT_EQ(bc.Ratio(), row.ratioAfter);
        EXPECT_EQ(bc.Modules(), row.classes);
    }
    // EAN-13 at default widths: 95 modules.
    TfrxBarcode bc;
    bc.SetText("590123412345");
    bc.SetChecksum(true);
    EXPECT_EQ(bc.Width(), 95);
    bc.SetRatio(2.0);
    bc.SetModul(2);
    EXPECT_EQ(bc.Width(), 190);
}

TEST(frxBarcod, WidthClassesThatWouldOverflowFail)
{
    // The classes are stored as std::int8_t. Ratio 64 makes the fourth class 2 × 64 = 128, and
    // Modul 100 makes 200, so both fail.
    const std::string message
        = "TfrxBarcode: Modul and Ratio give bars too wide (each width must stay within -128..127)";
    struct Row {
        const char* note;
        int modul;
        double ratio;
    } rows[] = {
        { "class 3 = 128", 1, 64.0 },
        { "63.5 rounds to 64", 1, 63.5 },
        { "Modul 100", 100, 1.0 },
        { "NaN", 1, std::numeric_limits<double>::quiet_NaN() },
        { "infinity", 1, std::numeric_limits<double>::infinity() },
        { "huge", 1, 1e300 },
        { "very negative", 1, -1e300 },
    };
    for (const auto& row : rows) {
        TfrxBarcode bc;
        bc.SetTyp(bcCode128);
        bc.SetText("A");
        bc.SetModul(row.modul);
        bc.SetRatio(row.ratio);
        try {
            (void)bc.Width();
            ADD_FAILURE() << row.note;
        } catch (const EfrxBarcodeError& e) {
            EXPECT_EQ(e.what(), message) << row.note;
        }
    }
}

TEST(frxBarcod, EncodingItsOwnTextGivesTheSameText)
{
    const std::string texts[] = { "", "0", "7", "12", "123", "1234", "12345", "1234567", "12345678", "590123412345",
        "5901234123457", "12345678901234", " 42 ", "ABC-12", "abc", "&C;1234", "A1234B", "&1;0112", "&B;x&S;A",
        "99999999999", "6543210", "\x01\xff", "Hello World.", "12&FNC1;34" };
    // Every type × text × checksum combination that encodes once must encode again to the same
    // modules and leave Text() unchanged. For example, an EAN-13 text rewritten to "5901234123457"
    // recomputes the same 7. Any combination that fails to encode is skipped.
    for (int typ = 0; typ < kBarcodeTypeCount; ++typ) {
        for (const auto& text : texts) {
            for (bool checksum : { false, true }) {
                TfrxBarcode bc;
                bc.SetTyp(static_cast<TfrxBarcodeType>(typ));
                bc.SetChecksum(checksum);
                bc.SetText(text);
                std::string first;
                try {
                    first = bc.EncodeModules();
                } catch (const EfrxBarcodeError&) {
                    continue;
                }
                const std::string textAfter = bc.Text();
                EXPECT_EQ(bc.EncodeModules(), first) << BCdata[typ].Name << " [" << text << "] " << checksum;
                EXPECT_EQ(bc.Text(), textAfter) << BCdata[typ].Name << " [" << text << "] " << checksum;
            }
        }
    }
}

TEST(frxBarcod, AssignCopiesSettingsButNotTheFont)
{
    TfrxBarcode a;
    a.SetHeight(7);
    a.SetText("42");
    a.SetTop(3);
    a.SetLeft(4);
    a.SetModul(2);
    a.SetRatio(2.5);
    a.SetTyp(bcCode39);
    a.SetChecksum(true);
    a.SetAngle(90);
    a.SetColor(platform::clRed);
    a.SetColorBar(platform::clWhite);
    a.SetCheckSumMethod(csmNone);
    a.Font().Name = "Courier";
    TfrxBarcode b;
    // Every setting is copied, but the font keeps its default name "Arial" even though `a` uses
    // "Courier".
    b.Assign(a);
    EXPECT_EQ(b.Height(), 7);
    EXPECT_EQ(b.Text(), "42");
    EXPECT_EQ(b.Top(), 3);
    EXPECT_EQ(b.Left(), 4);
    EXPECT_EQ(b.Modul(), 2);
    EXPECT_EQ(b.Ratio(), 2.5);
    EXPECT_EQ(b.Typ(), bcCode39);
    EXPECT_TRUE(b.Checksum());
    EXPECT_EQ(b.Angle(), 90);
    EXPECT_EQ(b.Color(), platform::clRed);
    EXPECT_EQ(b.ColorBar(), platform::clWhite);
    EXPECT_EQ(b.CheckSumMethod(), csmNone);
    EXPECT_EQ(b.Font().Name, "Arial");

    // A default-constructed barcode, for comparison with the values above.
    TfrxBarcode defaults;
    EXPECT_EQ(defaults.Typ(), bcCodeEAN13);
    EXPECT_EQ(defaults.Ratio(), 2.0);
    EXPECT_EQ(defaults.Modul(), 1);
    EXPECT_EQ(defaults.CheckSumMethod(), csmModulo10);
    EXPECT_FALSE(defaults.Checksum());
    EXPECT_EQ(defaults.Font().Size, 9);
}

TEST(frxBarcod, WidthIsTheSumOfTheModules)
{
    TfrxBarcode bc;
    bc.SetTyp(bcCodeUPC_E0);
    bc.SetText("123456");
    // At ratio 3 the classes are 1, 3, 4, 6: '8', the fourth bar class, has width 6, and '2', the
    // third space class, has width 4.
    bc.SetRatio(3.0);
    const int width = bc.Width();
    int sum = 0;
    for (char c : bc.EncodeModules())
        sum += bc.ModuleOf(c).Width;
    EXPECT_EQ(width, sum);
    // 'A' is a short bar, a kind separate from the width-class bars.
    EXPECT_EQ(bc.ModuleOf('A').Kind, TfrxBarKind::ShortBar);
    EXPECT_EQ(bc.ModuleOf('8').Kind, TfrxBarKind::Bar);
    EXPECT_EQ(bc.ModuleOf('8').Width, 6);
    EXPECT_EQ(bc.ModuleOf('2').Kind, TfrxBarKind::Space);
    EXPECT_EQ(bc.ModuleOf('2').Width, 4);
}

} // namespace
