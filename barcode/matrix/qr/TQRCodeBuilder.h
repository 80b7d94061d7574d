#pragma once
// Holds a text and the QR options, and always the symbol they give: every
// setter that changes an input re-encodes before it returns.
#include "barcode/matrix/qr/GenerateQRCode.h"
#include "barcode/matrix/qr/TErrorCorrectionLevel.h"
#include "barcode/matrix/qr/frxQRCodeEnums.h"

#include <string>

class TQRCodeBuilder {
public:
    // Empty text, qrAuto, quiet zone 4, level L; encodes nothing yet.
    TQRCodeBuilder() = default;

    // Module at (row, column) counted with the quiet zone; light outside the symbol.
    [[nodiscard]] bool GetIsBlack(int row, int column) const;
    [[nodiscard]] bool IsBlack(int row, int column) const { return GetIsBlack(row, column); }

    [[nodiscard]] const std::u16string& Data() const { return FData; }
    // Re-encodes when the text differs.
    void SetData(const std::u16string& value);
    [[nodiscard]] TQRCodeEncoding Encoding() const { return FEncoding; }
    // Re-encodes when the value differs.
    void SetEncoding(TQRCodeEncoding value);
    [[nodiscard]] int QuietZone() const { return FQuietZone; }
    // Modules of light border, 0..100; other values are ignored. Re-encodes
    // when the value changes.
    void SetQuietZone(int value);
    [[nodiscard]] TQRErrorLevels ErrorLevels() const { return FErrorLevels; }
    // Always re-encodes, even for the current level.
    void SetErrorLevels(TQRErrorLevels value);

    [[nodiscard]] int Rows() const { return FRows; }
    // The symbol's modules without the quiet zone; empty when nothing fits.
    [[nodiscard]] const T2DBooleanArray& Elements() const { return FElements; }
    [[nodiscard]] int Columns() const { return FColumns; }

private:
    void Update();

    std::u16string FData;
    int FRows = 0;
    int FColumns = 0;
    TQRCodeEncoding FEncoding = qrAuto;
    int FQuietZone = 4;
    T2DBooleanArray FElements;
    TQRErrorLevels FErrorLevels = ecL;
    TErrorCorrectionLevel FLevel;
};
