/*
 * Carries one encoding's results: mode, level, version and codeword counts, each -1 until set,
 * with the mode starting at qmTerminator. It also owns a matrix that may be absent. SetAll fills
 * the counts together, and SetMatrix keeps FMatrixWidth in step with any matrix it receives.
 */
#pragma once
// The result of one encoding: mode, level, version, mask and the matrix.
#include "barcode/matrix/qr/TByteMatrix.h"
#include "barcode/matrix/qr/TErrorCorrectionLevel.h"
#include "barcode/matrix/qr/frxQRCodeEnums.h"

#include <memory>

class TQRCode {
public:
    TQRCode() = default;

    [[nodiscard]] TMode Mode() const { return FMode; }
    void SetMode(TMode mode) { FMode = mode; }
    [[nodiscard]] const TErrorCorrectionLevel& ECLevel() const { return FECLevel; }
    // Keeps a copy of the level.
    void SetECLevel(const TErrorCorrectionLevel& level)
    {
        FECLevel = TErrorCorrectionLevel();
        FECLevel.Assign(level);
    }
    [[nodiscard]] int Version() const { return FVersion; }
    void SetVersion(int version) { FVersion = version; }
    [[nodiscard]] int MatrixWidth() const { return FMatrixWidth; }
    [[nodiscard]] int MaskPattern() const { return FMaskPattern; }
    void SetMaskPattern(int mask) { FMaskPattern = mask; }
    [[nodiscard]] int NumTotalBytes() const { return FNumTotalBytes; }
    [[nodiscard]] int NumDataBytes() const { return FNumDataBytes; }
    [[nodiscard]] int NumECBytes() const { return FNumECBytes; }
    [[nodiscard]] int NumRSBlocks() const { return FNumRSBlocks; }
    // The width given here is replaced by the matrix's own width when a matrix is later handed to
    // SetMatrix.
    void SetAll(int version, int numTotalBytes, int numDataBytes, int numRSBlocks, int numECBytes, int matrixWidth)
    {
        FVersion = version;
        FNumTotalBytes = numTotalBytes;
        FNumDataBytes = numDataBytes;
        FNumRSBlocks = numRSBlocks;
        FNumECBytes = numECBytes;
        FMatrixWidth = matrixWidth;
    }

    // Null until the encoder hands over a matrix.
    [[nodiscard]] const TByteMatrix* Matrix() const { return FMatrix.get(); }
    void SetMatrix(std::unique_ptr<TByteMatrix> matrix)
    {
        FMatrix = std::move(matrix);
        // A null matrix clears the pointer but leaves the last width in place.
        if (FMatrix)
            FMatrixWidth = FMatrix->Width();
    }
    // Module at column x, row y; -1 without a matrix or outside it.
    [[nodiscard]] int At(int x, int y) const
    {
        // Checks run before any access, so an absent matrix or a coordinate off an edge, such as x
        // equal to the width, yields -1 instead of a read.
        if (!FMatrix || x < 0 || y < 0 || x >= FMatrix->Width() || y >= FMatrix->Height())
            return -1;
        return FMatrix->Get(x, y);
    }
    // Checks only the range 0..7, so -1, the default mask, is not valid.
    [[nodiscard]] static bool IsValidMaskPattern(int mask) { return mask >= 0 && mask < 8; }

    bool FQRCodeError = false;

private:
    TMode FMode = TMode::qmTerminator;
    TErrorCorrectionLevel FECLevel;
    int FVersion = -1;
    int FMatrixWidth = -1;
    int FMaskPattern = -1;
    int FNumTotalBytes = -1;
    int FNumDataBytes = -1;
    int FNumECBytes = -1;
    int FNumRSBlocks = -1;
    std::unique_ptr<TByteMatrix> FMatrix;
};
