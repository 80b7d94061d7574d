// The PDF417 self-check against symbols of the encoder: they keep every
// rule, and each kind of damage is caught with the rule it breaks.
#include "labelapp/verify/Pdf417SelfCheck.h"
#include "barcode/matrix/pdf417/frxBarcodePDF417.h"

#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds a symbol with the encoder's layout (data columns, module rows, error level and module
// width) but with the caller's codewords, so a damaged set can be checked against an intact
// layout. The span does not own the codewords, and the lambda holds pdf by reference, so both must
// outlive the symbol. With withRows false, isDark stays empty.
labelapp::Pdf417Symbol symbolOf(const TfrxBarcodePDF417& pdf, std::span<const int> codewords, bool withRows = true)
{
    labelapp::Pdf417Symbol s { codewords, pdf.DataColumns(), pdf.ModuleRows(), pdf.ErrorLevel(), {},
        pdf.ModuleColumns() };
    if (withRows)
        s.isDark = [&pdf](int row, int column) { return pdf.IsDark(row, column); };
    return s;
}

TEST(Pdf417SelfCheck, SymbolsOfTheEncoderPass)
{
    // Each text meets four error levels: a short item code, 44 digits, 400 repeated letters, and
    // text with a tab and a control character.
    const std::u16string texts[] = { u"TP-000123", u"12345678901234567890123456789012345678901234",
        std::u16string(400, u'x'), u"Mixed 123 text\twith\x01 bytes" };
    for (const auto& text : texts)
        for (auto level : { PDF417ErrorCorrection::AutoCorr, PDF417ErrorCorrection::Level0,
                 PDF417ErrorCorrection::Level5, PDF417ErrorCorrection::Level8 }) {
            TfrxBarcodePDF417 pdf;
            pdf.SetErrorCorrection(level);
            pdf.SetText(text);
            // The copy gives the symbol's span storage that lives through the check.
            const std::vector<int> cw(pdf.Codewords().begin(), pdf.Codewords().end());
            EXPECT_EQ(labelapp::checkPdf417(symbolOf(pdf, cw)), "")
                << "level " << static_cast<int>(level) << ", " << text.size() << " characters";
        }
}

TEST(Pdf417SelfCheck, ErrorCorrectionMakesEveryRootOfTheGeneratorAZero)
{
    // The whole sequence, read as a polynomial over GF(929) with the first
    // codeword highest, vanishes at 3, 3^2, ..., 3^k: what a reader's
    // syndromes test.
    std::mt19937 random(929);
    std::uniform_int_distribution<int> value(0, 928);
    // Level L adds 2 << L check codewords, from 2 at level 0 up to 512 at level 8, after 20 + 7L
    // random data codewords.
    for (int level = 0; level <= 8; ++level) {
        std::vector<int> sequence(20 + level * 7);
        for (int& v : sequence)
            v = value(random);
        const std::vector<int> check = labelapp::pdf417ErrorCorrection(sequence, level);
        ASSERT_EQ(check.size(), std::size_t { 2u << level });
        sequence.insert(sequence.end(), check.begin(), check.end());
        // Horner's rule evaluates the sequence at root with the first codeword highest, while root
        // steps through 3, 9, 27 and on, modulo 929.
        long long root = 1;
        for (int j = 1; j <= (2 << level); ++j) {
            root = root * 3 % 929;
            long long sum = 0;
            for (int c : sequence)
                sum = (sum * root + c) % 929;
            EXPECT_EQ(sum, 0) << "level " << level << ", root 3^" << j;
        }
    }
}

