#pragma once
// The linear barcode element of a label template: binds its text to the
// label record, sizes itself from the encoded width and paints bars and
// human-readable text, or the failure's message in red.
#include "barcode/linear/frxBarcod.h"
#include "report/model/frxClass.h"

#include <QObject>
#include <QString>
#include <memory>

// The symbologies as the meta-object system knows them, so templates and
// scripts name them ("bcCodeEAN13"); the values are the encoder's.
namespace frxBarcodeTypes {
Q_NAMESPACE
enum TfrxBarcodeType {
    bcCode_2_5_interleaved = ::bcCode_2_5_interleaved,
    bcCode_2_5_industrial = ::bcCode_2_5_industrial,
    bcCode_2_5_matrix = ::bcCode_2_5_matrix,
    bcCode39 = ::bcCode39,
    bcCode39Extended = ::bcCode39Extended,
    bcCode128 = ::bcCode128,
    bcCode128A = ::bcCode128A,
    bcCode128B = ::bcCode128B,
    bcCode128C = ::bcCode128C,
    bcCode93 = ::bcCode93,
    bcCode93Extended = ::bcCode93Extended,
    bcCodeMSI = ::bcCodeMSI,
    bcCodePostNet = ::bcCodePostNet,
    bcCodeCodabar = ::bcCodeCodabar,
    bcCodeEAN8 = ::bcCodeEAN8,
    bcCodeEAN13 = ::bcCodeEAN13,
    bcCodeUPC_A = ::bcCodeUPC_A,
    bcCodeUPC_E0 = ::bcCodeUPC_E0,
    bcCodeUPC_E1 = ::bcCodeUPC_E1,
    bcCodeUPC_Supp2 = ::bcCodeUPC_Supp2,
    bcCodeUPC_Supp5 = ::bcCodeUPC_Supp5,
    bcCodeEAN128 = ::bcCodeEAN128,
    bcCodeEAN128A = ::bcCodeEAN128A,
    bcCodeEAN128B = ::bcCodeEAN128B,
    bcCodeEAN128C = ::bcCodeEAN128C,
};
Q_ENUM_NS(TfrxBarcodeType)
} // namespace frxBarcodeTypes

class TfrxBarCodeView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(frxBarcodeTypes::TfrxBarcodeType BarType READ BarType WRITE SetBarType FINAL)
    Q_PROPERTY(bool CalcCheckSum READ CalcCheckSum WRITE SetCalcCheckSum FINAL)
    Q_PROPERTY(QString Expression READ Expression WRITE SetExpression FINAL)
    Q_PROPERTY(frx::TfrxHAlign HAlign READ HAlign WRITE SetHAlign FINAL)
    Q_PROPERTY(int Rotation READ Rotation WRITE SetRotation FINAL)
    Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText FINAL)
    Q_PROPERTY(QString Text READ Text WRITE SetText FINAL)
    Q_PROPERTY(double WideBarRatio READ WideBarRatio WRITE SetWideBarRatio FINAL)
    Q_PROPERTY(double Zoom READ Zoom WRITE SetZoom FINAL)
    Q_PROPERTY(double ModuleWidthMM READ ModuleWidthMM WRITE SetModuleWidthMM FINAL)

public:
    explicit TfrxBarCodeView(QObject* owner = nullptr);
    // Creation from the designer's entry: flags is the symbology.
    static TfrxBarCodeView* DesignCreate(QObject* owner, int flags);
    ~TfrxBarCodeView() override;

    [[nodiscard]] static QString GetDescription();

    [[nodiscard]] frxBarcodeTypes::TfrxBarcodeType BarType() const { return FBarType; }
    void SetBarType(frxBarcodeTypes::TfrxBarcodeType v) { FBarType = v; }
    [[nodiscard]] bool CalcCheckSum() const { return FCalcCheckSum; }
    void SetCalcCheckSum(bool v) { FCalcCheckSum = v; }
    [[nodiscard]] QString Expression() const { return FExpression; }
    void SetExpression(const QString& v) { FExpression = v; }
    [[nodiscard]] frx::TfrxHAlign HAlign() const { return FHAlign; }
    void SetHAlign(frx::TfrxHAlign v) { FHAlign = v; }
    [[nodiscard]] int Rotation() const { return FRotation; }
    void SetRotation(int v) { FRotation = v; }
    [[nodiscard]] bool ShowText() const { return FShowText; }
    void SetShowText(bool v) { FShowText = v; }
    [[nodiscard]] QString Text() const { return FText; }
    void SetText(const QString& v) { FText = v; }
    [[nodiscard]] double WideBarRatio() const { return FWideBarRatio; }
    void SetWideBarRatio(double v) { FWideBarRatio = v; }
    [[nodiscard]] double Zoom() const { return FZoom; }
    void SetZoom(double v) { FZoom = v; }
    // The narrow module in millimetres, snapped to whole dots of the report's
    // target printer; 0 (the default) leaves the module to Zoom.
    [[nodiscard]] double ModuleWidthMM() const { return FModuleWidthMM; }
    void SetModuleWidthMM(double v) { FModuleWidthMM = v; }
    // Printer dots of a module at the report's target resolution, 0 while
    // the module follows Zoom.
    [[nodiscard]] int ModuleDots() const;
    // Report pixels of a module: from ModuleDots when set, else Zoom.
    [[nodiscard]] double ModulePixels() const;

    // The encoder, as the last drawing left it.
    [[nodiscard]] const TfrxBarcode& BarCode() const { return *FBarCode; }
    // The failure message of the last drawing, empty when it encoded.
    [[nodiscard]] const QString& ErrorText() const { return FErrorText; }

    void GetData() override;
    // Encodes Text with the element's settings as drawing does, without
    // drawing: the element grows or shrinks to the symbol's length (and
    // moves by its alignment). Returns the failure message, empty when the
    // text encodes.
    QString Encode();
    void Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
    [[nodiscard]] report::Rect GetRealBounds() override;

private:
    // Device rectangle of the bars when the module is in millimetres: L and
    // R margin modules, n bar modules, m device pixels a module.
    [[nodiscard]] platform::Rect snappedBarsRect(int L, int R, int n, double m) const;

    std::unique_ptr<TfrxBarcode> FBarCode;
    frxBarcodeTypes::TfrxBarcodeType FBarType = frxBarcodeTypes::bcCode39;
    bool FCalcCheckSum = false;
    QString FExpression;
    frx::TfrxHAlign FHAlign = frx::haLeft;
    int FRotation = 0;
    bool FShowText = true;
    QString FText = QStringLiteral("12345678");
    double FWideBarRatio = 2.0;
    double FZoom = 1.0;
    double FModuleWidthMM = 0;
    QString FErrorText;
};
