#pragma once
// The encoding pipeline: text -> mode, data bits, version, codewords with
// Reed-Solomon blocks, mask choice, matrix.
#include "barcode/matrix/qr/TBitArray.h"
#include "barcode/matrix/qr/TByteMatrix.h"
#include "barcode/matrix/qr/TErrorCorrectionLevel.h"
#include "barcode/matrix/qr/TQRCode.h"
#include "barcode/matrix/qr/TVersion.h"
#include "barcode/matrix/qr/frxQRCodeEnums.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TEncoder {
public:
    // Fills qrCode; leaves it without a matrix when no version holds the data.
    void Encode(
        std::u16string_view content, TQRCodeEncoding encoding, TQRCode& qrCode, const TErrorCorrectionLevel& ecLevel);

    // The steps of Encode, in its order.

    // The mode for the text. For byte mode under qrAuto, `encoding` becomes
    // the byte encoding chosen for this run (qrISO88591 or qrUTF8NoBOM).
    [[nodiscard]] static TMode ChooseMode(std::u16string_view content, TQRCodeEncoding& encoding);
    // Drops the code units the mode cannot carry.
    [[nodiscard]] static std::u16string FilterContent(
        std::u16string_view content, TMode mode, TQRCodeEncoding encoding);
    // Appends the data bits; returns the character count to write.
    int AppendBytes(std::u16string_view content, TMode mode, TBitArray& bits, TQRCodeEncoding encoding);
    static void AppendModeInfo(TMode mode, TBitArray& bits);
    void AppendLengthInfo(int numLetters, int versionNumber, TMode mode, TBitArray& bits);
    // Terminator, bit padding and pad codewords up to numDataBytes bytes.
    void TerminateBits(int numDataBytes, TBitArray& bits);
    // Sizes of block blockID; false (and the error flag) when the block
    // structure does not add up.
    bool GetNumDataBytesAndNumECBytesForBlockID(int numTotalBytes, int numDataBytes, int numRSBlocks, int blockID,
        int& numDataBytesInBlock, int& numECBytesInBlock);
    // Splits into blocks, adds their EC codewords and interleaves.
    void InterleaveWithECBytes(
        const TBitArray& bits, int numTotalBytes, int numDataBytes, int numRSBlocks, TBitArray& result);
    // The mask with the lowest penalty, the lower one on a tie; `matrix` is
    // the working matrix for the trials.
    [[nodiscard]] int ChooseMaskPattern(
        const TBitArray& bits, const TErrorCorrectionLevel& ecLevel, const TVersion& version, TByteMatrix& matrix);

    // Code of an alphanumeric character, -1 for any other code unit.
    [[nodiscard]] static int GetAlphanumericCode(char16_t c);

    // The final codeword sequence of the last Encode (data and EC
    // codewords, interleaved); empty when it produced no symbol.
    [[nodiscard]] const std::vector<std::uint8_t>& Codewords() const { return FCodewords; }

    // Set by conditions that should not arise for data that fits (and by a
    // Kanji text with characters outside the Kanji ranges); informational:
    // a symbol is still produced.
    bool FEncoderError = false;

private:
    void AppendNumericBytes(std::u16string_view content, TBitArray& bits);
    void AppendAlphanumericBytes(std::u16string_view content, TBitArray& bits);
    int AppendKanjiBytes(std::u16string_view content, TBitArray& bits);

    std::vector<std::uint8_t> FCodewords;
};
