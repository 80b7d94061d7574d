/*
 * Implements the two-dimensional barcode element, which keeps one encoder with a matching options
 * object and fills the encoder's text from a data field or an expression. Encode derives the
 * element's size from the encoder's extents, footer and EffectiveZoom. Draw calls Encode, then
 * lets the encoder paint at the effective zoom and restores the template's Zoom. GetRealBounds
 * runs Draw on a scratch image so the size is current before the base bounds are read.
 */
#include "elements/matrix/frxBarcode2D.h"

#include "platform/system/Rounding.h"
#include "report/engine/frxReport.h"
#include "report/model/frxModuleSize.h"
#include "report/model/frxRes.h"
#include "report/template/frxRegistry.h"

#include <QImage>
#include <QPainter>

// Angles snap to the nearest right angle: 50 gives 90, 200 gives 180 and 300 gives 270, while 316
// and above or any negative value give 0.
int NormalizeRotation(int r)
{
    if (r >= 0 && r <= 44)
        return 0;
    if (r >= 45 && r <= 135)
        return 90;
    if (r >= 136 && r <= 224)
        return 180;
    if (r >= 225 && r <= 315)
        return 270;
    return 0;
}

TfrxBarcode2DView::TfrxBarcode2DView(QObject* owner)
    : TfrxView(owner)
{
    // Starts as PDF417, matching FBarType's default, so SetBarType replaces the encoder only for
    // another type. The size stays zero until Encode measures the symbol.
    createEncoder(frx2D::TfrxBarcode2DType::bcCodePDF417);
    SetWidth(0);
    SetHeight(0);
}

TfrxBarcode2DView* TfrxBarcode2DView::DesignCreate(QObject* owner, int flags)
{
    auto* view = new TfrxBarcode2DView(owner);
    // A flags value outside 0 to 2 is ignored by SetBarType and leaves the PDF417 encoder in
    // place.
    view->SetBarType(static_cast<frx2D::TfrxBarcode2DType>(flags));
    return view;
}

TfrxBarcode2DView::~TfrxBarcode2DView() = default;

QString TfrxBarcode2DView::GetDescription() { return report::resourceText("obBarC"); }

void TfrxBarcode2DView::createEncoder(frx2D::TfrxBarcode2DType type)
{
    // Options first: they point at the encoder about to be replaced.
    FProp.reset();
    switch (type) {
    case frx2D::TfrxBarcode2DType::bcCodeDataMatrix:
        FBarCode = std::make_unique<TfrxBarcodeDataMatrix>();
        FProp = std::make_unique<TfrxDataMatrixProperties>();
        break;
    case frx2D::TfrxBarcode2DType::bcCodeQR:
        FBarCode = std::make_unique<TfrxBarcodeQR>();
        FProp = std::make_unique<TfrxQRProperties>();
        break;
    default:
        FBarCode = std::make_unique<TfrxBarcodePDF417>();
        FProp = std::make_unique<TfrxPDF417Properties>();
        break;
    }
    // Binds the fresh options to the fresh encoder, so option setters reach the encoder now in
    // use.
    FProp->SetWhose(FBarCode.get());
    FBarCode->SetFont(Font()->Value());
    FBarType = type;
}

void TfrxBarcode2DView::SetBarType(frx2D::TfrxBarcode2DType v)
{
    const int value = static_cast<int>(v);
    // The int check rejects values outside the three types before anything is replaced, and
    // BarTypeChanged fires only after a replacement.
    if (v == FBarType || value < 0 || value > 2)
        return;
    createEncoder(v);
    emit BarTypeChanged();
}

void TfrxBarcode2DView::SetBarProperties(TfrxBarcode2DProperties* v)
{
    // Copies values into the owned options rather than taking v. Null and the owned object itself
    // are ignored, and options of another type copy nothing.
    if (v && v != FProp.get())
        FProp->Assign(*v);
}

void TfrxBarcode2DView::GetData()
{
    TfrxView::GetData();
    // A data field wins over Expression. The expression is evaluated only when a report is
    // reachable, and an empty one leaves the text as it was.
    if (IsDataField())
        SetText(VarToStr(DataSet()->Value(DataField())));
    else if (!FExpression.isEmpty())
        if (TfrxReport* report = Report())
            SetText(VarToStr(report->Calc(FExpression)));
}

QString TfrxBarcode2DView::Encode()
{
    using platform::roundToInt;
    TfrxBarcode2DBase& bc = *FBarCode;
    // The normalised angle is written back, so a rotation of 100 stays 90 after encoding.
    const int rotation = NormalizeRotation(bc.Rotation());
    bc.SetRotation(rotation);
    bc.SetFont(Font()->Value());
    bc.SetColor(Color() == platform::clNone ? platform::clWhite : Color());

    double w = bc.GetWidth();
    double h = bc.GetHeight();
    double fv = 0;
    double fh = 0;
    if (bc.ShowText() && !bc.FontScaled()) {
        // The text keeps its size whatever the zoom.
        const int f = bc.GetFooterHeight();
        (rotation == 0 || rotation == 180 ? fv : fh) = f;
    }
    if (rotation == 90 || rotation == 270)
        std::swap(w, h);
    const double zoom = EffectiveZoom();
    // Only the part beyond the footer is zoomed. With h of 100, a footer of 20 and zoom 2, height
    // is 20 + 2 * 80 = 180.
    double height = fv + zoom * (h - fv);
    double width = fh + zoom * (w - fh);
    if (Frame()->DropShadow) {
        height += roundToInt(Frame()->ShadowWidth);
        width += roundToInt(Frame()->ShadowWidth);
    }
    SetHeight(height);
    SetWidth(width);
    return ErrorText();
}

