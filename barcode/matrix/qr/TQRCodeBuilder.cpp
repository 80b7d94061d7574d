#include "barcode/matrix/qr/TQRCodeBuilder.h"

bool TQRCodeBuilder::GetIsBlack(int row, int column) const
{
    row -= FQuietZone;
    column -= FQuietZone;
    const int n = FElements.Length();
    if (row < 0 || column < 0 || row >= n || column >= n)
        return false;
    return FElements.At(column, row);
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
    FRows = FElements.Length() + 2 * FQuietZone;
    FColumns = FRows;
}
