#include "elements/linear/frxBarcode.h"

#include "elements/linear/frxBarcodDraw.h"
#include "platform/system/AnsiCodePage.h"
#include "platform/system/Rounding.h"
#include "report/engine/frxReport.h"
#include "report/model/frxModuleSize.h"
#include "report/model/frxRes.h"

#include <QImage>
#include <QPainter>
#include <cmath>

static_assert(frxBarcodeTypes::bcCodeEAN128C + 1 == kBarcodeTypeCount);

namespace {

// Module units printed outside the bars: the EAN-13 and UPC-A number system
// digit on the left, the UPC check digit on the right.
int leftMargin(TfrxBarcodeType t) { return t == bcCodeEAN13 || t == bcCodeUPC_A ? 8 : 0; }
int rightMargin(TfrxBarcodeType t) { return t == bcCodeUPC_A || t == bcCodeUPC_E0 || t == bcCodeUPC_E1 ? 9 : 0; }

// The encoder's messages quote its text, which is in the ANSI code page.
QString failureText(const std::exception& e) { return QString::fromStdU16String(platform::fromAnsi(e.what())); }

// No label holds a linear symbol of more characters: a text of megabytes
// (a template's, or a field's blob) would take seconds and a gigabyte of
// bars for every label before it could fail for its length.
constexpr qsizetype kMaxTextLength = 4096;

} // namespace

TfrxBarCodeView::TfrxBarCodeView(QObject* owner)
    : TfrxView(owner)
    , FBarCode(std::make_unique<TfrxBarcode>())
{
    // The text under the bars never grows beyond 9 points.
    Font()->SetRule([](platform::Font& f) {
        if (f.Size > 9)
            f.Size = 9;
    });
}

TfrxBarCodeView* TfrxBarCodeView::DesignCreate(QObject* owner, int flags)
{
    auto* view = new TfrxBarCodeView(owner);
    if (flags >= 0 && flags < kBarcodeTypeCount)
        view->SetBarType(static_cast<frxBarcodeTypes::TfrxBarcodeType>(flags));
    return view;
}

TfrxBarCodeView::~TfrxBarCodeView() = default;

QString TfrxBarCodeView::GetDescription() { return report::resourceText("obBarC"); }

void TfrxBarCodeView::GetData()
{
    TfrxView::GetData();
    if (IsDataField()) {
        FText = VarToStr(DataSet()->Value(DataField()));
    } else if (!FExpression.isEmpty()) {
        if (TfrxReport* report = Report())
            FText = VarToStr(report->Calc(FExpression));
    }
}

QString TfrxBarCodeView::Encode()
{
    TfrxBarcode& bc = *FBarCode;
    const auto typ = static_cast<TfrxBarcodeType>(FBarType);
    bc.SetAngle(FRotation);
    bc.Font() = Font()->Value();
    bc.SetChecksum(FCalcCheckSum);
    bc.SetTyp(typ);
    bc.SetRatio(FWideBarRatio);
    bc.SetColor(platform::clWhite);
    const double w0 = Width();
    FErrorText.clear();
    if (FText.size() > kMaxTextLength) {
        bc.SetText("12345678");
        FErrorText = QStringLiteral("Text too long: %1 characters (maximum %2)").arg(FText.size()).arg(kMaxTextLength);
        return FErrorText;
    }
    bc.SetText(platform::toAnsi(FText.toStdU16String()));

    if (FZoom < 0.0001)
        FZoom = 1;
    const bool along = FRotation == 0 || FRotation == 180;
    try {
        const int n = bc.Width();
        const double length = (leftMargin(typ) + n + rightMargin(typ)) * ModulePixels();
        if (along)
            SetWidth(length);
        else
            SetHeight(length);
    } catch (const std::exception& e) {
        bc.SetText("12345678");
        FErrorText = failureText(e);
    }

    if (FHAlign == frx::haRight)
        SetLeft(Left() + w0 - Width());
    else if (FHAlign == frx::haCenter)
        SetLeft(Left() + (w0 - Width()) / 2);
    return FErrorText;
}

