/*
 * Turns a UTF-16 text into a QR Code matrix. Encode chooses a mode, which may rewrite the byte
 * encoding, and filters the text to what that mode can hold. It then encodes the data bits, sizes
 * the version in two passes, prepends the mode and count, and terminates and pads. Next it splits
 * the data into Reed-Solomon blocks and interleaves them with their error correction bytes.
 * Finally it picks the mask with the lowest penalty and builds the matrix into the TQRCode. The
 * steps share FEncoderError, set on inconsistent sizes or unencodable input, and FCodewords, the
 * interleaved codewords of the last call.
 */
#include "barcode/matrix/qr/TEncoder.h"

#include "barcode/matrix/qr/TBlockPair.h"
#include "barcode/matrix/qr/TMaskTrials.h"
#include "barcode/matrix/qr/TMatrixUtil.h"
#include "barcode/matrix/qr/TReedSolomonEncoder.h"
#include "platform/system/CodePage.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <memory>

namespace {

// ISO/IEC 18004 alphanumeric encoding table, for code units below 96.
constexpr signed char kAlphanumericTable[96] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, // 0x00-0x0f
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, // 0x10-0x1f
    36, -1, -1, -1, 37, 38, -1, -1, -1, -1, 39, 40, -1, 41, 42, 43, // 0x20-0x2f
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 44, -1, -1, -1, -1, -1, // 0x30-0x3f
    -1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, // 0x40-0x4f
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, -1, -1, -1, -1, -1, // 0x50-0x5f
};

// No mode carries more characters than numeric mode's 7089 digits in
// version 40; a longer filtered text has no symbol (Kanji excepted, whose
// data may end early at a character outside the Kanji ranges).
constexpr std::size_t kMaxCharacters = 7089;
// The data capacity of version 40-L in bits.
constexpr int kMaxDataBits = 2956 * 8;

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

// Code units of 96 and above have no code, and the check also keeps the table index in range.
int TEncoder::GetAlphanumericCode(char16_t c) { return c < 96 ? kAlphanumericTable[c] : -1; }

// A fixed encoding fixes the mode whatever the content holds. Automatic choice tries numeric, then
// alphanumeric, then byte, so "AB12" becomes alphanumeric and "ab" becomes byte mode in ISO
// 8859-1.
TMode TEncoder::ChooseMode(std::u16string_view content, TQRCodeEncoding& encoding)
{
    switch (encoding) {
    case qrNumeric:
        return TMode::qmNumeric;
    case qrAlphanumeric:
        return TMode::qmAlphanumeric;
    case qrShift_JIS:
        return TMode::qmKanji;
    case qrISO88591:
    case qrUTF8NoBOM:
    case qrUTF8BOM:
        return TMode::qmByte;
    case qrAuto:
        break;
    }
    // Empty content fails both all_of tests and the Latin-1 test below, so it ends in byte mode
    // with UTF-8 without BOM.
    if (!content.empty() && std::all_of(content.begin(), content.end(), isDigit))
        return TMode::qmNumeric;
    if (!content.empty()
        && std::all_of(content.begin(), content.end(), [](char16_t c) { return GetAlphanumericCode(c) >= 0; }))
        return TMode::qmAlphanumeric;
    const bool latin1
        = !content.empty() && std::all_of(content.begin(), content.end(), [](char16_t c) { return c <= 0xFF; });
    // Written back through the reference: FilterContent and AppendBytes both read this encoding,
    // not the one the caller passed.
    encoding = latin1 ? qrISO88591 : qrUTF8NoBOM;
    return TMode::qmByte;
}

// Drops the characters the mode cannot encode, so "12-34" in numeric mode becomes "1234". Kanji
// and UTF-8 byte mode keep every character.
std::u16string TEncoder::FilterContent(std::u16string_view content, TMode mode, TQRCodeEncoding encoding)
{
    std::u16string out;
    out.reserve(content.size());
    for (const char16_t c : content) {
        bool keep = true;
        if (mode == TMode::qmNumeric)
            keep = isDigit(c);
        else if (mode == TMode::qmAlphanumeric)
            keep = GetAlphanumericCode(c) >= 0;
        else if (mode == TMode::qmByte && encoding == qrISO88591)
            keep = c <= 0xFF;
        if (keep)
            out += c;
    }
    return out;
}

