/*
 * Keeps the encoded symbol in step with its inputs: each setter that accepts a value calls Update,
 * which re-encodes and recomputes the bordered size.
 */
#include "barcode/matrix/qr/TQRCodeBuilder.h"

bool TQRCodeBuilder::GetIsBlack(int row, int column) const
{
    // Wide arithmetic: a caller's index near the int range must not overflow.
    const long long r = static_cast<long long>(row) - FQuietZone;
    // With quiet zone 4, row 4 and column 4 read module (0, 0), while row 3 falls in the border
    // and is light.
    const long long c = static_cast<long long>(column) - FQuietZone;
    const int n = FElements.Length();
    if (r < 0 || c < 0 || r >= n || c >= n)
        return false;
    return FElements.At(static_cast<int>(c), static_cast<int>(r));
}

void TQRCodeBuilder::SetData(const std::u16string& value)
{
    if (value == FData)
        return;
    FData = value;
    Update();
}

void TQRCodeBuilder::SetEncoding(TQRCodeEncoding value)
{
    if (value == FEncoding)
        return;
    FEncoding = value;
    Update();
}

void TQRCodeBuilder::SetQuietZone(int value)
{
    if (value == FQuietZone || value < 0 || value > 100)
        return;
    FQuietZone = value;
    Update();
}

void TQRCodeBuilder::SetErrorLevels(TQRErrorLevels value)
{
    FErrorLevels = value;
    Update();
}

void TQRCodeBuilder::Update()
{
    FLevel.SetLevel(FErrorLevels);
    GenerateQRCode(FData, FEncoding, FLevel, FElements);
    // A quiet zone lies on each side, so 21 modules with zone 4 give 29 rows and columns.
    FRows = FElements.Length() + 2 * FQuietZone;
    FColumns = FRows;
}
