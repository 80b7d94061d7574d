// Symbols drawn by bcgen and read back by dmtxread (libdmtx), a reader
// nobody here wrote: the decoded bytes must be the text's bytes in the
// chosen code page.
#include "platform/system/CodePage.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// dmtxread prints FNC1 as this byte with -G; the texts below avoid it.
constexpr char kFnc1Byte = '#';

// Aggregate rows list note, text, encoding, size and code page in that order, so later fields can
// be left at their defaults.
struct Case {
    std::string note;
    std::string text; // UTF-8, as on the command line
    std::string encoding = "Auto";
    std::string size = "AutoSize";
    int codePage = 1251;
};

class DataMatrixDecode : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps concurrent runs of the suite from sharing the directory; it is made
        // once per suite and removed with everything in it at teardown.
        dir_ = std::filesystem::temp_directory_path() / ("tp-dm-decode-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

    // The bytes a reader should see: markers processed, FNC1 as kFnc1Byte.
    static std::string expectedBytes(const Case& c)
    {
        // Markers are matched on UTF-16 characters before the code page conversion, so multi-byte
        // characters can never be mistaken for part of a marker.
        const std::u16string given = platform::utf8ToUtf16(c.text);
        const std::u16string_view marker = u"&1;";
        // Only a marker at the very start is FNC1; it is dropped from the text and stands as
        // kFnc1Byte in front of the converted bytes. Any later marker becomes a group separator,
        // 0x1D. Example: "&1;0104&1;10AB" gives "#0104", 0x1D, "10AB".
        const bool fnc1 = given.starts_with(marker);
        std::u16string text;
        // The index starts past a leading marker and then moves on by the marker's length or by
        // one character.
        for (std::size_t i = fnc1 ? marker.size() : 0; i < given.size();) {
            if (std::u16string_view(given).substr(i).starts_with(marker)) {
                text += u'\u001D';
                i += marker.size();
            } else {
                text += given[i++];
            }
        }
        // Code page 0 is converted as 1252, the same as the "0 means 1252" case expects of bcgen.
        const std::string bytes = platform::toCodePage(text, c.codePage == 0 ? 1252 : c.codePage);
        return fnc1 ? std::string(1, kFnc1Byte) + bytes : bytes;
    }

    // Empty when the round trip holds, else what went wrong.
    static std::string roundTrip(const Case& c)
    {
        // Every case writes the same file, so cases must run one after another.
        const std::string png = (dir_ / "symbol.png").string();
        const auto gen = testsupport::runProcess(
            { testsupport::bcgenPath(), "--scale", "1", "--no-text", "--dm-encoding", c.encoding, "--dm-size", c.size,
                "--dm-codepage", std::to_string(c.codePage), "-o", png, "--", "DataMatrix", c.text });
        if (gen.exitCode != 0)
            return "bcgen failed (" + std::to_string(gen.exitCode) + "): " + gen.err;
        const std::string expected = expectedBytes(c);
        std::vector<std::string> read { DMTXREAD_EXECUTABLE, "-N1" };
        // -G is passed only when the text starts with the FNC1 marker, with kFnc1Byte as a decimal
        // number ('#' is 35).
        if (!expected.empty() && expected[0] == kFnc1Byte && c.text.starts_with("&1;"))
            read.insert(read.end(), { "-G", std::to_string(static_cast<int>(kFnc1Byte)) });
        read.push_back(png);
        const auto got = testsupport::runProcess(read);
        // A failed read is not reported when no bytes are expected, as for an empty text; the
        // output is then still compared with the empty string.
        if (got.exitCode != 0 && !expected.empty())
            return "dmtxread failed (" + std::to_string(got.exitCode) + "): " + got.err;
        // The message gives byte counts because the output may hold unprintable bytes.
        if (got.out != expected)
            return "dmtxread gave \"" + got.out + "\" (" + std::to_string(got.out.size()) + " bytes), expected "
                + std::to_string(expected.size()) + " bytes";
        return {};
    }

    static void runAll(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(
                c.note + " [" + c.encoding + ", " + c.size + ", code page " + std::to_string(c.codePage) + "]");
            // EXPECT rather than ASSERT, so the remaining cases still run after a failure.
            EXPECT_EQ(roundTrip(c), "");
        }
    }

    static std::filesystem::path dir_;
};

std::filesystem::path DataMatrixDecode::dir_;

// The length counts bytes of the repeated string, and the final copy is cut to fit; for example,
// repeat("ab", 5) is "ababa".
std::string repeat(const std::string& s, std::size_t length)
{
    std::string out;
    while (out.size() < length)
        out += s;
    out.resize(length);
    return out;
}

