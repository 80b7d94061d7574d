// Symbols drawn by bcgen and read back by zbar, a reader nobody here wrote.
// zbar reads neither MSI, PostNet, 2 of 5 industrial/matrix nor UPC-E of
// number system 1, and reads Code 39 without full ASCII (so Code 39 Extended
// comes back as its character pairs).
#include "support/Process.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One parameterized case. `type` goes to bcgen unchanged after "--", and the rows spell the same
// symbology in several ways ("UPC Supp2", "UPC_Supp2", "UPCSupp2"). `note` only labels failures.
struct DecodeRow {
    const char* note;
    std::string type;
    std::string text;
    // When true, Decode adds bcgen's "--checksum", so `expected` includes the check character that
    // bcgen appends, for example the final 7 of "5901234123457".
    bool checksum;
    // Extra zbarimg arguments, inserted after the fixed options and before the picture path. An
    // empty list runs zbarimg with its default settings.
    std::vector<std::string> zbarOptions;
    // Compared after Decode has dropped one trailing newline from zbar's output.
    std::string expected; // what zbar reports
};

// zbarimg "-S" settings that the UPC-A, UPC-E and add-on rows pass to switch those symbologies on.
const std::vector<std::string> kUpcA = { "-Supca.enable" };
const std::vector<std::string> kUpcE = { "-Supce.enable" };
const std::vector<std::string> kAddOns = { "-Sean2.enable", "-Sean5.enable" };

// Every character from `first` to `last`, with the space moved inside (a
// leading space would not survive zbar's output).
std::string Characters(char first, char last)
{
    std::string s;
    for (char c = first; c <= last; ++c)
        if (c != ' ')
            s += c;
    // Worked example for Characters(' ', '_'): the loop skips the space and builds "!\"#...", then
    // the insert puts it back at index 1, giving "! \"#...". For any other `first`, the string
    // comes back as built.
    return first == ' ' ? s.insert(1, 1, ' ') : s;
}

// "00" to "99": every value of code set C.
std::string EveryPair()
{
    std::string s;
    for (int v = 0; v < 100; ++v)
        s += std::to_string(v / 10) + std::to_string(v % 10);
    return s;
}

