/*
 * Keeps a QR Code builder in step with the barcode's text and options. It turns the builder's
 * module matrix into the base class's packed one-bit image. Each setter passes its value to the
 * builder and then calls RefreshImage, so the image follows the latest change.
 */
#include "barcode/matrix/qr/frxBarcodeQR.h"

TfrxBarcodeQR::TfrxBarcodeQR()
    : FQRCodeBuilder(std::make_unique<TQRCodeBuilder>())
{
    FQRCodeBuilder->SetData(FText);
    PixelWidth = 4;
    PixelHeight = 4;
    FQRCodeBuilder->SetQuietZone(0);
    RefreshImage();
}

TfrxBarcodeQR::~TfrxBarcodeQR() = default;

void TfrxBarcodeQR::Assign(const TfrxBarcode2DBase& src)
{
    TfrxBarcode2DBase::Assign(src);
    // Encoding, quiet zone and error level are copied only when the source is another QR encoder.
    // From other two-dimensional types they keep their current values.
    if (const auto* qr = dynamic_cast<const TfrxBarcodeQR*>(&src)) {
        SetEncoding(qr->Encoding());
        SetQuietZone(qr->GetQuietZone());
        SetErrorLevels(qr->ErrorLevels());
    }
    // The text came over without encoding; a symbol of the old text under
    // the new one would be a wrong picture.
    if (FQRCodeBuilder->Data() != FText) {
        FQRCodeBuilder->SetData(FText);
        RefreshImage();
    }
}

void TfrxBarcodeQR::SetText(const std::u16string& value)
{
    TfrxBarcode2DBase::SetText(value);
    FQRCodeBuilder->SetData(value);
    RefreshImage();
}

void TfrxBarcodeQR::SetEncoding(TQRCodeEncoding value)
{
    FQRCodeBuilder->SetEncoding(value);
    RefreshImage();
}

void TfrxBarcodeQR::SetErrorLevels(TQRErrorLevels value)
{
    FQRCodeBuilder->SetErrorLevels(value);
    RefreshImage();
}

void TfrxBarcodeQR::SetQuietZone(int value)
{
    FQRCodeBuilder->SetQuietZone(value);
    RefreshImage();
}

void TfrxBarcodeQR::RefreshImage()
{
    const int height = FQRCodeBuilder->Rows();
    const int width = FQRCodeBuilder->Columns();
    const int stride = PackedRowStride(width);
    // One bit per module, most significant bit first, with each row padded to stride bytes. Zero
    // bits are light, so the quiet zone never has to be written.
    std::vector<std::uint8_t> image(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
    // Only the symbol itself can be dark: IsBlack is false in the quiet zone.
    const T2DBooleanArray& elements = FQRCodeBuilder->Elements();
    const int n = elements.Length();
    const int zone = FQRCodeBuilder->QuietZone();
    const std::uint8_t* cells = elements.Data();
    // Elements is n modules square and stored column by column (index column * n + row). Each
    // module is moved by zone on both axes; for example, zone 2 and column 7 give x = 9, byte 1,
    // mask 0x40.
    for (int column = 0; column < n; ++column) {
        const int x = column + zone;
        const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
        for (int row = 0; row < n; ++row)
            if (cells[static_cast<std::size_t>(column) * n + row])
                image[static_cast<std::size_t>(row + zone) * stride + x / 8] |= bit;
    }
    SetImage(std::move(image), width, height);
}