// Digit i is (7i + 3) mod 10, giving 3, 0, 7, 4, 1, 8, 5, 2, 9, 6 and repeating; 7 is coprime to
// 10, so all ten digits occur and neighbours differ.
std::string digits(std::size_t n)
{
    std::string s(n, '0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('0' + (i * 7 + 3) % 10);
    return s;
}

TEST_F(DataMatrixDecode, EveryEncodation)
{
    runAll({
        { "ASCII with digit pairs", "Hello, World! 0123456789", "Ascii" },
        { "ASCII upper shift", "Grüße aus Köln", "Ascii", "AutoSize", 1252 },
        { "C40 with all shift sets and upper shift", "ABC 123 abc {|}~ \x01\t!\"@ é", "C40", "AutoSize", 1252 },
        { "C40 ending on a triplet", "ABCDEF", "C40" },
        { "C40 filling 8 x 32: its unlatch is the symbol's last codeword", "ABCDEFGHIJKL", "C40", "Size8x32" },
        { "C40 with bytes left over", "ABCDEFGHIJ", "C40" },
        { "C40 too short for a triplet", "a", "C40" },
        { "Text of lower case and capitals", "text mode: Mixed CASE 42 ~` ü", "Txt", "AutoSize", 1252 },
        { "Text too short for a triplet", "12C", "Txt" },
        { "X12 runs, short runs and left-overs", "AB\r12*>XY 99ZZa AB1 XYZXYZXY", "X12" },
        { "X12 ending in X12", "ABC*DEF>GH\r123 456 XYZ", "X12" },
        { "X12 filling 8 x 32: its unlatch is the symbol's last codeword", "ABCDEFGHIJKL", "X12", "Size8x32" },
        { "EDIFACT with unlatch inside and at the end", "EDIFACT:;<=>?@[\\]^ 0123 abc EDI", "Edifact" },
        { "EDIFACT filling 12 x 12: no unlatch at the end", "ABCD", "Edifact" },
        { "EDIFACT one value in 10 x 10", "Z", "Edifact" },
        { "EDIFACT one value pending at the end", "4424858102265", "Edifact" },
        { "EDIFACT then lower case", "ABCDa", "Edifact" },
        { "Base 256 short field", "Grüße €", "Base256", "AutoSize", 1252 },
        { "Base 256 field of 300 bytes", repeat("é€ß1", 300), "Base256", "AutoSize", 1252 },
        { "Auto on mixed text", "Part No. 4711-ABC/2024, qty 12; lot 0001", "Auto" },
        { "Auto picks EDIFACT", "A;B:C=D?E@F[G]H^I;J:K=L", "Auto" },
    });
}

TEST_F(DataMatrixDecode, Fnc1AndGroupSeparators)
{
    runAll({
        { "GS1 element strings", "&1;0104&1;10AB" },
        { "FNC1 before C40", "&1;ABCDEFGHIJKL", "C40" },
        { "FNC1 before Text", "&1;abcdefghijkl", "Txt" },
        { "FNC1 before X12", "&1;ABCDEF123456", "X12" },
        { "FNC1 before EDIFACT", "&1;ABCDEFG", "Edifact" },
        { "FNC1 before Base 256: randomised from position 2", "&1;ÄÖÜäöü", "Base256", "AutoSize", 1252 },
        { "group separator without FNC1", "AB&1;CD" },
    });
}

TEST_F(DataMatrixDecode, CodePages)
{
    runAll({
        { "Cyrillic in the default 1251", "Привет, мир! Иван", "Auto", "AutoSize", 1251 },
        { "Western 1252", "Grüße, Čapek?", "Auto", "AutoSize", 1252 },
        { "0 means 1252", "café crème", "Auto", "AutoSize", 0 },
        { "OEM 437", "ÄÖÜ ½ ░▒▓", "Auto", "AutoSize", 437 },
        { "Shift JIS, multi-byte", "日本語テキスト ABC", "Auto", "AutoSize", 932 },
        { "UTF-8", "UTF-8 ✓ 😀", "Auto", "AutoSize", 65001 },
    });
}

TEST_F(DataMatrixDecode, EverySizeFilled)
{
    std::vector<Case> cases;
    // Parallel arrays: data[i] is the number of data codewords of sizes[i], in rising order.
    const char* sizes[] = { "Size10x10", "Size12x12", "Size8x18", "Size14x14", "Size8x32", "Size16x16", "Size12x26",
        "Size18x18", "Size20x20", "Size12x36", "Size22x22", "Size16x36", "Size24x24", "Size26x26", "Size16x48",
        "Size32x32", "Size36x36", "Size40x40", "Size44x44", "Size48x48", "Size52x52", "Size64x64", "Size72x72",
        "Size80x80", "Size88x88", "Size96x96", "Size104x104", "Size120x120", "Size132x132", "Size144x144" };
    const int data[] = { 3, 5, 5, 8, 10, 12, 16, 18, 22, 22, 30, 32, 36, 44, 49, 62, 86, 114, 144, 174, 204, 280, 368,
        456, 576, 696, 816, 1050, 1304, 1558 };
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        // One codeword short of full, so one pad codeword shows too.
        cases.push_back({ "digits", digits(2 * static_cast<std::size_t>(data[i] - 1)), "Ascii", sizes[i] });
        // Half the capacity in characters, with the encodation left to Auto; for 10 x 10 that is a
        // single "D".
        cases.push_back({ "text", repeat("Data Matrix, ", static_cast<std::size_t>(data[i]) / 2), "Auto", sizes[i] });
    }
    runAll(cases);
}