void TEncoder::AppendNumericBytes(std::u16string_view content, TBitArray& bits)
{
    const std::size_t n = content.size();
    std::size_t i = 0;
    // Each three digits become 10 bits. A leftover pair takes 7 bits and a single digit takes 4,
    // so "12345" gives 123 in 10 bits and then 45 in 7 bits.
    for (; i + 3 <= n; i += 3)
        bits.AppendBits((content[i] - u'0') * 100u + (content[i + 1] - u'0') * 10u + (content[i + 2] - u'0'), 10);
    if (n - i == 2)
        bits.AppendBits((content[i] - u'0') * 10u + (content[i + 1] - u'0'), 7);
    else if (n - i == 1)
        bits.AppendBits(content[i] - u'0', 4);
}

void TEncoder::AppendAlphanumericBytes(std::u16string_view content, TBitArray& bits)
{
    const std::size_t n = content.size();
    std::size_t i = 0;
    // Each pair is stored as first*45+second in 11 bits, so "AB" is 10*45+11 = 461. An odd last
    // character takes 6 bits.
    for (; i + 2 <= n; i += 2)
        bits.AppendBits(
            static_cast<std::uint32_t>(GetAlphanumericCode(content[i]) * 45 + GetAlphanumericCode(content[i + 1])), 11);
    if (i < n)
        bits.AppendBits(static_cast<std::uint32_t>(GetAlphanumericCode(content[i])), 6);
}

// Converts to Shift JIS and reads two-byte pairs. A pair in 0x8140..0x9FFC has 0x8140 subtracted,
// and a pair in 0xE040..0xEBBF has 0xC140 subtracted. The result is high byte*0xC0 + low byte in
// 13 bits: 0x935F gives 0x121F, then 18*192+31 = 3487. Returns the number of characters written.
int TEncoder::AppendKanjiBytes(std::u16string_view content, TBitArray& bits)
{
    std::string bytes;
    try {
        bytes = platform::toCodePage(content, platform::kCodePageShiftJis);
    } catch (const std::exception&) {
        FEncoderError = true; // no Shift JIS converter on this system
        return 0;
    }
    int characters = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        // An odd byte count leaves half a character, which is flagged and not written.
        if (i + 1 >= bytes.size()) {
            FEncoderError = true;
            break;
        }
        const int v = (static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]);
        int r = -1;
        if (v >= 0x8140 && v <= 0x9FFC)
            r = v - 0x8140;
        else if (v >= 0xE040 && v <= 0xEBBF)
            r = v - 0xC140;
        // A pair outside both ranges ends the data at the characters already written.
        if (r < 0) {
            FEncoderError = true;
            break;
        }
        bits.AppendBits(static_cast<std::uint32_t>((r >> 8) * 0xC0 + (r & 0xFF)), 13);
        ++characters;
        if (bits.GetSize() > kMaxDataBits)
            break; // no symbol holds it already; spare the rest of a huge text
    }
    return characters;
}

// Returns the value for the character count field, which for byte mode is the number of bytes
// rather than characters.
int TEncoder::AppendBytes(std::u16string_view content, TMode mode, TBitArray& bits, TQRCodeEncoding encoding)
{
    switch (mode) {
    case TMode::qmNumeric:
        AppendNumericBytes(content, bits);
        return static_cast<int>(content.size());
    case TMode::qmAlphanumeric:
        AppendAlphanumericBytes(content, bits);
        return static_cast<int>(content.size());
    case TMode::qmKanji:
        // The count is the number of characters actually written, so that a
        // text that stops early at a character outside the Kanji ranges
        // still reads back as its leading Kanji rather than as garbage.
        return AppendKanjiBytes(content, bits);
    case TMode::qmByte: {
        const int before = bits.GetSize();
        if (encoding == qrISO88591) {
            for (const char16_t c : content)
                bits.AppendBits(c & 0xFFu, 8);
        } else {
            if (encoding == qrUTF8BOM) {
                bits.AppendBits(0xEF, 8);
                bits.AppendBits(0xBB, 8);
                bits.AppendBits(0xBF, 8);
            }
            for (const char b : platform::utf16ToUtf8(content))
                bits.AppendBits(static_cast<unsigned char>(b), 8);
        }
        // Counts the bytes actually written, including the three BOM bytes, so "é" in UTF-8 counts
        // 2 and with a BOM counts 5.
        return (bits.GetSize() - before) / 8;
    }
    // No data is written for a mode outside these four.
    default:
        FEncoderError = true;
        return 0;
    }
}

