// bcgen's PDF417 family: options reach the encoder, formats, errors.
#include "support/Process.h"

#include <gtest/gtest.h>

namespace {

// One bcgen run: the arguments that follow the program path, the exit code it must return, and a
// prefix its output must start with.
struct BcgenCase {
    const char* note;
    std::vector<std::string> args;
    int exitCode;
    std::string out; // standard output, or the start of standard error when exit code is not 0
};

TEST(PDF417Bcgen, FormatsOptionsAndErrors)
{
    // An empty expected string matches any output, so the "level and fixed grid" case checks only
    // that bcgen exits 0. Exit 1 carries the encoder's own message, while exit 2 marks a rejected
    // option.
    const BcgenCase cases[] = {
        { "default text, codewords", { "--format", "codewords", "PDF417", "12345678" }, 0,
            "5 902 138 628 478 175 401 33 342 544 49 831 144\n" },
        { "type name of the template, any case", { "--format", "codewords", "bccodepdf417", "1234567" }, 0,
            "5 841 63 125 187 238 714 321 543 212 173 885 921\n" },
        { "level and fixed grid",
            { "--format", "codewords", "--pdf-ecl", "0", "--pdf-columns", "1", "--pdf-rows", "3", "PDF417", "1234567" },
            0, "" },
        { "compaction by name", { "--format", "codewords", "--pdf-compaction", "binary", "PDF417", "\xc2\x80" }, 0,
            "3 901 128" },
        { "UTF-8 text to UTF-16, low byte: U+0141 is 'A'", { "--format", "codewords", "PDF417", "\xc5\x81\xc5\x82" }, 0,
            "2 1 " },
        { "empty text: the encoder's message, exit 1", { "PDF417", "" }, 1, "Text cannot be null." },
        { "level out of range: usage error", { "--pdf-ecl", "9", "PDF417", "x" }, 2, "bcgen: --pdf-ecl" },
        { "unknown compaction", { "--pdf-compaction", "zip", "PDF417", "x" }, 2, "bcgen: --pdf-compaction" },
        { "bad module", { "--pdf-module", "3", "PDF417", "x" }, 2, "bcgen: --pdf-module" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        // The program path goes first so that args is the complete argument vector handed to the
        // process.
        std::vector<std::string> args { testsupport::bcgenPath() };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = testsupport::runProcess(args);
        // ASSERT_EQ returns from the whole test, so a wrong exit code stops at the first failing
        // case and prints standard error.
        ASSERT_EQ(r.exitCode, c.exitCode) << r.err;
        // A successful run is judged by standard output; a failing one by standard error.
        const std::string& got = c.exitCode == 0 ? r.out : r.err;
        // rfind(prefix, 0) can only find a match at position 0, so it returns 0 exactly when got
        // starts with c.out; "3 901 128" therefore needs only to open the line.
        EXPECT_EQ(got.rfind(c.out, 0), 0u) << got;
    }
}

// The default text gives one data column, so every line holds 17 * 1 + 69 = 86 modules, and there
// are 13 rows.
TEST(PDF417Bcgen, ModulesFormatIsOneLinePerRow)
{
    const auto r = testsupport::runProcess({ testsupport::bcgenPath(), "PDF417", "12345678" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::size_t lines = 0;
    std::size_t start = 0;
    while (start < r.out.size()) {
        const auto end = r.out.find('\n', start);
        const std::string line = r.out.substr(start, end - start);
        EXPECT_EQ(line.size(), 86u);
        // The first 17 modules of each row are the start pattern.
        EXPECT_EQ(line.substr(0, 17), "11111111010101000");
        // Modules 68 to 85 are the 18-module stop pattern.
        EXPECT_EQ(line.substr(68), "111111101000101001");
        ++lines;
        // A final line without a newline makes find return npos, and this ends the loop.
        start = end == std::string::npos ? r.out.size() : end + 1;
    }
    EXPECT_EQ(lines, 13u);
}

} // namespace