TEST_F(DataMatrixDecode, LargestSymbols)
{
    // 3116 digits are 1558 pairs, the largest capacity in the table above. FNC1 plus 3114 digits
    // is 1 + 1557 codewords. The Base 256 field of 1555 bytes adds a latch and two length
    // codewords.
    runAll({
        { "3116 digits", digits(3116) },
        { "Base 256 of 1555 bytes fills 144 x 144", repeat("\x01\x02xyz\x7f", 1555), "Base256" },
        { "C40 of 2300 capitals", repeat("DATA MATRIX 0123456789 ", 2300), "C40" },
        { "Text of 2000 characters", repeat("lorem ipsum dolor sit amet, ", 2000), "Txt" },
        { "EDIFACT of 2000 characters", repeat("EDI:FACT;0123=<>?", 2000), "Edifact" },
        { "X12 of 2300 characters", repeat("X12*DATA>0123\r", 2300), "X12" },
        { "FNC1 and 3114 digits", "&1;" + digits(3114) },
    });
}

// Random texts over alphabets that favour each encodation; a failing case
// is written out whole so it can become a row above.
TEST_F(DataMatrixDecode, RandomTexts)
{
    // Each alphabet is converted to UTF-16 below, so random picks take whole characters, never a
    // lone byte of a UTF-8 sequence.
    const std::string alphabets[] = {
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ", "ABCXYZ0123456789 *>\r",
        "ABCDEFGHIJ:;<=>?@[\\]^0123456789 !\"$%&'()*+,-./", "abcdefghijklmnopqrstuvwxyz .,",
        "aZ9 .\x7f~`{|}_-AbC12345\t\n\x01", "0123456789",
        "\xC3\xA9\xC3\xBC\xC3\x84\xE2\x82\xAC\xC3\x9F"
        "abc", // é ü Ä € ß in UTF-8
    };
    const char* encodings[] = { "Auto", "Ascii", "C40", "Txt", "Base256", "X12", "Edifact" };
    // A fixed seed makes the 60 texts the same on every run, so a failure reproduces.
    std::mt19937 random(20240229);
    for (int i = 0; i < 60; ++i) {
        Case c;
        // One to four segments of 0 to 29 characters, each segment from one alphabet; the text may
        // come out empty.
        const int segments = 1 + static_cast<int>(random() % 4);
        for (int s = 0; s < segments; ++s) {
            const std::u16string alphabet = platform::utf8ToUtf16(alphabets[random() % std::size(alphabets)]);
            const int length = static_cast<int>(random() % 30);
            std::u16string part;
            for (int k = 0; k < length; ++k)
                part += alphabet[random() % alphabet.size()];
            c.text += platform::utf16ToUtf8(part);
        }
        // About one text in six starts with FNC1.
        if (random() % 6 == 0)
            c.text = "&1;" + c.text;
        c.encoding = encodings[random() % std::size(encodings)];
        // Code page 1252 holds every non-ASCII character of the last alphabet, so conversion never
        // fails.
        c.codePage = 1252;
        c.note = "random " + std::to_string(i) + ": \"" + c.text + "\"";
        const std::string failure = roundTrip(c);
        // Exit code 1 means bcgen refused the text, for example for size; any other failure is
        // reported with the whole case.
        if (failure.starts_with("bcgen failed (1)"))
            continue; // too big for the encodation: not a reading matter
        EXPECT_EQ(failure, "") << c.note << " [" << c.encoding << "]";
    }
}

} // namespace