void TEncoder::AppendModeInfo(TMode mode, TBitArray& bits) { bits.AppendBits(ModeInfo(mode).indicator, 4); }

// The field width comes from the mode and version.
void TEncoder::AppendLengthInfo(int numLetters, int versionNumber, TMode mode, TBitArray& bits)
{
    const int width = CharacterCountBits(mode, versionNumber);
    // A count that does not fit the field, such as 1024 in a 10-bit field, is flagged and nothing
    // is written, rather than being truncated.
    if (numLetters < 0 || numLetters >= (1 << width)) {
        FEncoderError = true;
        return;
    }
    bits.AppendBits(static_cast<std::uint32_t>(numLetters), width);
}

// Appends up to four zero bits as a terminator (fewer when capacity is reached), zeros to the next
// byte boundary, then pad bytes alternating 0xEC and 0x11. For 16 data bytes and 100 bits: 104
// bits after the terminator, already aligned, then three pad bytes EC 11 EC fill 128 bits.
void TEncoder::TerminateBits(int numDataBytes, TBitArray& bits)
{
    const int capacity = numDataBytes * 8;
    // Data already past capacity is flagged and left without terminator or padding.
    if (bits.GetSize() > capacity) {
        FEncoderError = true;
        return;
    }
    for (int i = 0; i < 4 && bits.GetSize() < capacity; ++i)
        bits.AppendBit(false);
    const int inLastByte = bits.GetSize() & 7;
    if (inLastByte > 0)
        bits.AppendBits(0, 8 - inLastByte);
    const int padBytes = numDataBytes - bits.GetSizeInBytes();
    for (int i = 0; i < padBytes; ++i)
        bits.AppendBits((i & 1) == 0 ? 0xEC : 0x11, 8);
    if (bits.GetSize() != capacity)
        FEncoderError = true;
}

// Blocks split into two groups: the last numTotalBytes mod numRSBlocks blocks hold one more data
// byte, and both groups carry the same number of error correction bytes. For 134 total, 62 data
// and 4 blocks: two blocks of 15+18, then two of 16+18.
bool TEncoder::GetNumDataBytesAndNumECBytesForBlockID(
    int numTotalBytes, int numDataBytes, int numRSBlocks, int blockID, int& numDataBytesInBlock, int& numECBytesInBlock)
{
    if (numRSBlocks <= 0 || blockID < 0 || blockID >= numRSBlocks) {
        FEncoderError = true;
        return false;
    }
    const int blocksInGroup2 = numTotalBytes % numRSBlocks;
    const int blocksInGroup1 = numRSBlocks - blocksInGroup2;
    const int totalBytesInGroup1 = numTotalBytes / numRSBlocks;
    const int totalBytesInGroup2 = totalBytesInGroup1 + 1;
    const int dataBytesInGroup1 = numDataBytes / numRSBlocks;
    const int dataBytesInGroup2 = dataBytesInGroup1 + 1;
    const int ecBytesInGroup1 = totalBytesInGroup1 - dataBytesInGroup1;
    const int ecBytesInGroup2 = totalBytesInGroup2 - dataBytesInGroup2;
    // Rejects sizes that cannot split this way, since the group formulas only hold when the error
    // correction count per block is equal.
    if (ecBytesInGroup1 != ecBytesInGroup2 || blocksInGroup1 + blocksInGroup2 != numRSBlocks
        || numTotalBytes
            != (dataBytesInGroup1 + ecBytesInGroup1) * blocksInGroup1
                + (dataBytesInGroup2 + ecBytesInGroup2) * blocksInGroup2) {
        FEncoderError = true;
        return false;
    }
    if (blockID < blocksInGroup1) {
        numDataBytesInBlock = dataBytesInGroup1;
        numECBytesInBlock = ecBytesInGroup1;
    } else {
        numDataBytesInBlock = dataBytesInGroup2;
        numECBytesInBlock = ecBytesInGroup2;
    }
    return true;
}

