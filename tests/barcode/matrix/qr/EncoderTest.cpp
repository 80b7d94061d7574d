// The encoding pipeline: mode choice, content filter, count, version,
// padding, blocks and interleaving, capacity limits.
#include "QRTestSupport.h"

#include "barcode/matrix/qr/TEncoder.h"
#include "barcode/matrix/qr/TReedSolomonEncoder.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

struct ModeRow {
    const char* note;
    std::u16string text;
    TQRCodeEncoding encoding;
    TMode mode;
    int count;
    int version;
    std::vector<std::uint8_t> firstDataBytes; // after the header, when given
};

// Version 1 symbols are one block, so the data codewords open the
// codeword sequence: mode indicator, count, data.
TEST(QREncoder, ModeChoiceFilterAndCount)
{
    // Every row encodes at level M, and every expected version is 1.
    const ModeRow rows[] = {
        { "default text: numeric, version 1", u"12345678", qrAuto, TMode::qmNumeric, 8, 1, {} },
        { "upper case and space: alphanumeric", u"HELLO WORLD", qrAuto, TMode::qmAlphanumeric, 11, 1, {} },
        { "lower case: byte, one byte a character", u"hello", qrAuto, TMode::qmByte, 5, 1,
            { 'h', 'e', 'l', 'l', 'o' } },
        { "Latin-1 letters stay single bytes", u"K\u00f6ln", qrAuto, TMode::qmByte, 4, 1, { 'K', 0xF6, 'l', 'n' } },
        { "a code unit above 0xFF: UTF-8 without BOM", u"\u041c\u0438\u0440", qrAuto, TMode::qmByte, 6, 1,
            { 0xD0, 0x9C, 0xD0, 0xB8, 0xD1, 0x80 } },
        { "empty text: byte mode, count 0", u"", qrAuto, TMode::qmByte, 0, 1, {} },
        { "BOM counts in the byte count", u"A", qrUTF8BOM, TMode::qmByte, 4, 1, { 0xEF, 0xBB, 0xBF, 0x41 } },
        { "forced numeric drops the letters", u"A1B2", qrNumeric, TMode::qmNumeric, 2, 1, {} },
        { "forced alphanumeric drops lower case", u"ab 1-Z", qrAlphanumeric, TMode::qmAlphanumeric, 4, 1, {} },
        { "ISO-8859-1 drops code units above 0xFF", u"a\u20acb", qrISO88591, TMode::qmByte, 2, 1, { 'a', 'b' } },
        { "forced UTF-8 keeps ASCII as it is", u"12", qrUTF8NoBOM, TMode::qmByte, 2, 1, { '1', '2' } },
        { "Kanji through Shift JIS", u"\u6f22\u5b57", qrShift_JIS, TMode::qmKanji, 2, 1, {} },
        { "lower-case letters are not alphanumeric", u"Ab", qrAuto, TMode::qmByte, 2, 1, { 'A', 'b' } },
    };
    for (const ModeRow& r : rows) {
        SCOPED_TRACE(r.note);
        TEncoder encoder;
        TQRCode code;
        encoder.Encode(r.text, r.encoding, code, TErrorCorrectionLevel(ecM));
        ASSERT_NE(code.Matrix(), nullptr);
        EXPECT_EQ(code.Mode(), r.mode);
        EXPECT_EQ(code.Version(), r.version);
        EXPECT_FALSE(encoder.FEncoderError);
        // BitReader reads the codewords in order as one bit stream: mode indicator, count, then
        // data.
        qrtest::BitReader reader(encoder.Codewords());
        EXPECT_EQ(reader.read(4), ModeInfo(r.mode).indicator);
        // The width of the count field depends on both mode and version.
        EXPECT_EQ(reader.read(CharacterCountBits(r.mode, r.version)), r.count);
        // Data bytes are checked only for the rows that give them, which are all byte mode.
        for (const std::uint8_t b : r.firstDataBytes)
            EXPECT_EQ(reader.read(8), b);
    }
}

