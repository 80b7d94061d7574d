// bcgen's QR Code family on the command line: options, text formats, errors.
#include "support/Process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
    const char* note;
    std::vector<std::string> args;
    int exitCode;
    std::string out; // exact standard output, when exitCode is 0 and out is not empty
    std::string err; // part of standard error, when not empty
    int lines; // lines of the modules format, when not 0
    std::string firstLine; // start of the first line of modules
};

int countLines(const std::string& s)
{
    int n = 0;
    for (const char c : s)
        n += c == '\n';
    return n;
}

TEST(BcgenQr, CommandLine)
{
    // 7090 digits are one more than the 7089 that version 40-L holds, so the last row expects exit
    // code 1 and the message naming version 40 at level L.
    const std::string digits7090(7090, '1');
    const std::vector<Row> rows = {
        { "default level L: version 1", { "QR", "12345678" }, 0, "", "", 21, "11111110" },
        { "TYPE names are case-insensitive", { "bccodeqr", "12345678" }, 0, "", "", 21, "11111110" },
        { "quiet zone in the symbol", { "--qr-quiet", "2", "QRCode", "1" }, 0, "", "", 25, "0000000000" },
        { "worked example 1-M of ISO/IEC 18004 as codewords",
            { "--qr-ecl", "M", "--format", "codewords", "QR", "01234567" }, 0,
            "16 32 12 86 97 128 236 17 236 17 236 17 236 17 236 17 165 36 212 193 237 54 199 135 44 85\n", "", 0, "" },
        { "encoding without its prefix", { "--qr-encoding", "numeric", "--format", "codewords", "QR", "A1" }, 0, "", "",
            0, "" },
        { "bad level", { "--qr-ecl", "X", "QR", "1" }, 2, "", "--qr-ecl takes L, M, Q or H, not \"X\"", 0, "" },
        { "bad encoding", { "--qr-encoding", "qrLatin", "QR", "1" }, 2, "", "--qr-encoding takes qrAuto", 0, "" },
        { "quiet zone out of range", { "--qr-quiet", "101", "QR", "1" }, 2, "",
            "--qr-quiet takes a whole number from 0 to 100", 0, "" },
        { "too long for any version", { "QR", digits7090 }, 1, "",
            "the text does not fit a QR Code symbol (version 40) at level L", 0, "" },
    };
    // Each row runs the bcgen binary with the row's arguments appended after its path.
    // SCOPED_TRACE tags every failure inside the loop with the row's note.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.note);
        std::vector<std::string> args = { testsupport::bcgenPath() };
        args.insert(args.end(), r.args.begin(), r.args.end());
        const auto result = testsupport::runProcess(args);
        // ASSERT ends the test at the first wrong exit code and prints standard error, so the
        // output checks never run on a failed call.
        ASSERT_EQ(result.exitCode, r.exitCode) << result.err;
        if (!r.out.empty()) {
            EXPECT_EQ(result.out, r.out);
        }
        if (!r.err.empty()) {
            // The expected text only has to occur somewhere in standard error, so a longer message
            // still passes.
            EXPECT_NE(result.err.find(r.err), std::string::npos) << result.err;
        }
        if (r.lines > 0) {
            EXPECT_EQ(countLines(result.out), r.lines);
            // Only the first line's start is compared, e.g. "11111110" for version 1 without a
            // quiet zone, or ten zeros when the quiet zone is 2.
            EXPECT_EQ(result.out.substr(0, r.firstLine.size()), r.firstLine);
            // The first newline's index must equal the line count, so the first line is as long as
            // the output is tall: 21 lines of 21 characters, or 25 of 25 with a quiet zone of 2.
            EXPECT_EQ(result.out.find('\n'), static_cast<std::size_t>(r.lines)); // square
        }
    }
}

} // namespace
