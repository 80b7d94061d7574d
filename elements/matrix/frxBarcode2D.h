#pragma once
// The two-dimensional barcode element of a label template: owns one encoder
// (QR Code, PDF417 or Data Matrix, chosen by BarType) and its options object,
// hands the record's text to the encoder, sizes itself from the symbol and
// draws it, or the encoder's error text in red.
#include "barcode/matrix/frxBarcode2DBase.h"
#include "elements/matrix/frxBarcode2DEnums.h"
#include "elements/matrix/frxBarcodeProperties.h"
#include "report/model/frxClass.h"

#include <memory>

class ObjectRegistry;
class ScriptRegistry;

class TfrxBarcode2DView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(QString Expression READ Expression WRITE SetExpression FINAL)
    Q_PROPERTY(frx2D::TfrxBarcode2DType BarType READ BarType WRITE SetBarType NOTIFY BarTypeChanged FINAL)
    Q_PROPERTY(TfrxBarcode2DProperties* BarProperties READ BarProperties WRITE SetBarProperties FINAL)
    Q_PROPERTY(frx::TfrxHAlign HAlign READ HAlign WRITE SetHAlign FINAL)
    Q_PROPERTY(int Rotation READ Rotation WRITE SetRotation FINAL)
    Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText FINAL)
    Q_PROPERTY(QString Text READ Text WRITE SetText FINAL)
    Q_PROPERTY(double Zoom READ Zoom WRITE SetZoom FINAL)
    Q_PROPERTY(bool FontScaled READ FontScaled WRITE SetFontScaled FINAL)
    Q_PROPERTY(QString ErrorText READ ErrorText WRITE SetErrorText FINAL)
    Q_PROPERTY(int QuietZone READ QuietZone WRITE SetQuietZone FINAL)
    Q_PROPERTY(double ModuleWidthMM READ ModuleWidthMM WRITE SetModuleWidthMM FINAL)

public:
    explicit TfrxBarcode2DView(QObject* owner = nullptr);
    // Creation from the designer's entry: flags is the type (0, 1, 2).
    static TfrxBarcode2DView* DesignCreate(QObject* owner, int flags);
    ~TfrxBarcode2DView() override;

    [[nodiscard]] static QString GetDescription();

    [[nodiscard]] QString Expression() const { return FExpression; }
    void SetExpression(const QString& v) { FExpression = v; }
    [[nodiscard]] frx2D::TfrxBarcode2DType BarType() const { return FBarType; }
    // Replaces encoder and options by fresh ones of the type; nothing
    // happens for the current type or a value outside the three.
    void SetBarType(frx2D::TfrxBarcode2DType v);
    [[nodiscard]] TfrxBarcode2DProperties* BarProperties() const { return FProp.get(); }
    void SetBarProperties(TfrxBarcode2DProperties* v);
    [[nodiscard]] frx::TfrxHAlign HAlign() const { return FHAlign; }
    void SetHAlign(frx::TfrxHAlign v) { FHAlign = v; }
    [[nodiscard]] int Rotation() const { return FBarCode->Rotation(); }
    void SetRotation(int v) { FBarCode->SetRotation(v); }
    [[nodiscard]] bool ShowText() const { return FBarCode->ShowText(); }
    void SetShowText(bool v) { FBarCode->SetShowText(v); }
    [[nodiscard]] QString Text() const { return QString::fromStdU16String(FBarCode->Text()); }
    // Re-encodes at once; a PDF417 failure raises from here.
    void SetText(const QString& v) { FBarCode->SetText(v.toStdU16String()); }
    [[nodiscard]] double Zoom() const { return static_cast<double>(FBarCode->Zoom()); }
    void SetZoom(double v) { FBarCode->SetZoom(v); }
    [[nodiscard]] bool FontScaled() const { return FBarCode->FontScaled(); }
    void SetFontScaled(bool v) { FBarCode->SetFontScaled(v); }
    [[nodiscard]] QString ErrorText() const { return QString::fromStdU16String(FBarCode->ErrorText()); }
    void SetErrorText(const QString& v) { FBarCode->SetErrorText(v.toStdU16String()); }
    [[nodiscard]] int QuietZone() const { return FBarCode->QuietZone; }
    void SetQuietZone(int v) { FBarCode->QuietZone = v; }

    // The module's width in millimetres, snapped to whole dots of the
    // report's target printer; 0 (the default) leaves it to the options'
    // pixel size and Zoom. Rows of PDF417 keep their height to width ratio.
    [[nodiscard]] double ModuleWidthMM() const { return FModuleWidthMM; }
    void SetModuleWidthMM(double v) { FModuleWidthMM = v; }
    // Printer dots of a module at the report's target resolution, 0 while
    // the module follows pixel size and Zoom.
    [[nodiscard]] int ModuleDots() const;
    // The zoom drawing applies: Zoom, or the one that makes a module
    // ModuleDots at the target resolution.
    [[nodiscard]] double EffectiveZoom() const;

    [[nodiscard]] TfrxBarcode2DBase& BarCode() const { return *FBarCode; }

    void GetData() override;
    // Sizes the element to the symbol of the current text as drawing does,
    // without drawing. Returns the encoder's failure message, empty when the
    // text encodes.
    QString Encode();
    void Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
    [[nodiscard]] report::Rect GetRealBounds() override;

signals:
    // The encoder and options were replaced (an open designer refreshes its
    // inspector).
    void BarTypeChanged();

private:
    void createEncoder(frx2D::TfrxBarcode2DType type);

    std::unique_ptr<TfrxBarcode2DBase> FBarCode;
    frx2D::TfrxBarcode2DType FBarType = frx2D::TfrxBarcode2DType::bcCodePDF417;
    frx::TfrxHAlign FHAlign = frx::haLeft;
    std::unique_ptr<TfrxBarcode2DProperties> FProp;
    QString FExpression;
    double FModuleWidthMM = 0;
};

// Normalised rotation: the nearest right angle, 316 and beyond or negative
// giving 0.
[[nodiscard]] int NormalizeRotation(int rotation);

// Announces the element to the designer ("PDF417", "DataMatrix", "QRCode" in
// the "Barcode" category) and its types to the report scripts.
void RegisterBarcode2D(ObjectRegistry& objects);
void UnregisterBarcode2D(ObjectRegistry& objects);
void RegisterBarcode2DScript(ScriptRegistry& script);