// Each row becomes one test instance. A row such as ("ean13", "0", checksum) expects thirteen
// zeros: the one-digit text is padded, and the check digit of all zeros is 0.
const DecodeRow kRows[] = {
    { "GS1 example", "EAN13", "590123412345", true, {}, "5901234123457" },
    { "with its own check digit", "EAN13", "4006381333931", false, {}, "4006381333931" },
    { "ISBN 978-0-306-40615-7", "bcCodeEAN13", "978030640615", true, {}, "9780306406157" },
    { "zeros", "ean13", "0", true, {}, "0000000000000" },
    { "EAN-8 example", "EAN8", "5512345", true, {}, "55123457" },
    { "EAN-8", "EAN8", "9638507", true, {}, "96385074" },
    { "UPC-A example", "UPC_A", "036000291450", true, kUpcA, "036000291452" },
    { "UPC-A with its own check digit", "UPCA", "012345678905", false, kUpcA, "012345678905" },
    { "UPC-E last digit 1: check of UPC-A 06510000432", "UPC_E0", "6543210", true, kUpcE, "06543217" },
    { "UPC-E last digit 0", "UPC_E0", "1234500", true, kUpcE, "01234505" },
    { "UPC-E last digit 3", "UPCE0", "1234530", true, kUpcE, "01234531" },
    { "UPC-E last digit 4", "UPC_E0", "1234540", true, kUpcE, "01234543" },
    { "UPC-E last digit 5", "UPC_E0", "123456", false, kUpcE, "00123457" },
    { "UPC-E last digit 9", "UPC_E0", "4567899", false, kUpcE, "04567899" },
    { "add-on 2, value mod 4 = 0", "UPC Supp2", "12", false, kAddOns, "12" },
    { "add-on 2, value mod 4 = 3", "UPC_Supp2", "07", false, kAddOns, "07" },
    { "add-on 2, 53", "UPCSupp2", "53", false, kAddOns, "53" },
    { "add-on 5", "UPC Supp5", "12345", false, kAddOns, "12345" },
    { "add-on 5, price", "UPC Supp5", "52495", false, kAddOns, "52495" },
    { "add-on 5, zeros", "UPC Supp5", "0", false, kAddOns, "00000" },
    { "Code 39", "Code39", "CODE39TEST", false, {}, "CODE39TEST" },
    { "Code 39 every symbol character", "Code39", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", false, {},
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%" },
    { "Code 39 check character (zbar reports it)", "Code39", "ABC", true, {}, "ABCX" },
    { "Code 39 extended (pairs, zbar has no full ASCII)", "Code39 Extended", "a-b.", false, {}, "+A/M+B/N" },
    { "Code 39 extended", "Code39Extended", "Hi!", false, {}, "H+I/A" },
    { "Code 93", "Code93", "TEST93", false, {}, "TEST93" },
    { "Code 93 every symbol character", "Code93", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", false, {},
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%" },
    { "Code 93 extended", "Code93 Extended", "Hello-World.", false, {}, "Hello-World." },
    { "Code 93 extended symbols", "code93extended", "abc def!~{}@`", false, {}, "abc def!~{}@`" },
    { "Code 93 extended control character", "Code93Extended", "a\tb", false, {}, "a\tb" },
    { "Code 128 automatic", "Code128", "ABC-12345-xyz/0099", false, {}, "ABC-12345-xyz/0099" },
    { "Code 128 automatic digits", "Code128", "12345678", false, {}, "12345678" },
    { "Code 128 automatic, odd run", "Code128", "AB12345", false, {}, "AB12345" },
    { "Code 128 automatic, text", "bcCode128", "hello world ~", false, {}, "hello world ~" },
    { "Code 128 A", "Code128A", "ABC_123 !", false, {}, "ABC_123 !" },
    { "Code 128 A with a shift", "Code128A", "AB&S;a", false, {}, "ABa" },
    { "Code 128 B", "Code128B", "Mixed Case {|}", false, {}, "Mixed Case {|}" },
    { "Code 128 B, set C inside", "Code128B", "No&C;1234&B;x", false, {}, "No1234x" },
    { "Code 128 C", "Code128C", "12345678", false, {}, "12345678" },
    { "Code 128 A, values 0-63", "Code128A", Characters(' ', '_'), false, {}, Characters(' ', '_') },
    { "Code 128 B, values 0-94", "Code128B", Characters(' ', '~'), false, {}, Characters(' ', '~') },
    { "Code 128 C, values 0-99", "Code128C", EveryPair(), false, {}, EveryPair() },
    { "Code 128 C, zeros", "Code128C", "0000", false, {}, "0000" },
    { "EAN-128 (zbar drops the leading FNC1)", "EAN128", "0101234567890128", false, {}, "0101234567890128" },
    { "EAN-128, FNC1 between fields is GS", "EAN128", "10ABC&1;11123456", false, {},
        "10ABC\x1d"
        "11123456" },
    { "EAN-128 data check digit", "EAN128", "1234567", true, {}, "12345670" },
    { "EAN-128 A", "EAN128A", "10AB", false, {}, "10AB" },
    { "EAN-128 B", "EAN128B", "10ab", false, {}, "10ab" },
    { "EAN-128 C", "EAN128C", "0112345678901231", false, {}, "0112345678901231" },
    { "2 of 5 interleaved", "2_5_interleaved", "1234567890", false, {}, "1234567890" },
    { "2 of 5 interleaved with check digit", "25interleaved", "12345", true, { "-Si25.min-length=4" }, "123457" },
    { "2 of 5 interleaved, every digit", "2_5_interleaved", "98765432100123", false, {}, "98765432100123" },
    { "Codabar (zbar reports start and stop)", "Codebar", "123456", false, {}, "A123456B" },
    { "Codabar symbols, own start/stop", "Codebar", "C-$:/.+7890D", false, {}, "C-$:/.+7890D" },
};

// gtest finds this overload by argument-dependent lookup, because it shares the anonymous
// namespace with DecodeRow. Test output then shows "EAN13 [590123412345]" instead of the struct's
// raw bytes.
void PrintTo(const DecodeRow& row, std::ostream* os) { *os << row.type << " [" << row.text << "]"; }

// Incremented once per parameterized test. Together with the process id, it gives each test its
// own picture file name.
int pictureCount = 0;

class LinearDecode : public ::testing::TestWithParam<DecodeRow> { };

// Draws the row's symbol with bcgen into `png` and reads it back with zbar.
// A bcgen that failed stops the test: zbar must never read a picture an
// earlier run left there in place of this one's.
void Decode(const DecodeRow& row, const std::string& png, std::string& decoded)
{
    // remove() returns false, without throwing, when the file is absent, so the first run also
    // passes this step.
    std::filesystem::remove(png);
    std::vector<std::string> args = { testsupport::bcgenPath(), "--scale", "2", "-o", png };
    if (row.checksum)
        args.push_back("--checksum");
    args.insert(args.end(), { "--", row.type, row.text });
    const auto made = testsupport::runProcess(args);
    // Inside a void helper, a failed ASSERT only returns from Decode. The callers wrap Decode in
    // ASSERT_NO_FATAL_FAILURE so the whole test stops as well.
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // "--raw" makes zbarimg print only the decoded data, without its symbology prefix, so the
    // output can be compared directly with `expected`.
    std::vector<std::string> zbar = { "zbarimg", "--nodbus", "-q", "--raw" };
    zbar.insert(zbar.end(), row.zbarOptions.begin(), row.zbarOptions.end());
    zbar.push_back(png);
    auto read = testsupport::runProcess(zbar);
    // EXPECT rather than ASSERT lets `decoded` still be filled in. The caller's comparison then
    // reports the row's note alongside zbar's error.
    EXPECT_EQ(read.exitCode, 0) << read.err; // zbar's 4: no symbol found
    // Only one trailing newline is removed; anything else in the output is kept as zbar printed
    // it.
    if (!read.out.empty() && read.out.back() == '\n')
        read.out.pop_back();
    decoded = read.out;
}

TEST_P(LinearDecode, ZbarReadsWhatWasMeant)
{
    const DecodeRow& row = GetParam();
    // A nonzero exit from "zbarimg --version" skips the row rather than failing it.
    if (testsupport::runProcess({ "zbarimg", "--version" }).exitCode != 0)
        GTEST_SKIP() << "zbarimg is not installed";
    // With process id 4242 and the third test, the name is "tp-linear-4242-3.png" in the system
    // temp directory.
    const std::string png = (std::filesystem::temp_directory_path()
        / ("tp-linear-" + std::to_string(getpid()) + "-" + std::to_string(++pictureCount) + ".png"))
                                .string();
    std::string decoded;
    // Stops here if bcgen failed inside Decode, so `decoded` is never compared when no picture was
    // drawn.
    ASSERT_NO_FATAL_FAILURE(Decode(row, png, decoded));
    EXPECT_EQ(decoded, row.expected) << row.note << ": " << row.type << " [" << row.text << "]";
    std::filesystem::remove(png);
}

// gtest needs a unique name for each instance, and several rows share a type, so the row index is
// appended. Row 14, "UPC Supp2", keeps only alphanumerics and becomes "UPCSupp2_14".
INSTANTIATE_TEST_SUITE_P(
    Symbols, LinearDecode, ::testing::ValuesIn(kRows), [](const ::testing::TestParamInfo<DecodeRow>& info) {
        std::string name;
        for (char c : info.param.type)
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
        return name + "_" + std::to_string(info.index);
    });

} // namespace

// Random texts (fixed seed, so a failure repeats) through the symbologies
// whose encoding depends most on the text: automatic Code 128 sets, the
// full-ASCII Code 93 and the digit symbologies. A failure names its text.
TEST(LinearDecodeRandom, ZbarReadsRandomTexts)
{
    if (testsupport::runProcess({ "zbarimg", "--version" }).exitCode != 0)
        GTEST_SKIP() << "zbarimg is not installed";
    // std::mt19937's output sequence is fixed by the standard. uniform_int_distribution's mapping
    // is not, so the texts may differ between standard libraries.
    std::mt19937 random(20261216);
    // The length is uniform in [minLength, maxLength], and each character is drawn uniformly from
    // `alphabet`. The alphabet must not be empty, since `pick` uses its size minus one.
    auto text = [&random](const std::string& alphabet, int minLength, int maxLength) {
        std::uniform_int_distribution<int> length(minLength, maxLength);
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        std::string s(static_cast<std::size_t>(length(random)), ' ');
        for (char& c : s)
            c = alphabet[pick(random)];
        return s;
    };
    std::string printable; // no "&": it would start control sequences
    // Runs from ' ' to '~', leaving 94 characters once '&' is skipped.
    for (char c = ' '; c <= '~'; ++c)
        if (c != '&')
            printable += c;
    const std::string digits = "0123456789";
    // Digit-heavy texts make the automatic choice switch sets often.
    const std::string mixed = printable + digits + digits + digits + digits;
    const std::string code39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    // One file is shared by every loop below. Decode removes it before each drawing, so each read
    // sees the current symbol.
    const std::string png
        = (std::filesystem::temp_directory_path() / ("tp-linear-random-" + std::to_string(getpid()) + ".png")).string();
    std::string decoded;
    for (int i = 0; i < 12; ++i) {
        const std::string t = text(mixed, 1, 24);
        // Decode ignores the row's note and expected value; the EXPECT_EQ below does the
        // comparison.
        ASSERT_NO_FATAL_FAILURE(Decode({ "random", "Code128", t, false, {}, t }, png, decoded))
            << "Code128 [" << t << "]";
        EXPECT_EQ(decoded, t) << "Code128 [" << t << "]";
    }
    for (int i = 0; i < 8; ++i) {
        const std::string t = text(printable, 1, 20);
        ASSERT_NO_FATAL_FAILURE(Decode({ "random", "Code93Extended", t, false, {}, t }, png, decoded))
            << "Code93Extended [" << t << "]";
        EXPECT_EQ(decoded, t) << "Code93Extended [" << t << "]";
    }
    for (int i = 0; i < 6; ++i) {
        // A leading or trailing space would not survive zbar's output as such.
        const std::string t = "X" + text(code39, 1, 15) + "X";
        ASSERT_NO_FATAL_FAILURE(Decode({ "random", "Code39", t, false, {}, t }, png, decoded))
            << "Code39 [" << t << "]";
        EXPECT_EQ(decoded, t) << "Code39 [" << t << "]";
    }
    for (int i = 0; i < 6; ++i) {
        const std::string t = text(digits, 1, 12);
        // The expected digits come from bcgen's own text output, whose first 13 characters are
        // taken as the full EAN-13. This case therefore checks that zbar agrees with bcgen, not
        // with an independently computed check digit.
        const auto made
            = testsupport::runProcess({ testsupport::bcgenPath(), "--checksum", "--format", "text", "EAN13", t });
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const std::string expected = made.out.substr(0, 13);
        ASSERT_NO_FATAL_FAILURE(Decode({ "random", "EAN13", t, true, {}, expected }, png, decoded))
            << "EAN13 [" << t << "]";
        EXPECT_EQ(decoded, expected) << "EAN13 [" << t << "]";
    }
    for (int i = 0; i < 6; ++i) {
        const std::string t = text(digits, 2, 16);
        // Interleaved 2 of 5 encodes digits in pairs, so an odd count gets a leading zero: "123"
        // becomes "0123".
        const std::string even = t.size() % 2 ? "0" + t : t;
        ASSERT_NO_FATAL_FAILURE(
            Decode({ "random", "2_5_interleaved", even, false, { "-Si25.min-length=2" }, even }, png, decoded))
            << "2_5_interleaved [" << even << "]";
        EXPECT_EQ(decoded, even) << "2_5_interleaved [" << even << "]";
    }
    // Removed only when every loop finished without a fatal failure.
    std::filesystem::remove(png);
}