TEST(Pdf417SelfCheck, DamageIsCaughtWithItsRule)
{
    TfrxBarcodePDF417 pdf;
    pdf.SetErrorCorrection(PDF417ErrorCorrection::Level2);
    pdf.SetText(u"TP-000123 stock item 42");
    const std::vector<int> good(pdf.Codewords().begin(), pdf.Codewords().end());
    // Level 2 gives ec = 8 check codewords, and dataCount is everything ahead of them, the length
    // descriptor included.
    const int ec = 2 << pdf.ErrorLevel();
    const int dataCount = static_cast<int>(good.size()) - ec;

    struct Damage {
        const char* name;
        int index;
        int delta;
        const char* rule;
    };
    // Index 0 is the length descriptor and dataCount + 1 is the second check codeword, which the
    // fault numbers from 1. Adding 929 moves any valid value past 928.
    const Damage damages[] = {
        { "a data codeword", 2, 1, "error correction codeword" },
        { "the last data codeword", dataCount - 1, 17, "error correction codeword" },
        { "an error correction codeword", dataCount + 1, 1, "error correction codeword 2 of" },
        { "the length descriptor", 0, -1, "length descriptor" },
        { "a codeword out of range", 3, 929, "outside 0 to 928" },
    };
    for (const Damage& d : damages) {
        std::vector<int> bad = good;
        bad[d.index] += d.delta;
        // Built without isDark, so no drawn rows are offered alongside the damaged copy.
        const std::string fault = labelapp::checkPdf417(symbolOf(pdf, bad, false));
        EXPECT_NE(fault.find(d.rule), std::string::npos) << d.name << ": " << fault;
    }

    // Dropping the last codeword leaves the set one short of what the unchanged layout holds.
    std::vector<int> shortSet(good.begin(), good.end() - 1);
    EXPECT_NE(labelapp::checkPdf417(symbolOf(pdf, shortSet, false)).find("do not fill"), std::string::npos);

    labelapp::Pdf417Symbol tooFewRows = symbolOf(pdf, good, false);
    // 2 rows and 31 columns lie one step outside the ranges 3 to 90 and 1 to 30.
    tooFewRows.rows = 2;
    EXPECT_NE(labelapp::checkPdf417(tooFewRows).find("3 to 90"), std::string::npos);
    labelapp::Pdf417Symbol tooWide = symbolOf(pdf, good, false);
    tooWide.columns = 31;
    EXPECT_NE(labelapp::checkPdf417(tooWide).find("1 to 30"), std::string::npos);
}

TEST(Pdf417SelfCheck, RowsAreCheckedModuleByModule)
{
    TfrxBarcodePDF417 pdf;
    pdf.SetText(u"TP-000123");
    const std::vector<int> cw(pdf.Codewords().begin(), pdf.Codewords().end());
    struct Flip {
        int row, column;
        const char* rule;
    };
    const int width = pdf.ModuleColumns();
    // Column 9 is inside the 17-module start pattern and width - 3 is inside the stop pattern. 17
    // + 17 + 5 = 39 is five modules into the second 17-module character, with the left row
    // indicator counting as the first.
    const Flip flips[] = {
        { 0, 9, "start pattern" },
        { 1, width - 3, "stop pattern" },
        { 2, 17 + 17 + 5, "symbol character 2" },
    };
    for (const Flip& f : flips) {
        labelapp::Pdf417Symbol s = symbolOf(pdf, cw);
        // f is captured by value, so each lambda keeps its own module; every other module reads
        // straight from pdf.
        s.isDark = [&pdf, f](int row, int column) {
            const bool dark = pdf.IsDark(row, column);
            return row == f.row && column == f.column ? !dark : dark;
        };
        const std::string fault = labelapp::checkPdf417(s);
        EXPECT_NE(fault.find(f.rule), std::string::npos) << f.rule << ": " << fault;
        // Rows are named from 1 in the fault, so index 0 is reported as row 1.
        EXPECT_NE(fault.find("row " + std::to_string(f.row + 1)), std::string::npos) << fault;
    }
    // A row drawn with another row's cluster: rows 1 and 2 swapped.
    labelapp::Pdf417Symbol swapped = symbolOf(pdf, cw);
    // Both rows keep valid patterns; only the cluster expected for each row number no longer
    // matches.
    swapped.isDark = [&pdf](int row, int column) { return pdf.IsDark(row == 0 ? 1 : row == 1 ? 0 : row, column); };
    EXPECT_NE(labelapp::checkPdf417(swapped).find("cluster"), std::string::npos);
}

} // namespace
