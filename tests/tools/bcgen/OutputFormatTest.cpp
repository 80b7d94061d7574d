// What bcgen writes by the name of -o: pictures by their extension, text to
// .txt or a name without one, and a clear refusal (exit 2, no file) for an
// extension it cannot write, instead of module text under a picture's name.
#include "support/Process.h"
#include "tools/bcgen/CommandLine.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(BcgenOutput, FormatComesFromTheExtensionAndUnknownOnesAreRefused)
{
    struct Case {
        const char* output;
        const char* format; // --format, or ""
        const char* expected; // null: UsageError
    };
    const Case cases[] = {
        { "", "", "modules" },
        { "-", "", "modules" },
        { "codes", "", "modules" },
        { "codes.txt", "", "modules" },
        { "dir.d/codes", "", "modules" }, // a dot in a folder is no extension
        { "ean.svg", "", "svg" },
        { "EAN.PNG", "", "png" },
        { "ean.pdf", "", "pdf" },
        { "ean.gif", "", nullptr },
        { "ean.jpg", "", nullptr },
        { "ean.JPEG", "", nullptr },
        { "ean.", "", "modules" },
        { "ean.gif", "modules", "modules" }, // said plainly: written as asked
        { "ean.txt", "codewords", "codewords" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.output) + " --format " + c.format);
        bcgen::CommandLine cl;
        cl.output = c.output;
        cl.format = c.format;
        if (c.expected)
            EXPECT_EQ(bcgen::effectiveFormat(cl), c.expected);
        else
            EXPECT_THROW((void)bcgen::effectiveFormat(cl), bcgen::UsageError);
    }
}

TEST(BcgenOutput, RefusedNamesAndFormatsExitTwoWritingNothing)
{
    const auto dir = std::filesystem::temp_directory_path() / "bcgen-output-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    struct Case {
        std::vector<std::string> args;
        const char* message;
        const char* file; // must not exist afterwards
    };
    const std::string gif = (dir / "ean.gif").string();
    const std::string jpg = (dir / "qr.jpg").string();
    const Case cases[] = {
        { { "-o", gif, "EAN13", "590123412345" }, "cannot write ", "ean.gif" },
        { { "-o", jpg, "QRCode", "x" }, "cannot write ", "qr.jpg" },
        { { "--format" }, "--format needs one of: modules, text, width, codewords, svg, png, pdf", nullptr },
        { { "--format", "gif", "EAN13", "590123412345" },
            "format gif is not available for EAN13; it takes modules, text, width, svg, png, pdf", nullptr },
        { { "--format", "width", "QRCode", "x" },
            "format width is not available for QRCode; it takes modules, codewords, svg, png, pdf", nullptr },
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = { testsupport::bcgenPath() };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = testsupport::runProcess(args);
        SCOPED_TRACE(r.err);
        ASSERT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(std::string("bcgen: ") + c.message), std::string::npos);
        EXPECT_EQ(r.out, "");
        if (c.file) {
            EXPECT_FALSE(std::filesystem::exists(dir / c.file));
        }
    }

    const auto text = testsupport::runProcess(
        { testsupport::bcgenPath(), "--checksum", "-o", (dir / "ean.txt").string(), "EAN13", "590123412345" });
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "ean.txt"));
    std::filesystem::remove_all(dir);
}

} // namespace