// Requires exactly numDataBytes of padded data. Each block's data bytes are taken in order from
// the bits and given their Reed-Solomon bytes. The output then takes byte 0 of every block, then
// byte 1, and so on, and after that the error correction bytes the same way. The result bits are
// the codewords in that order.
void TEncoder::InterleaveWithECBytes(
    const TBitArray& bits, int numTotalBytes, int numDataBytes, int numRSBlocks, TBitArray& result)
{
    FCodewords.clear();
    std::vector<TBlockPair> blocks;
    if (bits.GetSizeInBytes() != numDataBytes) {
        FEncoderError = true;
    } else {
        blocks.reserve(static_cast<std::size_t>(std::max(numRSBlocks, 0)));
        int dataOffset = 0;
        for (int i = 0; i < numRSBlocks; ++i) {
            int dataInBlock = 0;
            int ecInBlock = 0;
            if (!GetNumDataBytesAndNumECBytesForBlockID(
                    numTotalBytes, numDataBytes, numRSBlocks, i, dataInBlock, ecInBlock)) {
                blocks.clear();
                break;
            }
            // The encoder cannot produce more error correction bytes than its kMaxDegree.
            if (dataInBlock <= 0 || ecInBlock <= 0 || ecInBlock > TReedSolomonEncoder::kMaxDegree) {
                FEncoderError = true;
                blocks.clear();
                break;
            }
            TBlockPair block;
            block.FDataBytes.resize(static_cast<std::size_t>(dataInBlock));
            bits.ToBytes(8 * dataOffset, block.FDataBytes, 0, dataInBlock);
            block.FErrorCorrectionBytes.resize(static_cast<std::size_t>(ecInBlock));
            const TReedSolomonEncoder rs(TGenericGF::CreateQRCodeField256());
            rs.Encode(block.FDataBytes, block.FErrorCorrectionBytes);
            blocks.push_back(std::move(block));
            dataOffset += dataInBlock;
        }
        // The blocks must consume the data exactly.
        if (!blocks.empty() && dataOffset != numDataBytes)
            FEncoderError = true;
    }

    std::size_t maxData = 0;
    std::size_t maxEC = 0;
    for (const TBlockPair& b : blocks) {
        maxData = std::max(maxData, b.FDataBytes.size());
        maxEC = std::max(maxEC, b.FErrorCorrectionBytes.size());
    }
    FCodewords.reserve(static_cast<std::size_t>(std::max(numTotalBytes, 0)));
    // A shorter block drops out once it is used up: with 15, 15, 16, 16 data bytes, the last round
    // takes bytes only from the two longer blocks.
    for (std::size_t i = 0; i < maxData; ++i)
        for (const TBlockPair& b : blocks)
            if (i < b.FDataBytes.size())
                FCodewords.push_back(b.FDataBytes[i]);
    for (std::size_t i = 0; i < maxEC; ++i)
        for (const TBlockPair& b : blocks)
            if (i < b.FErrorCorrectionBytes.size())
                FCodewords.push_back(b.FErrorCorrectionBytes[i]);
    // A rejected split leaves the blocks empty, and the result is still written from whatever was
    // gathered.
    if (FCodewords.size() != static_cast<std::size_t>(numTotalBytes))
        FEncoderError = true;
    result.Clear();
    result.Reserve(static_cast<int>(FCodewords.size()) * 8);
    for (const std::uint8_t c : FCodewords)
        result.AppendBits(c, 8);
}

