// bcgen's linear symbologies on the command line: type names, text formats,
// code-page conversion and exit codes.
#include "support/Process.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

testsupport::ProcessResult Bcgen(std::vector<std::string> args)
{
    // The program path becomes the first argument; args is taken by value, so the caller's vector
    // is left as it was.
    args.insert(args.begin(), testsupport::bcgenPath());
    return testsupport::runProcess(args);
}

TEST(BcgenLinear, TypeNames)
{
    // Enumeration names, list names, list names without spaces or with "_", any case.
    const char* names[] = { "bcCodeEAN13", "EAN13", "ean13", "BCCODEEAN13" };
    for (const char* name : names)
        EXPECT_EQ(Bcgen({ "--format", "width", name, "5901234123457" }).out, "95\n") << name;
    const char* code39ext[] = { "bcCode39Extended", "Code39 Extended", "Code39_Extended", "code39extended" };
    for (const char* name : code39ext)
        EXPECT_EQ(Bcgen({ "--format", "modules", name, "a" }).exitCode, 0) << name;
    const char* supp2[] = { "UPC Supp2", "UPC_Supp2", "UPCSupp2", "bcCodeUPC_Supp2" };
    // A one-digit UPC supplement is printed padded to two digits.
    for (const char* name : supp2)
        EXPECT_EQ(Bcgen({ "--format", "text", name, "7" }).out, "07\n") << name;
    EXPECT_EQ(Bcgen({ "Codebar", "123" }).exitCode, 0);
    // A misspelt type name is a command-line error, exit code 2.
    EXPECT_EQ(Bcgen({ "Code39 Extendd", "a" }).exitCode, 2);
}

TEST(BcgenLinear, FormatsAndOptions)
{
    struct Row {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string err;
    } rows[] = {
        { { "--checksum", "--format", "text", "EAN13", "590123412345" }, 0, "5901234123457\n", "" },
        { { "--format", "text", "EAN13", "590123412345" }, 0, "0590123412345\n", "" },
        { { "--format", "width", "--ratio", "5", "Code128", "A" }, 0, "94\n", "" }, // widths 1,5,7,10: 23+22+22+27
        { { "--format", "modules", "UPC_E0", "123456" }, 0,
            "505"
            "0517"
            "1615"
            "1606"
            "0805"
            "1705"
            "0625"
            "050505\n",
            "" },
        { { "--format", "text", "--", "Code128", "-x" }, 0, "-x\n", "" },
        { { "EAN13", "59012341234578" }, 1, "", "Invalid Text len (EAN13)\n" },
        { { "Code93", "\xC3\xA9" }, 1, "", "TfrxBarcode:Code93 bad Data <\xC3\xA9>\n" },
        { { "--format", "text", "Code39Extended", "\xC3\xA9t\xC3\xA9" }, 0, "\xC3\xA9t\xC3\xA9\n", "" },
        { { "--ratio", "x", "EAN13", "1" }, 2, "", "" },
    };
    // Exit code 2 marks a command-line error; for those only the code is compared, not the output.
    for (const auto& row : rows) {
        const auto r = Bcgen(row.args);
        std::string line;
        // The arguments are joined with spaces only for the failure message.
        for (const auto& a : row.args)
            line += a + " ";
        ASSERT_EQ(r.exitCode, row.exitCode) << line << r.err;
        if (row.exitCode != 2) {
            EXPECT_EQ(r.out, row.out) << line;
            EXPECT_EQ(r.err, row.err) << line;
        }
    }
}

} // namespace
