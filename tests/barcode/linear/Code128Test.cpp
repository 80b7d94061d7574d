// Code 128 control sequences and the automatic choice of code sets.
#include "barcode/linear/frxBarcod.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Tokens of a text as "chars|control" strings, read with a fixed set.
std::vector<std::string> Tokens(std::string_view text, char set)
{
    // Each NextCode128Token call moves pos past the token, which is what ends the loop.
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const Code128Token t = NextCode128Token(text, pos, set);
        // A token prints as its characters, followed by "|" and the control letter when it is a
        // control sequence.
        out.push_back(std::string(t.chars) + (t.control ? std::string("|") + t.control : std::string()));
    }
    return out;
}

// Only &A; &B; &C; &S; in either case and &1; to &4; are sequences; any other &...; is read one
// character at a time. In set C digits pair up, and a sequence cut through by a pair is not read.
TEST(Code128, NextToken)
{
    struct Row {
        const char* note;
        std::string text;
        char set;
        std::vector<std::string> tokens;
    } rows[] = {
        { "set letters in either case", "&a;&B;&c;&s;", 0, { "&a;|A", "&B;|B", "&c;|C", "&s;|S" } },
        { "function codes", "&1;&2;&3;&4;", 0, { "&1;|1", "&2;|2", "&3;|3", "&4;|4" } },
        { "not a sequence", "&5;&x;&A", 0, { "&", "5", ";", "&", "x", ";", "&", "A" } },
        { "set C reads pairs", "12345", 'C', { "12", "34", "5" } },
        { "set C still sees sequences", "1&B;23", 'C', { "1&", "B;", "23" } },
        { "set C sequence first", "&B;23", 'C', { "&B;|B", "23" } },
        { "&FNC1; is not read as a token", "&FNC1;", 0, { "&", "F", "N", "C", "1", ";" } },
    };
    for (const auto& row : rows)
        EXPECT_EQ(Tokens(row.text, row.set), row.tokens) << row.note;
}

// With dropFunctionCodes false, only the set sequences are removed; with true, &1; to &4; go as
// well. An unknown sequence such as &x; is always kept.
TEST(Code128, StripControls)
{
    struct Row {
        std::string text;
        bool dropFunctionCodes;
        std::string expected;
    } rows[] = {
        { "&A;ab&b;cd&S;e", false, "abcde" },
        { "&C;12&1;34&4;", false, "12&1;34&4;" },
        { "&C;12&1;34&4;", true, "1234" },
        { "a&x;b", true, "a&x;b" },
        { "", true, "" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(StripCode128Controls(row.text, row.dropFunctionCodes), row.expected) << row.text;
}

// A run of digits switches to set C only with at least five digits or when the text is all digits.
// It takes an even count, so in "AB12345" set C holds 1234 and set B takes back the 5. Control
// characters go to set A, and in a set B text they come in with a shift.
TEST(Code128, AutoSelectSets)
{
    struct Row {
        const char* note;
        std::string text;
        std::string expected;
    } rows[] = {
        { "example: no qualifying run", "AB1234", "&B;AB1234" },
        { "example: run of five", "AB12345", "&B;AB&C;1234&B;5" },
        { "example: digits only", "12345678", "&C;12345678" },
        { "four digits ending the text do not qualify", "1234", "&B;1234" },
        { "five digits do", "12345", "&C;1234&B;5" },
        { "explicit sets are dropped", "&A;ab&C;cd", "&B;abcd" },
        { "function codes stay", "&1;0112345678", "&B;&1;&C;0112345678" },
        { "lower case is set B", "abc", "&B;abc" },
        { "a control character is an A chunk, shifted",
            "ab\x01"
            "cd",
            "&B;ab&S;\x01&B;cd" },
        { "control characters at the start, then a shifted letter",
            "\x01\x02"
            "a",
            "&A;\x01\x02&S;a" },
        { "empty", "", "" },
    };
    // Any explicit sets in the input are dropped and chosen again, while function codes are kept
    // in place.
    for (const auto& row : rows)
        EXPECT_EQ(AutoSelectCode128Sets(row.text), row.expected) << row.note;
}

} // namespace
