// The symbol tables against the structural rules of their standards (element
// counts, widths, parity); the decode test checks them against a reader.
#include "barcode/linear/frxBarcod_tables.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace frxbarcod_tables;

namespace {

// Adds the width digits at from, from+step, and so on. With bars at even positions, step 1 gives
// all modules and step 2 from 0 gives the bar modules: Sum("231112", 0, 2) = 2 + 1 + 1 = 4.
int Sum(std::string_view widths, int from, int step)
{
    int s = 0;
    for (std::size_t i = from; i < widths.size(); i += step)
        s += widths[i] - '0';
    return s;
}

// In the module alphabet, '1' is a space and '6' a bar of width class 2, so this counts the
// elements of the second, wide class.
int Wide(std::string_view modules)
{
    int n = 0;
    for (char c : modules)
        n += c == '1' || c == '6';
    return n;
}

TEST(frxBarcodTables, Code128PatternsAreElevenModulesWithEvenBars)
{
    std::set<std::string> seen;
    // Checks all 106 values, which includes the start characters 103 to 105 that Code128Of places
    // first. Each must have six elements, eleven modules and an even number of bar modules, and no
    // pattern may repeat.
    for (int v = 0; v < 106; ++v) {
        const std::string w = kCode128[v].data;
        ASSERT_EQ(w.size(), 6u) << v;
        EXPECT_EQ(Sum(w, 0, 1), 11) << v;
        EXPECT_EQ(Sum(w, 0, 2) % 2, 0) << v; // ISO/IEC 15417: even bar modules
        EXPECT_TRUE(seen.insert(w).second) << v;
    }
    // Spot checks at the ends of each column: set A ends at '_', set B at '~', and set C at "99".
    EXPECT_EQ(kCode128[0].a, ' ');
    EXPECT_EQ(kCode128[63].a, '_');
    EXPECT_EQ(kCode128[94].b, '~');
    EXPECT_STREQ(kCode128[99].c, "99");
}

TEST(frxBarcodTables, Code93PatternsAreNineModulesOfThreeBars)
{
    std::set<std::string> seen;
    for (const auto& e : kCode93) {
        const std::string w = e.data;
        // Six elements totalling nine modules, each pattern distinct from the others.
        ASSERT_EQ(w.size(), 6u) << e.c;
        EXPECT_EQ(Sum(w, 0, 1), 9) << e.c;
        EXPECT_TRUE(seen.insert(w).second) << e.c;
    }
}

TEST(frxBarcodTables, Code39HasThreeWideOfNine)
{
    std::set<std::string> seen;
    for (const auto& e : kCode39) {
        // Nine elements per character. The gap that C39 in frxBarcodTest appends is not part of
        // the entry.
        ASSERT_EQ(std::string(e.data).size(), 9u) << e.c;
        EXPECT_EQ(Wide(e.data), 3) << e.c;
        EXPECT_TRUE(seen.insert(e.data).second) << e.c;
    }
    // Every character of every full-ASCII pair must have a non-negative index, that is, be present
    // in the base table it is encoded with.
    for (const char* pair : kCode39Ascii)
        for (const char* p = pair; *p; ++p)
            EXPECT_GE(kCode39Index[static_cast<unsigned char>(*p)], 0) << pair;
    for (const char* pair : kCode93Ascii)
        for (const char* p = pair; *p; ++p)
            EXPECT_GE(kCode93Index[static_cast<unsigned char>(*p)], 0) << pair;
}

TEST(frxBarcodTables, EanSetsAreSevenModulesWithTheirParity)
{
    for (int d = 0; d < 10; ++d) {
        const std::string l = kEanL[d], g = kEanG[d], r = kEanR[d];
        // Element width is the class plus one, for bars ('5' upward) and spaces ('0' upward)
        // alike; for example, '7' counts 3 modules and '1' counts 2.
        auto modules = [](const std::string& s) {
            int n = 0;
            for (char c : s)
                n += (c >= '5' ? c - '5' : c - '0') + 1;
            return n;
        };
        auto barModules = [](const std::string& s) {
            int n = 0;
            for (char c : s)
                n += c >= '5' ? c - '5' + 1 : 0;
            return n;
        };
        EXPECT_EQ(modules(l), 7) << d;
        EXPECT_EQ(modules(g), 7) << d;
        EXPECT_EQ(modules(r), 7) << d;
        EXPECT_EQ(barModules(l) % 2, 1) << d; // set A: odd parity
        EXPECT_EQ(barModules(g) % 2, 0) << d; // set B: even parity
        // The right-hand set is the B-set pattern read backwards.
        EXPECT_EQ(std::string(r.rbegin(), r.rend()), g) << d;
        EXPECT_EQ(std::string(k2of5[d]).find('1') != std::string::npos, true);
        // The 2 of 5 entries are five width flags, '1' marking a wide element.
        EXPECT_EQ(Wide(k2of5[d]), 2) << d; // as flags: two wide of five
    }
}

TEST(frxBarcodTables, CodabarAndPostNet)
{
    // Each Codabar entry has seven elements; callers add the gap "0" between characters.
    for (const auto& e : kCodabar)
        EXPECT_EQ(std::string(e.data).size(), 7u) << e.c;
    for (const char* p : kPostNet) {
        int tall = 0;
        for (const char* c = p; *c; ++c)
            tall += *c == '5';
        EXPECT_EQ(tall, 2) << p; // two of five bars tall
    }
}

// Digit values that the standards build into their patterns: 2 of 5 and
// POSTNET weight their five elements 1-2-4-7-0 and 7-4-2-1-0 (zero is the one
// summing to 11), MSI spells the digit in binary, Code 39 numbers its
// characters 0-9, A-Z, "-", ".", space, "$", "/", "+", "%".
TEST(frxBarcodTables, DigitValuesOfThePatterns)
{
    // Sums the weights of the marked elements, reading every `step`-th character; PostNet uses
    // step 2 because bars and gaps alternate. A sum of 11 stands for 0. Worked example with
    // weights 1-2-4-7-0: marks at positions 0 and 3 give 1 + 7 = 8, and marks at 2 and 3 give 4 +
    // 7 = 11, which means 0.
    auto weighted = [](const char* marks, char marked, const int(&weights)[5], int step) {
        int v = 0;
        for (int i = 0; i < 5; ++i)
            v += marks[i * step] == marked ? weights[i] : 0;
        return v == 11 ? 0 : v;
    };
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(weighted(k2of5[d], '1', { 1, 2, 4, 7, 0 }, 1), d) << "2 of 5 " << d;
        EXPECT_EQ(weighted(kPostNet[d], '5', { 7, 4, 2, 1, 0 }, 2), d) << "PostNet " << d;
        int bits = 0;
        for (int i = 0; i < 4; ++i) {
            // Each MSI bit is two characters: "60" (wide bar, narrow space) reads as 1 and "51" as
            // 0, most significant bit first, so 0, 1, 0, 1 gives 5.
            const std::string bit(kMsi[d] + 2 * i, 2);
            ASSERT_TRUE(bit == "60" || bit == "51") << "MSI " << d;
            bits = bits * 2 + (bit == "60");
        }
        EXPECT_EQ(bits, d) << "MSI " << d;
    }
    const std::string order = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    for (int v = 0; v < 43; ++v) {
        // Looks each character up through the index and checks that the entry's chk value equals
        // its position in `order`.
        const auto& e = kCode39[kCode39Index[static_cast<unsigned char>(order[v])]];
        EXPECT_EQ(e.c, order[v]);
        EXPECT_EQ(e.chk, v) << order[v];
    }
    for (int v = 0; v < 106; ++v) {
        // Codes outside a column's range must hold a space, or two spaces in set C.
        EXPECT_EQ(kCode128[v].a, v < 64 ? ' ' + v : ' ') << v;
        EXPECT_EQ(kCode128[v].b, v < 95 ? ' ' + v : ' ') << v;
        EXPECT_EQ(std::string(kCode128[v].c, 2), v < 100 ? std::to_string(v / 10) + std::to_string(v % 10) : "  ") << v;
    }
}

} // namespace
