// bcgen's Data Matrix family: names, text formats and the encoder's errors.
#include "support/Process.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::bcgenPath;
using testsupport::runProcess;

// Splits on '\n' with getline, so a final newline adds no empty last line and an empty string
// gives an empty vector; the line counts below rely on this.
std::vector<std::string> lines(const std::string& s)
{
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST(DataMatrixBcgen, CodewordsAndModules)
{
    // "&1;" in the text is a marker, and the codewords format prints every codeword of the symbol
    // on a single line.
    auto r = runProcess({ bcgenPath(), "--format", "codewords", "DataMatrix", "&1;0104&1;10AB" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // 14 x 14: 8 data codewords, then 10 of error correction.
    EXPECT_TRUE(r.out.starts_with("232 131 134 30 140 66 67 129 ")) << r.out;
    EXPECT_EQ(lines(r.out).size(), 1u);
    // Reads the line back as whitespace-separated integers, checks each is a byte value, and
    // counts them to match the 8 + 10 codewords of a 14 x 14 symbol.
    std::istringstream numbers(r.out);
    int count = 0;
    for (int v; numbers >> v; ++count)
        EXPECT_TRUE(v >= 0 && v <= 255);
    EXPECT_EQ(count, 18);

    // The family name is accepted here as "bcCodeDataMatrix", as "DataMatrix" above and as
    // "datamatrix" below.
    r = runProcess({ bcgenPath(), "--format", "modules", "bcCodeDataMatrix", "123456" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = lines(r.out);
    // Six digits make three digit-pair codewords, which fit the 10 x 10 symbol's 3 data codewords;
    // each row printed holds one module per character.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front(), "1010101010"); // clock track
    EXPECT_EQ(rows.back(), "1111111111"); // finder
    for (const auto& row : rows) {
        EXPECT_EQ(row.size(), 10u);
        // Column 0 of every row is dark, as the left side of the finder.
        EXPECT_EQ(row.front(), '1');
    }
}

TEST(DataMatrixBcgen, OptionsByName)
{
    struct Row {
        std::vector<std::string> args;
        int rows;
        std::size_t columns;
    };
    // Option values are given in mixed case. Eight digits need 4 ASCII codewords, more than the 10
    // x 10 symbol's 3 but within the 12 x 12 symbol's 5, so code page 0 leaves the size at 12 x
    // 12. EDIFACT needs a latch plus 48 bits (6 codewords), past 12 x 12, so it grows to 14 x 14.
    const Row rows[] = {
        { { "--dm-size", "size8x18" }, 8, 18 },
        { { "--dm-size", "SIZE144X144" }, 144, 144 },
        { { "--dm-encoding", "edifact", "--dm-size", "autosize" }, 14, 14 },
        { { "--dm-codepage", "0" }, 12, 12 },
    };
    for (const Row& row : rows) {
        std::vector<std::string> args { bcgenPath() };
        args.insert(args.end(), row.args.begin(), row.args.end());
        args.insert(args.end(), { "--format", "modules", "datamatrix", "12345678" });
        const auto r = runProcess(args);
        // args[1] is the option's value and labels the failing row.
        ASSERT_EQ(r.exitCode, 0) << row.args[1] << ": " << r.err;
        const auto out = lines(r.out);
        ASSERT_EQ(static_cast<int>(out.size()), row.rows) << row.args[1];
        EXPECT_EQ(out.front().size(), row.columns) << row.args[1];
    }
}

TEST(DataMatrixBcgen, Errors)
{
    struct Row {
        std::vector<std::string> args;
        int exitCode;
        std::string err; // exact, or a prefix for usage errors
    };
    // Exit code 1 rows are encoder errors compared exactly; exit code 2 rows are usage errors
    // compared by prefix. 3117 digits need 1558 pairs plus one single digit, 1559 codewords, one
    // more than the largest symbol holds.
    const Row rows[] = {
        { { "--dm-size", "Size10x10", "DataMatrix", "12345678" }, 1, " The text is too big.\n" },
        { { "DataMatrix", std::string(3117, '7') }, 1, "The text is too big.\n" },
        { { "--dm-codepage", "4242", "DataMatrix", "x" }, 1, "Code page 4242 is not supported.\n" },
        { { "--dm-size", "Size11x11", "DataMatrix", "x" }, 2, "bcgen: --dm-size takes AutoSize|" },
        { { "--dm-encoding", "Kanji", "DataMatrix", "x" }, 2, "bcgen: --dm-encoding takes Auto|" },
    };
    for (const Row& row : rows) {
        std::vector<std::string> args { bcgenPath() };
        args.insert(args.end(), row.args.begin(), row.args.end());
        const auto r = runProcess(args);
        ASSERT_EQ(r.exitCode, row.exitCode) << row.args[0];
        if (row.exitCode == 1)
            EXPECT_EQ(r.err, row.err);
        else
            EXPECT_TRUE(r.err.starts_with(row.err)) << r.err;
        // Neither kind of error writes anything to standard output.
        EXPECT_TRUE(r.out.empty());
    }
}

} // namespace
