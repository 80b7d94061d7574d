/*
 * Property objects for the two-dimensional barcode element, one class per encoder: QR Code, PDF417
 * and Data Matrix. Each holds a non-owning encoder pointer set with SetWhose and a change callback
 * set with SetOnChange. The accessors declared here reach the encoder through a private
 * dynamic_cast helper, which yields null when the pointer is unset or names an encoder of another
 * class. Being QObjects with Q_PROPERTY declarations, their options can be read and written by
 * name through Qt's meta-object system, and other code picks the right class with qobject_cast.
 */
#pragma once
// The options objects of the two-dimensional element: each publishes the
// options of one encoder and forwards every read and write to it, so the
// values live only in the encoder.
#include "barcode/matrix/datamatrix/frxBarcodeDataMatrix.h"
#include "barcode/matrix/pdf417/frxBarcodePDF417.h"
#include "barcode/matrix/qr/frxBarcodeQR.h"
#include "elements/matrix/frxBarcode2DEnums.h"

#include <QObject>
#include <functional>

// Base of the three option classes; it keeps the encoder pointer and the change callback that
// every subclass shares.
class TfrxBarcode2DProperties : public QObject {
    Q_OBJECT
public:
    explicit TfrxBarcode2DProperties(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    // The encoder this object forwards to (not owned).
    void SetWhose(TfrxBarcode2DBase* whose) { FWhose = whose; }
    [[nodiscard]] TfrxBarcode2DBase* Whose() const { return FWhose; }
    // The callback is moved in and kept until replaced; an empty function turns notification off,
    // since Changed tests it first.
    void SetOnChange(std::function<void()> onChange) { FOnChange = std::move(onChange); }
    // Copies the options of a source of the same class.
    virtual void Assign(const TfrxBarcode2DProperties& source) = 0;

protected:
    // Runs the stored callback if one is set and does nothing otherwise; being protected, only the
    // subclasses can raise it.
    void Changed()
    {
        if (FOnChange)
            FOnChange();
    }
    std::function<void()> FOnChange;
    // Starts null, so until SetWhose is called the typed helpers of the subclasses return null.
    TfrxBarcode2DBase* FWhose = nullptr;
};

// Publishes encoding, quiet zone, error level and pixel size; the ZPL export reads ErrorLevels,
// QuietZone and PixelSize from it to build a printer QR command.
class TfrxQRProperties : public TfrxBarcode2DProperties {
    Q_OBJECT
    Q_PROPERTY(frx2D::TQRCodeEncoding Encoding READ Encoding WRITE SetEncoding FINAL)
    Q_PROPERTY(int QuietZone READ QuietZone WRITE SetQuietZone FINAL)
    Q_PROPERTY(frx2D::TQRErrorLevels ErrorLevels READ ErrorLevels WRITE SetErrorLevels FINAL)
    Q_PROPERTY(int PixelSize READ PixelSize WRITE SetPixelSize FINAL)
public:
    using TfrxBarcode2DProperties::TfrxBarcode2DProperties;
    [[nodiscard]] frx2D::TQRCodeEncoding Encoding() const;
    void SetEncoding(frx2D::TQRCodeEncoding v);
    [[nodiscard]] int QuietZone() const;
    void SetQuietZone(int v);
    [[nodiscard]] frx2D::TQRErrorLevels ErrorLevels() const;
    void SetErrorLevels(frx2D::TQRErrorLevels v);
    [[nodiscard]] int PixelSize() const;
    void SetPixelSize(int v);
    void Assign(const TfrxBarcode2DProperties& source) override;

private:
    // Null when FWhose is null or is not a TfrxBarcodeQR, so the pointer it gives must be tested
    // before use.
    [[nodiscard]] TfrxBarcodeQR* qr() const { return dynamic_cast<TfrxBarcodeQR*>(FWhose); }
};

// Publishes eight PDF417 options, from aspect ratio and row and column counts to compaction mode
// and the module's pixel width and height.
class TfrxPDF417Properties : public TfrxBarcode2DProperties {
    Q_OBJECT
    Q_PROPERTY(double AspectRatio READ AspectRatio WRITE SetAspectRatio FINAL)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns FINAL)
    Q_PROPERTY(int Rows READ Rows WRITE SetRows FINAL)
    Q_PROPERTY(frx2D::PDF417ErrorCorrection ErrorCorrection READ ErrorCorrection WRITE SetErrorCorrection FINAL)
    Q_PROPERTY(int CodePage READ CodePage WRITE SetCodePage FINAL)
    Q_PROPERTY(frx2D::PDF417CompactionMode CompactionMode READ CompactionMode WRITE SetCompactionMode FINAL)
    Q_PROPERTY(int PixelWidth READ PixelWidth WRITE SetPixelWidth FINAL)
    Q_PROPERTY(int PixelHeight READ PixelHeight WRITE SetPixelHeight FINAL)
public:
    using TfrxBarcode2DProperties::TfrxBarcode2DProperties;
    [[nodiscard]] double AspectRatio() const;
    void SetAspectRatio(double v);
    [[nodiscard]] int Columns() const;
    void SetColumns(int v);
    [[nodiscard]] int Rows() const;
    void SetRows(int v);
    [[nodiscard]] frx2D::PDF417ErrorCorrection ErrorCorrection() const;
    void SetErrorCorrection(frx2D::PDF417ErrorCorrection v);
    [[nodiscard]] int CodePage() const;
    void SetCodePage(int v);
    [[nodiscard]] frx2D::PDF417CompactionMode CompactionMode() const;
    void SetCompactionMode(frx2D::PDF417CompactionMode v);
    [[nodiscard]] int PixelWidth() const;
    void SetPixelWidth(int v);
    [[nodiscard]] int PixelHeight() const;
    void SetPixelHeight(int v);
    void Assign(const TfrxBarcode2DProperties& source) override;

private:
    // As qr() for the PDF417 encoder: null unless FWhose is a TfrxBarcodePDF417.
    [[nodiscard]] TfrxBarcodePDF417* pdf() const { return dynamic_cast<TfrxBarcodePDF417*>(FWhose); }
};

// Publishes the Data Matrix code page, pixel size, symbol size and encoding.
class TfrxDataMatrixProperties : public TfrxBarcode2DProperties {
    Q_OBJECT
    Q_PROPERTY(int CodePage READ CodePage WRITE SetCodePage FINAL)
    Q_PROPERTY(int PixelSize READ PixelSize WRITE SetPixelSize FINAL)
    Q_PROPERTY(frx2D::DatamatrixSymbolSize SymbolSize READ SymbolSize WRITE SetSymbolSize FINAL)
    Q_PROPERTY(frx2D::DatamatrixEncoding Encoding READ Encoding WRITE SetEncoding FINAL)
public:
    using TfrxBarcode2DProperties::TfrxBarcode2DProperties;
    [[nodiscard]] int CodePage() const;
    void SetCodePage(int v);
    [[nodiscard]] int PixelSize() const;
    void SetPixelSize(int v);
    [[nodiscard]] frx2D::DatamatrixSymbolSize SymbolSize() const;
    void SetSymbolSize(frx2D::DatamatrixSymbolSize v);
    [[nodiscard]] frx2D::DatamatrixEncoding Encoding() const;
    void SetEncoding(frx2D::DatamatrixEncoding v);
    void Assign(const TfrxBarcode2DProperties& source) override;

private:
    // As qr() for the Data Matrix encoder: null unless FWhose is a TfrxBarcodeDataMatrix.
    [[nodiscard]] TfrxBarcodeDataMatrix* dm() const { return dynamic_cast<TfrxBarcodeDataMatrix*>(FWhose); }
};