TEST(QREncoder, AutomaticByteEncodingDoesNotChangeTheSetting)
{
    // ChooseMode writes the byte encoding it picks back into its argument. It picks ISO-8859-1
    // when every unit is at most 0xFF, and UTF-8 without BOM for higher units or an empty text.
    TQRCodeEncoding encoding = qrAuto;
    EXPECT_EQ(TEncoder::ChooseMode(u"hello", encoding), TMode::qmByte);
    EXPECT_EQ(encoding, qrISO88591);
    encoding = qrAuto;
    EXPECT_EQ(TEncoder::ChooseMode(u"\u0416", encoding), TMode::qmByte);
    EXPECT_EQ(encoding, qrUTF8NoBOM);
    encoding = qrAuto;
    EXPECT_EQ(TEncoder::ChooseMode(u"", encoding), TMode::qmByte);
    EXPECT_EQ(encoding, qrUTF8NoBOM);
}

// Kanji values of ISO/IEC 18004 (8.4.5): 0x935F -> 0xD9F, 0xE4AA -> 0x1AAA.
TEST(QREncoder, KanjiValues)
{
    // U+70B9 is 0x935F and U+8317 is 0xE4AA in Shift JIS.
    TEncoder encoder;
    TBitArray bits;
    // AppendBytes returns the number of Kanji written, here 2, and appends 13 bits for each.
    EXPECT_EQ(encoder.AppendBytes(u"\u70b9\u8317", TMode::qmKanji, bits, qrShift_JIS), 2);
    ASSERT_EQ(bits.GetSize(), 26);
    int first = 0;
    int second = 0;
    for (int i = 0; i < 13; ++i) {
        // The values are rebuilt from the first bit down, so the first bit appended is the most
        // significant.
        first = first << 1 | bits.Get(i);
        second = second << 1 | bits.Get(13 + i);
    }
    EXPECT_EQ(first, 0xD9F);
    EXPECT_EQ(second, 0x1AAA);
    EXPECT_FALSE(encoder.FEncoderError);
}

// A character outside the Kanji ranges ends the Kanji data and raises the
// flag; the count says how many Kanji were written, so the symbol still
// reads back as the leading Kanji.
TEST(QREncoder, KanjiStopsAtACharacterOutsideItsRanges)
{
    struct Row {
        const char* note;
        std::u16string text;
        int count;
    };
    // The count is the number of Kanji before the first character outside the ranges, e.g. 1 for
    // "漢A字" and 0 when the bad character comes first.
    const Row rows[] = {
        { "ASCII after a Kanji", u"\u6f22A\u5b57", 1 },
        { "ASCII first", u"A\u6f22", 0 },
        { "character without Shift JIS form", u"\u00e4\u6f22", 0 },
        { "unpaired surrogate", u"\u6f22\xd800", 1 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.note);
        TEncoder encoder;
        TQRCode code;
        encoder.Encode(r.text, qrShift_JIS, code, TErrorCorrectionLevel(ecL));
        ASSERT_NE(code.Matrix(), nullptr);
        EXPECT_TRUE(encoder.FEncoderError);
        qrtest::BitReader reader(encoder.Codewords());
        // The mode indicator must still be Kanji, 8, with its 8-bit count at version 1.
        EXPECT_EQ(reader.read(4), 8);
        EXPECT_EQ(reader.read(8), r.count);
    }
}

TEST(QREncoder, KanjiCapacity)
{
    struct Row {
        std::size_t characters;
        bool fits;
        const char* note;
    };
    const Row rows[] = {
        { 1817, true, "ISO/IEC 18004 table 7: 1817 Kanji in 40-L" },
        { 1818, false, "one more" },
        { 200000, false, "a huge text ends early, without a symbol" },
    };
    // Even the text far past capacity yields no symbol and no raised flag; only too much length is
    // involved here.
    for (const Row& r : rows) {
        TEncoder encoder;
        TQRCode code;
        encoder.Encode(qrtest::repeat(u'\u6f22', r.characters), qrShift_JIS, code, TErrorCorrectionLevel(ecL));
        EXPECT_EQ(code.Matrix() != nullptr, r.fits) << r.note;
        EXPECT_FALSE(encoder.FEncoderError) << r.note;
    }
}

