#pragma once
// The QR Code member of the two-dimensional encoders: a TQRCodeBuilder whose
// modules are copied into the base's packed image after every change.
#include "barcode/matrix/frxBarcode2DBase.h"
#include "barcode/matrix/qr/TQRCodeBuilder.h"
#include "barcode/matrix/qr/frxQRCodeEnums.h"

#include <memory>

class TfrxBarcodeQR : public TfrxBarcode2DBase {
public:
    // Encodes the default text "12345678" at level L, modules of 4 x 4
    // report pixels, no quiet zone of its own.
    TfrxBarcodeQR();
    ~TfrxBarcodeQR() override;

    // The base's settings and, from another QR encoder, its options.
    void Assign(const TfrxBarcode2DBase& src) override;

    void SetText(const std::u16string& value) override;

    [[nodiscard]] TQRCodeEncoding Encoding() const { return FQRCodeBuilder->Encoding(); }
    void SetEncoding(TQRCodeEncoding value);
    [[nodiscard]] TQRErrorLevels ErrorLevels() const { return FQRCodeBuilder->ErrorLevels(); }
    void SetErrorLevels(TQRErrorLevels value);
    // The builder's quiet zone in modules (0..100; other values are ignored),
    // part of the image. The base's QuietZone field is a separate offset in
    // report pixels.
    [[nodiscard]] int GetQuietZone() const { return FQRCodeBuilder->QuietZone(); }
    void SetQuietZone(int value);
    // Module size in report pixels, both directions.
    [[nodiscard]] int PixelSize() const { return PixelWidth; }
    void SetPixelSize(int value)
    {
        PixelWidth = value;
        PixelHeight = value;
    }

    [[nodiscard]] const TQRCodeBuilder& Builder() const { return *FQRCodeBuilder; }

private:
    void RefreshImage();

    std::unique_ptr<TQRCodeBuilder> FQRCodeBuilder;
};
