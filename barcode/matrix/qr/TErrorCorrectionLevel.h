#pragma once
// An error correction level as the encoder uses it: the two-bit code of the
// format information and the ordinal that indexes the EC block table.
#include "barcode/matrix/qr/frxQRCodeEnums.h"

class TErrorCorrectionLevel {
public:
    TErrorCorrectionLevel() = default;
    explicit TErrorCorrectionLevel(TQRErrorLevels level) { SetLevel(level); }

    // The error correction level indicators of ISO/IEC 18004: L 01, M 00, Q 11, H 10.
    void SetLevel(TQRErrorLevels level)
    {
        constexpr int kBits[4] = { 1, 0, 3, 2 };
        FOrdinal = static_cast<int>(level) & 3;
        FBits = kBits[FOrdinal];
    }

    // Copies the format bits only, as the result record keeps its own copy.
    void Assign(const TErrorCorrectionLevel& source) { FBits = source.FBits; }

    [[nodiscard]] int Bits() const { return FBits; }
    [[nodiscard]] int Ordinal() const { return FOrdinal; }

private:
    int FBits = 1;
    int FOrdinal = 0;
};
