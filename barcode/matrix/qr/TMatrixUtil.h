#pragma once
// Builds the module matrix of a symbol: function patterns, format and
// version information, and the data bits under a mask.
#include "barcode/matrix/qr/TBitArray.h"
#include "barcode/matrix/qr/TByteMatrix.h"
#include "barcode/matrix/qr/TErrorCorrectionLevel.h"
#include "barcode/matrix/qr/TVersion.h"

class TMatrixUtil {
public:
    // The whole matrix; maskPattern -1 places the data unmasked. The matrix
    // must be the version's dimension square (std::invalid_argument if not).
    void BuildMatrix(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel, const TVersion& version,
        int maskPattern, TByteMatrix& matrix);

    // The steps of BuildMatrix, in its order.
    void ClearMatrix(TByteMatrix& matrix) const { matrix.Clear(TByteMatrix::kEmpty); }
    void EmbedBasicPatterns(const TVersion& version, TByteMatrix& matrix);
    void EmbedTypeInfo(const TErrorCorrectionLevel& ecLevel, int maskPattern, TByteMatrix& matrix) const;
    void MaybeEmbedVersionInfo(const TVersion& version, TByteMatrix& matrix) const;
    void EmbedDataBits(const TBitArray& dataBits, int maskPattern, TByteMatrix& matrix);

    // The 15-bit format information word: level bits and mask, their
    // BCH(15,5) remainder (generator 0x537), XORed with 0x5412.
    [[nodiscard]] static int MakeTypeInfoBits(const TErrorCorrectionLevel& ecLevel, int maskPattern);
    // The 18-bit version information word: version and its BCH(18,6)
    // remainder (generator 0x1F25).
    [[nodiscard]] static int MakeVersionInfoBits(int versionNumber);
    // Remainder of value * x^(degree of poly) divided by poly, over GF(2).
    [[nodiscard]] static int CalculateBCHCode(int value, int poly);

    // The cells of format information bit i (0 = least significant), first copy.
    static constexpr int kTypeInfoCoordinates[15][2] = { { 8, 0 }, { 8, 1 }, { 8, 2 }, { 8, 3 }, { 8, 4 }, { 8, 5 },
        { 8, 7 }, { 8, 8 }, { 7, 8 }, { 5, 8 }, { 4, 8 }, { 3, 8 }, { 2, 8 }, { 1, 8 }, { 0, 8 } };

    // Set when a pattern lands on an occupied cell or data bits are left
    // over; informational only.
    bool FMatrixUtilError = false;

private:
    void EmbedPositionDetectionPattern(int x0, int y0, TByteMatrix& matrix);
    void EmbedAlignmentPattern(int cx, int cy, TByteMatrix& matrix);
    void SetFunctionModule(int x, int y, bool dark, TByteMatrix& matrix);
};
