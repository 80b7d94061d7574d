// Matrix construction: function patterns, format and version information.
#include "QRTestSupport.h"

#include "barcode/matrix/qr/TEncoder.h"
#include "barcode/matrix/qr/TMatrixUtil.h"

#include <gtest/gtest.h>

namespace {

// Remainder of a polynomial over GF(2) (bit i = coefficient of x^i).
int gf2Mod(int value, int poly)
{
    const int polyBits = 32 - __builtin_clz(static_cast<unsigned>(poly));
    for (int bit = 31; bit >= polyBits - 1; --bit)
        if (value & (1 << bit))
            value ^= poly << (bit - polyBits + 1);
    return value;
}

int countEmpty(const TByteMatrix& m)
{
    int n = 0;
    for (const auto c : m.GetArray())
        n += c == TByteMatrix::kEmpty;
    return n;
}

// After the function patterns and the format and version information, the
// free cells are exactly the codeword modules plus the remainder bits; from
// version 7 on 36 of them go to the two version information blocks.
TEST(QRMatrix, FunctionPatternsLeaveTheDataModulesFree)
{
    for (int v = 1; v <= 40; ++v) {
        const auto version = TVersion::GetVersionForNumber(v);
        const int w = version->GetDimensionForVersion();
        TByteMatrix m(w, w);
        TMatrixUtil util;
        util.ClearMatrix(m);
        util.EmbedBasicPatterns(*version, m);
        util.EmbedTypeInfo(TErrorCorrectionLevel(ecM), 3, m);
        const int beforeVersionInfo = countEmpty(m);
        util.MaybeEmbedVersionInfo(*version, m);
        const int free = countEmpty(m);
        SCOPED_TRACE("version " + std::to_string(v));
        EXPECT_FALSE(util.FMatrixUtilError);
        EXPECT_EQ(beforeVersionInfo - free, v >= 7 ? 36 : 0);
        EXPECT_EQ(free / 8, version->GetTotalCodewords());
        EXPECT_LT(free % 8, 8);
        // The dark module beside the lower-left finder.
        EXPECT_EQ(m.Get(8, w - 8), 1);
    }
}

struct InfoRow {
    int value;
    int expected;
    const char* source;
};

TEST(QRMatrix, FormatAndVersionWordsMatchTheStandard)
{
    const InfoRow format[] = {
        { TMatrixUtil::MakeTypeInfoBits(TErrorCorrectionLevel(ecM), 0), 0x5412, "ISO/IEC 18004 annex C, M mask 0" },
        { TMatrixUtil::MakeTypeInfoBits(TErrorCorrectionLevel(ecL), 0), 0x77C4, "ISO/IEC 18004 annex C, L mask 0" },
        { TMatrixUtil::MakeVersionInfoBits(7), 0x07C94, "ISO/IEC 18004 annex D, version 7" },
        { TMatrixUtil::MakeVersionInfoBits(40), 0x28C69, "ISO/IEC 18004 annex D, version 40" },
    };
    for (const InfoRow& r : format)
        EXPECT_EQ(r.value, r.expected) << r.source;
    // Every word is a code word of its BCH code.
    for (const TQRErrorLevels lv : { ecL, ecM, ecQ, ecH })
        for (int mask = 0; mask < 8; ++mask)
            EXPECT_EQ(gf2Mod(TMatrixUtil::MakeTypeInfoBits(TErrorCorrectionLevel(lv), mask) ^ 0x5412, 0x537), 0);
    for (int v = 7; v <= 40; ++v) {
        EXPECT_EQ(gf2Mod(TMatrixUtil::MakeVersionInfoBits(v), 0x1F25), 0) << v;
        EXPECT_EQ(TMatrixUtil::MakeVersionInfoBits(v) >> 12, v);
    }
}

struct SymbolRow {
    std::u16string text;
    TQRErrorLevels level;
    int version;
};

// Encoded symbols: both format copies read back as the level and the chosen
// mask, both version copies as the version from 7 on.
TEST(QRMatrix, InformationReadsBackFromEncodedSymbols)
{
    const SymbolRow rows[] = {
        { u"12345678", ecL, 1 },
        { u"HELLO WORLD", ecM, 1 },
        { qrtest::repeat(u'7', 178), ecQ, 6 },
        { qrtest::repeat(u'7', 179), ecQ, 7 },
        { qrtest::repeat(u'x', 400), ecH, 21 },
        { qrtest::repeat(u'Z', 4296), ecL, 40 },
    };
    constexpr int kLevelBits[4] = { 1, 0, 3, 2 };
    for (const SymbolRow& r : rows) {
        TEncoder encoder;
        TQRCode code;
        encoder.Encode(r.text, qrAuto, code, TErrorCorrectionLevel(r.level));
        ASSERT_NE(code.Matrix(), nullptr);
        const TByteMatrix& m = *code.Matrix();
        SCOPED_TRACE("level " + std::to_string(int(r.level)) + " length " + std::to_string(r.text.size()));
        EXPECT_EQ(code.Version(), r.version);
        EXPECT_EQ(m.Width(), 17 + 4 * r.version);
        const int format = qrtest::readFormatCopy1(m) ^ 0x5412;
        EXPECT_EQ(qrtest::readFormatCopy2(m) ^ 0x5412, format);
        EXPECT_EQ(format >> 13, kLevelBits[r.level]);
        EXPECT_EQ((format >> 10) & 7, code.MaskPattern());
        EXPECT_TRUE(TQRCode::IsValidMaskPattern(code.MaskPattern()));
        if (r.version >= 7) {
            EXPECT_EQ(qrtest::readVersionCopy(m, false), TMatrixUtil::MakeVersionInfoBits(r.version));
            EXPECT_EQ(qrtest::readVersionCopy(m, true), TMatrixUtil::MakeVersionInfoBits(r.version));
        }
        for (const auto c : m.GetArray())
            ASSERT_LE(c, 1); // every cell set
    }
}

TEST(QRMatrix, BuildMatrixRefusesAMatrixOfTheWrongSize)
{
    TByteMatrix m(20, 20);
    TMatrixUtil util;
    EXPECT_THROW(util.BuildMatrix(TBitArray(), TErrorCorrectionLevel(ecL), *TVersion::GetVersionForNumber(1), 0, m),
        std::invalid_argument);
}

} // namespace