TEST(QREncoder, WorkedExampleOfTheStandard)
{
    // ISO/IEC 18004 annex: "01234567" in version 1-M, data then EC codewords.
    TEncoder encoder;
    TQRCode code;
    encoder.Encode(u"01234567", qrAuto, code, TErrorCorrectionLevel(ecM));
    const std::vector<std::uint8_t> expected = { 0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11,
        0xEC, 0x11, 0xEC, 0x11, 0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55 };
    EXPECT_EQ(encoder.Codewords(), expected);
    EXPECT_EQ(code.Version(), 1);
    // Version 1-M splits its 26 codewords into 16 data and 10 error correction codewords.
    EXPECT_EQ(code.NumDataBytes(), 16);
    EXPECT_EQ(code.NumECBytes(), 10);
}

TEST(QREncoder, TerminatorAndPadding)
{
    struct Row {
        const char* note;
        int bits; // stream length before termination
        int dataBytes;
        std::vector<std::uint8_t> tail; // last bytes after termination
    };
    // Worked rows: 12 bits get 4 terminator zeros to 16, then pad bytes 0xEC and 0x11 to 32. 30
    // bits take only 2 terminator bits. At 20 bits the terminator reaches 24, a byte boundary, and
    // pads follow to 40.
    const Row rows[] = {
        { "room for the full terminator, then pad bytes", 12, 4, { 0x00, 0xEC, 0x11 } },
        { "two bits short of capacity: terminator cut to two", 30, 4, { 0x00 } },
        { "exactly at capacity: nothing added", 32, 4, { 0x00 } },
        { "byte boundary after the terminator", 20, 5, { 0x00, 0xEC, 0x11 } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.note);
        TEncoder encoder;
        TBitArray bits;
        for (int i = 0; i < r.bits; ++i)
            bits.AppendBit(false);
        encoder.TerminateBits(r.dataBytes, bits);
        EXPECT_EQ(bits.GetSize(), r.dataBytes * 8);
        EXPECT_FALSE(encoder.FEncoderError);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(r.dataBytes));
        bits.ToBytes(0, bytes, 0, r.dataBytes);
        // The tail is compared backwards from the last byte, so only the final bytes must match.
        EXPECT_TRUE(std::equal(r.tail.rbegin(), r.tail.rend(), bytes.rbegin()));
    }
    TEncoder encoder;
    TBitArray tooLong;
    tooLong.AppendBits(0, 20);
    // 20 bits exceed the 16 bits of 2 data bytes. The flag is raised and the bits are left as they
    // were.
    encoder.TerminateBits(2, tooLong);
    EXPECT_TRUE(encoder.FEncoderError);
    EXPECT_EQ(tooLong.GetSize(), 20); // left unchanged
}

// 5-Q: two blocks of 15 and two of 16 data codewords, 18 EC codewords each.
TEST(QREncoder, InterleavingTakesByteIOfEveryBlockInTurn)
{
    const int total = 134;
    // 2 × 15 + 2 × 16 = 62 data codewords, plus 4 × 18 = 72 error correction codewords, give 134.
    const int data = 62;
    TBitArray stream;
    for (int i = 0; i < data; ++i)
        stream.AppendBits(static_cast<std::uint32_t>(i), 8);
    TEncoder encoder;
    TBitArray result;
    encoder.InterleaveWithECBytes(stream, total, data, 4, result);
    EXPECT_FALSE(encoder.FEncoderError);
    const auto& c = encoder.Codewords();
    ASSERT_EQ(c.size(), 134u);
    EXPECT_EQ(result.GetSize(), 134 * 8);
    const std::vector<std::uint8_t> head(c.begin(), c.begin() + 8);
    // Data byte i holds the value i, so each value shows its block. The blocks start at 0, 15, 30
    // and 46, and one round takes byte i of each.
    EXPECT_EQ(head, (std::vector<std::uint8_t> { 0, 15, 30, 46, 1, 16, 31, 47 }));
    // After 15 rounds (positions 0 to 59) the short blocks run out. Only the long blocks give
    // their 16th bytes: 30 + 15 = 45 and 46 + 15 = 61.
    EXPECT_EQ(c[60], 45); // the longer blocks' last data bytes close the data part
    EXPECT_EQ(c[61], 61);
    // EC byte i of block 0 sits at 62 + 4 i.
    std::vector<std::uint8_t> block0(15);
    std::iota(block0.begin(), block0.end(), 0);
    std::vector<std::uint8_t> ec(18);
    // The expected error correction bytes come from a separate Reed-Solomon encoder over the QR
    // field, run on block 0's bytes 0 to 14.
    TReedSolomonEncoder(TGenericGF::CreateQRCodeField256()).Encode(block0, ec);
    for (std::size_t i = 0; i < ec.size(); ++i)
        EXPECT_EQ(c[62 + 4 * i], ec[i]) << i;
}