int TEncoder::ChooseMaskPattern(
    const TBitArray& bits, const TErrorCorrectionLevel& ecLevel, const TVersion& version, TByteMatrix& matrix)
{
    // Scores each mask's full matrix (function patterns included), as
    // TMaskUtil.CalculateMaskPenalty would on the matrix BuildMatrix gives.
    TMaskTrials trials(bits, ecLevel, version, matrix);
    int minPenalty = INT_MAX;
    int bestMask = -1;
    // bestMask stays -1 only if every penalty is INT_MAX.
    for (int mask = 0; mask < 8; ++mask) {
        const int penalty = trials.Penalty(mask);
        if (penalty < minPenalty) { // strictly less: a tie keeps the lower mask
            minPenalty = penalty;
            bestMask = mask;
        }
    }
    return bestMask;
}

void TEncoder::Encode(
    std::u16string_view content, TQRCodeEncoding encoding, TQRCode& qrCode, const TErrorCorrectionLevel& ecLevel)
{
    FCodewords.clear();
    // A copy, because ChooseMode may rewrite the encoding in automatic mode.
    TQRCodeEncoding byteEncoding = encoding;
    const TMode mode = ChooseMode(content, byteEncoding);
    const std::u16string filtered = FilterContent(content, mode, byteEncoding);
    // A text over the limit returns before any matrix is set. Kanji is exempt because
    // AppendKanjiBytes stops early on its own.
    if (mode != TMode::qmKanji && filtered.size() > kMaxCharacters)
        return;

    TBitArray dataBits;
    const int count = AppendBytes(filtered, mode, dataBits, byteEncoding);
    TBitArray headerBits;
    AppendModeInfo(mode, headerBits);

    // Two passes: the count field's width depends on the version it selects.
    const long long fixedBits = static_cast<long long>(headerBits.GetSize()) + dataBits.GetSize();
    // The first pass uses version 1's count width. The min keeps a huge bit total inside int, and
    // the -8 leaves room for a wider count field.
    const auto provisional = TVersion::ChooseVersion(
        static_cast<int>(std::min<long long>(fixedBits + CharacterCountBits(mode, 1), INT_MAX - 8)), ecLevel);
    if (!provisional)
        return;
    // Sized again with the count width of the provisional version, since a larger version can
    // widen the count field.
    const auto version = TVersion::ChooseVersion(
        static_cast<int>(fixedBits + CharacterCountBits(mode, provisional->VersionNumber())), ecLevel);
    if (!version)
        return;

    TBitArray headerAndDataBits;
    headerAndDataBits.Reserve(version->GetTotalCodewords() * 8);
    headerAndDataBits.AppendBitArray(headerBits);
    // The count goes between the mode indicator and the data bits.
    AppendLengthInfo(count, version->VersionNumber(), mode, headerAndDataBits);
    headerAndDataBits.AppendBitArray(dataBits);

    const TECBlocks& ecBlocks = version->GetECBlocksForLevel(ecLevel);
    const int numTotalBytes = version->GetTotalCodewords();
    // The data capacity is the version's total minus every error correction codeword of the level.
    const int numDataBytes = numTotalBytes - ecBlocks.GetTotalECCodewords();
    const int numRSBlocks = ecBlocks.GetNumBlocks();
    // A failure here only sets FEncoderError, and the steps below still run.
    TerminateBits(numDataBytes, headerAndDataBits);

    TBitArray finalBits;
    InterleaveWithECBytes(headerAndDataBits, numTotalBytes, numDataBytes, numRSBlocks, finalBits);

    qrCode.SetECLevel(ecLevel);
    qrCode.SetMode(mode);
    const int dimension = version->GetDimensionForVersion();
    qrCode.SetAll(
        version->VersionNumber(), numTotalBytes, numDataBytes, numRSBlocks, numTotalBytes - numDataBytes, dimension);

    // Scratch matrix for scoring the masks; the matrix kept is built fresh below with the chosen
    // mask.
    TByteMatrix trial(dimension, dimension);
    const int maskPattern = ChooseMaskPattern(finalBits, ecLevel, *version, trial);
    qrCode.SetMaskPattern(maskPattern);

    auto matrix = std::make_unique<TByteMatrix>(dimension, dimension);
    TMatrixUtil matrixUtil;
    matrixUtil.BuildMatrix(finalBits, ecLevel, *version, maskPattern, *matrix);
    // Ownership passes to qrCode, and GenerateQRCode reads the matrix back through Matrix().
    qrCode.SetMatrix(std::move(matrix));
}