void TfrxBarCodeView::Draw(platform::Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    using platform::roundToInt;
    TfrxBarcode& bc = *FBarCode;
    const auto typ = static_cast<TfrxBarcodeType>(FBarType);
    const int L = leftMargin(typ);
    const int R = rightMargin(typ);
    Encode();

    BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    DrawBackground(canvas);
    if (!FErrorText.isEmpty()) {
        canvas.DrawErrorText({ FX + 2, FY + 2, FX1, FY1 }, FErrorText.toStdU16String(), scaleY);
    } else {
        // The margins come off the left and right edges at every rotation.
        const platform::Rect rect = ModuleDots() > 0
            ? snappedBarsRect(
                L, R, FBarCode->Width(), ModulePixels() * (FRotation == 90 || FRotation == 270 ? scaleY : scaleX))
            : platform::Rect { FX + roundToInt(L * scaleX), FY, FX1 - roundToInt(R * scaleX), FY1 };
        try {
            DrawBarcode(bc, canvas, rect, FShowText);
        } catch (const std::exception& e) {
            // Cannot happen for a text just measured; show it all the same.
            FErrorText = failureText(e);
        }
    }
    DrawFrame(canvas);
}

int TfrxBarCodeView::ModuleDots() const { return frx::ModuleDots(FModuleWidthMM, frx::TargetDpiOf(*this)); }

double TfrxBarCodeView::ModulePixels() const
{
    const int dots = ModuleDots();
    return dots > 0 ? frx::DotsToReportPixels(dots, frx::TargetDpiOf(*this)) : FZoom;
}

platform::Rect TfrxBarCodeView::snappedBarsRect(int L, int R, int n, double m) const
{
    using platform::roundToInt;
    // Bars start a whole number of modules from the element's corner and
    // span n modules, and their length is whole modules too: the picture is
    // then stretched by exactly m both ways, so at the target resolution
    // (m whole) every bar edge falls on a dot edge. The margin before the
    // bars is the one the turned symbol's start lies behind.
    const int lead = FRotation == 180 || FRotation == 90 ? R : L;
    const int bars = roundToInt(n * m);
    const int start = roundToInt(lead * m);
    if (FRotation == 90 || FRotation == 270) {
        const int across = roundToInt(std::round((FX1 - FX) / m) * m);
        return { FX, FY + start, FX + across, FY + start + bars };
    }
    const int across = roundToInt(std::round((FY1 - FY) / m) * m);
    return { FX + start, FY, FX + start + bars, FY + across };
}

report::Rect TfrxBarCodeView::GetRealBounds()
{
    using platform::roundToInt;
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    platform::Canvas canvas(painter, false, platform::kScreenPixelsPerInch);
    Draw(canvas, 1, 1, 0, 0);

    report::Rect bounds = TfrxView::GetRealBounds();
    double lo = 0;
    double hi = 0;
    if (FRotation == 0 || FRotation == 180) {
        canvas.SetFont(Font()->Value());
        const double tw = canvas.TextWidth(platform::fromAnsi(FBarCode->Text()));
        if (Width() < tw)
            lo = hi = roundToInt((tw - Width()) / 2) + 2;
    }
    const auto typ = static_cast<TfrxBarcodeType>(FBarType);
    // The digits outside the bars: 8 report pixels by the Zoom rule, 8
    // modules when the module is given in millimetres.
    const double digit = ModuleDots() > 0 ? 8 * ModulePixels() : 8;
    if (typ == bcCodeEAN13 || typ == bcCodeUPC_A)
        lo = digit;
    if (typ == bcCodeUPC_A || typ == bcCodeUPC_E0 || typ == bcCodeUPC_E1)
        hi = digit;
    switch (FRotation) {
    case 0:
        bounds.Left -= lo;
        bounds.Right += hi;
        break;
    case 90:
        bounds.Bottom += lo;
        bounds.Top -= hi;
        break;
    case 180:
        bounds.Left -= hi;
        bounds.Right += lo;
        break;
    case 270:
        bounds.Bottom += hi;
        bounds.Top -= lo;
        break;
    default:
        break;
    }
    return bounds;
}