void TfrxBarcode2DView::Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    using platform::roundToInt;
    TfrxBarcode2DBase& bc = *FBarCode;
    // Encode runs first so the element's size follows the current text and zoom before drawing
    // begins.
    Encode();

    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    // With an error, only the message is drawn, inset by 2 pixels, with neither background nor
    // frame.
    if (!bc.ErrorText().empty()) {
        canvas.SetPenColor(platform::clBlack);
        canvas.DrawErrorText({ FX + 2, FY + 2, FX1, FY1 }, bc.ErrorText(), scaleY);
        return;
    }
    DrawBackground(canvas);
    // The encoder draws at its own zoom; the template's Zoom comes back
    // after, so the element keeps what the user set.
    const long double zoom = bc.Zoom();
    bc.SetZoom(EffectiveZoom());
    bc.Draw2DBarcode(canvas, FScaleX, FScaleY, FX, FY);
    bc.SetZoom(zoom);
    DrawFrame(canvas);
}

int TfrxBarcode2DView::ModuleDots() const { return frx::ModuleDots(FModuleWidthMM, frx::TargetDpiOf(*this)); }

double TfrxBarcode2DView::EffectiveZoom() const
{
    // Falls back to the template's Zoom when no module width is set or the encoder has no positive
    // pixel width.
    const int dots = ModuleDots();
    if (dots <= 0 || FBarCode->PixelWidth <= 0)
        return static_cast<double>(FBarCode->Zoom());
    // Makes one module of PixelWidth report pixels span the printer dots: if the dots equal 8
    // report pixels and PixelWidth is 4, zoom is 2.
    return frx::DotsToReportPixels(dots, frx::TargetDpiOf(*this)) / FBarCode->PixelWidth;
}

report::Rect TfrxBarcode2DView::GetRealBounds()
{
    // Draw needs a canvas, and a 1 by 1 image at screen resolution supplies one. Draw's sizing of
    // the element is what the bounds below rely on.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    platform::Canvas canvas(painter, false, platform::kScreenPixelsPerInch);
    Draw(canvas, 1, 1, 0, 0);
    return TfrxView::GetRealBounds();
}

void RegisterBarcode2D(ObjectRegistry& objects)
{
    objects.RegisterCategory({ "Barcode", "obCatBarcode", 23 });
    const char* captions[] = { "PDF417", "DataMatrix", "QRCode" };
    // flags is both the index into captions and the TfrxBarcode2DType value, so the order must
    // stay PDF417, DataMatrix, QRCode.
    for (int flags = 0; flags < 3; ++flags)
        objects.RegisterObject({ "Barcode", "TfrxBarcode2DView", captions[flags], flags,
            [](QObject* owner, int f) -> TfrxComponent* { return TfrxBarcode2DView::DesignCreate(owner, f); } });
}

void UnregisterBarcode2D(ObjectRegistry& objects) { objects.UnregisterClass("TfrxBarcode2DView"); }

void RegisterBarcode2DScript(ScriptRegistry& script)
{
    // The value lists as the script engine has always received them.
    script.AddEnum("TfrxBarcode2DType", "bcCodePDF417, bcCodeDataMatrix, bcCodeQR");
    script.AddEnum(
        "TQRCodeEncoding", "qrAuto, qrNumeric, qrAlphanumeric, qrISO88591, qrUTF8NoBOM, qrUTF8BOM, qrShift_JIS");
    script.AddEnum("TQRErrorLevels", "ecL, ecM, ecQ, ecH");
    script.AddEnum("DatamatrixEncoding", "Auto, Ascii, C40, Txt, Base256, X12, Edifact");
    script.AddEnum("DatamatrixSymbolSize",
        "AutoSize, Size10x10, Size12x12, Size8x18, Size14x14, Size8x32, Size16x16, Size12x26, Size18x18, "
        "Size20x20, Size12x36, Size22x22, Size16x36, Size24x24, Size26x26, Size16x48, Size32x32, Size36x36, "
        "Size40x40,Size44x44, Size48x48, Size52x52, Size64x64, Size72x72, Size80x80, Size88x88, Size96x96, "
        "Size104x104, Size120x120, Size132x132, Size144x144");
    script.AddEnum("PDF417ErrorCorrection",
        " AutoCorr, Level0, Level1, Level2, Level3, Level4, Level5, Level6, "
        "Level7, Level8");
    script.AddEnum("PDF417CompactionMode", "AutoCompaction, TextComp, Numeric, Binary");
    script.AddClass("TfrxBarcode2DProperties", "TPersistent");
    script.AddClass("TfrxPDF417Properties", "TfrxBarcode2DProperties");
    script.AddClass("TfrxDataMatrixProperties", "TfrxBarcode2DProperties");
    script.AddClass("TfrxQRProperties", "TfrxBarcode2DProperties");
    script.AddClass("TfrxBarcode2DView", "TfrxView");
}