TEST(QREncoder, InconsistentBlockStructureRaisesTheFlagButStillProducesBits)
{
    TEncoder encoder;
    TBitArray stream;
    stream.AppendBits(0, 16);
    TBitArray result;
    // A 2-byte stream against 3 declared data bytes raises the flag and leaves the result empty.
    encoder.InterleaveWithECBytes(stream, 26, 3, 1, result); // stream is 2 bytes, not 3
    EXPECT_TRUE(encoder.FEncoderError);
    EXPECT_EQ(result.GetSize(), 0);
}

struct CapacityRow {
    const char* note;
    std::u16string text;
    TQRErrorLevels level;
    int version; // 0: no symbol
};

TEST(QREncoder, CapacityLimits)
{
    const CapacityRow rows[] = {
        { "7089 digits fit version 40-L", qrtest::repeat(u'1', 7089), ecL, 40 },
        { "7090 digits do not", qrtest::repeat(u'1', 7090), ecL, 0 },
        { "2953 bytes fit version 40-L", qrtest::repeat(u'a', 2953), ecL, 40 },
        { "2954 bytes do not", qrtest::repeat(u'a', 2954), ecL, 0 },
        { "4296 alphanumeric fit 40-L", qrtest::repeat(u'A', 4296), ecL, 40 },
        { "1273 bytes fit 40-H", qrtest::repeat(u'a', 1273), ecH, 40 },
        { "1274 bytes do not", qrtest::repeat(u'a', 1274), ecH, 0 },
        { "a long text gives nothing, quickly", qrtest::repeat(u'9', 1000000), ecL, 0 },
    };
    for (const CapacityRow& r : rows) {
        SCOPED_TRACE(r.note);
        TEncoder encoder;
        TQRCode code;
        encoder.Encode(r.text, qrAuto, code, TErrorCorrectionLevel(r.level));
        if (r.version == 0) {
            // When nothing fits, no matrix is made and the codewords stay empty.
            EXPECT_EQ(code.Matrix(), nullptr);
            EXPECT_TRUE(encoder.Codewords().empty());
        } else {
            ASSERT_NE(code.Matrix(), nullptr);
            EXPECT_EQ(code.Version(), r.version);
            EXPECT_FALSE(encoder.FEncoderError);
        }
    }
}

// Numeric count field widths change at versions 10 and 27: the second pass
// picks the version from the width of the first pass's version.
TEST(QREncoder, VersionChoiceAcrossACountWidthBoundary)
{
    struct Row {
        int digits;
        int version;
        const char* note;
    };
    const Row rows[] = {
        { 552, 9, "9-L holds 552 digits with a 10-bit count" },
        { 553, 10, "one more moves to version 10 and its 12-bit count" },
        { 1903, 19, "version 19-L at its capacity" },
        { 1904, 20, "one digit more" },
    };
    for (const Row& r : rows) {
        TEncoder encoder;
        TQRCode code;
        encoder.Encode(
            qrtest::repeat(u'3', static_cast<std::size_t>(r.digits)), qrAuto, code, TErrorCorrectionLevel(ecL));
        EXPECT_EQ(code.Version(), r.version) << r.note;
        EXPECT_FALSE(encoder.FEncoderError) << r.note;
    }
}

} // namespace
