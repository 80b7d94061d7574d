// Data masks and the penalty rules that choose among them.
#include "barcode/matrix/qr/TEncoder.h"
#include "barcode/matrix/qr/TMaskTrials.h"
#include "barcode/matrix/qr/TMaskUtil.h"
#include "barcode/matrix/qr/TMatrixUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

// A matrix from rows of '0' and '1'.
TByteMatrix fromRows(const std::vector<std::string>& rows)
{
    TByteMatrix m(static_cast<int>(rows.empty() ? 0 : rows[0].size()), static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            m.SetBoolean(static_cast<int>(x), static_cast<int>(y), rows[y][x] == '1');
    return m;
}

TEST(QRMask, PredicatesAtChosenModules)
{
    struct Row {
        int mask, x, y;
        bool inverted;
    };
    // ISO/IEC 18004 table 10 with i = row (y), j = column (x).
    const Row rows[] = {
        { 0, 0, 0, true },
        { 0, 1, 0, false },
        { 1, 5, 2, true },
        { 1, 5, 3, false },
        { 2, 3, 1, true },
        { 2, 4, 1, false },
        { 3, 1, 2, true },
        { 3, 1, 1, false },
        { 4, 2, 1, true },
        { 4, 3, 1, false },
        { 4, 0, 2, false },
        { 5, 6, 1, true },
        { 5, 3, 1, false },
        { 6, 2, 1, true },
        { 6, 3, 1, false },
        { 7, 1, 1, false },
        { 7, 2, 0, true },
        { 7, 3, 1, true },
    };
    const TMaskUtil util;
    for (const Row& r : rows)
        EXPECT_EQ(util.GetDataMaskBit(r.mask, r.x, r.y), r.inverted)
            << "mask " << r.mask << " at x " << r.x << " y " << r.y;
    EXPECT_FALSE(util.GetDataMaskBit(8, 0, 0));
    // Every mask repeats every 6 columns and 12 rows; coordinates far out,
    // where x * y and x + y leave the int range, follow the same period.
    for (int mask = 0; mask < 8; ++mask)
        EXPECT_EQ(util.GetDataMaskBit(mask, 1'200'000'000, 1'200'000'000), util.GetDataMaskBit(mask, 0, 0))
            << "mask " << mask;
}

struct PenaltyRow {
    const char* note;
    std::vector<std::string> rows;
    int rule1, rule2, rule3;
};

TEST(QRMask, PenaltyRulesOneToThree)
{
    const PenaltyRow rows[] = {
        { "run of 5 in a row: 3; its columns are runs of 1", { "11111", "01010" }, 3, 0, 0 },
        { "run of 7: 3 + 2", { "1111111", "0101010" }, 5, 0, 0 },
        { "runs do not wrap from one row into the next", { "0001111", "1110101" }, 0, 0, 0 },
        { "2 x 2 squares overlap: three in a 2 x 4 block", { "1111", "1111" }, 0, 9, 0 },
        { "column run of 6", { "10", "11", "10", "11", "10", "11" }, 3 + 1, 0, 0 },
        { "finder-like run with four light modules after it", { "10111010000" }, 0, 0, 40 },
        { "four light modules before it", { "00001011101" }, 0, 0, 40 },
        { "light on both sides still scores once", { "000010111010000" }, 0, 0, 40 },
        { "the quiet zone does not count as light", { "1011101000" }, 0, 0, 0 },
        { "only single-module units are recognised", { "110011111100110000" }, 4, 0, 0 },
    };
    const TMaskUtil util;
    for (const PenaltyRow& r : rows) {
        const TByteMatrix m = fromRows(r.rows);
        EXPECT_EQ(util.ApplyMaskPenaltyRule1(m), r.rule1) << r.note;
        EXPECT_EQ(util.ApplyMaskPenaltyRule2(m), r.rule2) << r.note;
        EXPECT_EQ(util.ApplyMaskPenaltyRule3(m), r.rule3) << r.note;
    }
}

// Rule 4 is this system's own: at most one point, halves to even.
TEST(QRMask, PenaltyRuleFourGivesAtMostOnePoint)
{
    struct Row {
        int dark; // of 100 modules
        int expected;
        const char* note;
    };
    const Row rows[] = {
        { 76, 1, "more than 75 % dark" },
        { 74, 0, "less than 75 % dark" },
        { 75, 0, "exactly 75 %: 0.5 rounds to even 0" },
        { 24, 1, "fewer than 25 % dark" },
        { 50, 0, "balanced" },
        { 0, 1, "all light" },
        { 100, 1, "all dark (the standard would give 100)" },
    };
    const TMaskUtil util;
    for (const Row& r : rows) {
        TByteMatrix m(10, 10);
        for (int i = 0; i < r.dark; ++i)
            m.SetBoolean(i % 10, i / 10, true);
        EXPECT_EQ(util.ApplyMaskPenaltyRule4(m), r.expected) << r.note;
    }
}

// The word-at-a-time scorer the encoder uses against the rules as written,
// rule by rule, on random matrices of every word count (and on sparse and
// dense ones, where runs and squares abound).
TEST(QRMask, PackedScorerAgreesWithTheRules)
{
    std::mt19937 random(20240611);
    const TMaskUtil util;
    for (const int n : { 1, 7, 21, 63, 64, 65, 101, 128, 129, 177, 192 })
        for (const int densityPercent : { 50, 10, 90 }) {
            TByteMatrix m(n, n);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    m.SetBoolean(x, y, static_cast<int>(random() % 100) < densityPercent);
            std::vector<TPackedLine> rows, columns;
            PackMatrix(m, rows, columns);
            const TPackedPenalty p = ScorePackedMatrix(rows, columns, n);
            SCOPED_TRACE("size " + std::to_string(n) + " density " + std::to_string(densityPercent));
            EXPECT_EQ(p.rule1, util.ApplyMaskPenaltyRule1(m));
            EXPECT_EQ(p.rule2, util.ApplyMaskPenaltyRule2(m));
            EXPECT_EQ(p.rule3, util.ApplyMaskPenaltyRule3(m));
            EXPECT_EQ(p.rule4, util.ApplyMaskPenaltyRule4(m));
        }
}

// Inputs whose lowest penalty is shared by two masks (found by search).
TEST(QRMask, TieGoesToTheLowerMask)
{
    struct Row {
        std::u16string text;
        TQRErrorLevels level;
        int lower, higher;
    };
    const Row rows[] = {
        { u"4", ecM, 0, 6 },
        { u"66", ecM, 3, 4 },
        { u"119", ecL, 1, 3 },
    };
    for (const Row& r : rows) {
        const TErrorCorrectionLevel level(r.level);
        TEncoder encoder;
        TQRCode code;
        encoder.Encode(r.text, qrAuto, code, level);
        ASSERT_NE(code.Matrix(), nullptr);
        const auto version = TVersion::GetVersionForNumber(code.Version());
        TBitArray bits;
        for (const auto c : encoder.Codewords())
            bits.AppendBits(c, 8);
        // Score all eight trial matrices independently of the encoder's choice.
        std::vector<int> scores;
        TByteMatrix trial(code.MatrixWidth(), code.MatrixWidth());
        TMatrixUtil matrixUtil;
        for (int mask = 0; mask < 8; ++mask) {
            matrixUtil.BuildMatrix(bits, level, *version, mask, trial);
            scores.push_back(TMaskUtil().CalculateMaskPenalty(trial));
        }
        const int best = *std::min_element(scores.begin(), scores.end());
        SCOPED_TRACE(std::string(r.text.begin(), r.text.end()));
        EXPECT_EQ(scores[static_cast<std::size_t>(r.lower)], best);
        EXPECT_EQ(scores[static_cast<std::size_t>(r.higher)], best);
        EXPECT_EQ(code.MaskPattern(), r.lower);
        // The final matrix is the trial with the winning mask.
        matrixUtil.BuildMatrix(bits, level, *version, r.lower, trial);
        EXPECT_EQ(code.Matrix()->GetArray(), trial.GetArray());
    }
}

// The choice is the first lowest score over all eight masks, for symbols
// of several sizes (the encoder may compute the scores its own way).
TEST(QRMask, ChosenMaskHasTheLowestScore)
{
    const std::u16string texts[]
        = { u"12345678", u"HELLO WORLD 2024", std::u16string(300, u'q'), std::u16string(1500, u'5') };
    for (const auto& text : texts)
        for (const TQRErrorLevels lv : { ecL, ecH }) {
            const TErrorCorrectionLevel level(lv);
            TEncoder encoder;
            TQRCode code;
            encoder.Encode(text, qrAuto, code, level);
            ASSERT_NE(code.Matrix(), nullptr);
            const auto version = TVersion::GetVersionForNumber(code.Version());
            TBitArray bits;
            for (const auto c : encoder.Codewords())
                bits.AppendBits(c, 8);
            TByteMatrix trial(code.MatrixWidth(), code.MatrixWidth());
            TMatrixUtil matrixUtil;
            int best = INT_MAX;
            int bestMask = -1;
            for (int mask = 0; mask < 8; ++mask) {
                matrixUtil.BuildMatrix(bits, level, *version, mask, trial);
                const int score = TMaskUtil().CalculateMaskPenalty(trial);
                if (score < best) {
                    best = score;
                    bestMask = mask;
                }
            }
            EXPECT_EQ(code.MaskPattern(), bestMask) << "length " << text.size() << " level " << int(lv);
        }
}

} // namespace
