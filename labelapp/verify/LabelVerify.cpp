#include "labelapp/verify/LabelVerify.h"

#include "barcode/matrix/pdf417/frxBarcodePDF417.h"
#include "elements/linear/frxBarcodDraw.h"
#include "elements/linear/frxBarcode.h"
#include "elements/matrix/frxBarcode2D.h"
#include "labelapp/core/GeometryProblems.h"
#include "labelapp/verify/Pdf417SelfCheck.h"
#include "labelapp/verify/SymbolGeometry.h"
#include "labelapp/verify/SymbolPicture.h"
#include "labelapp/verify/SymbolReader.h"
#include "platform/system/AnsiCodePage.h"
#include "report/model/frxPage.h"
#include "report/views/frxLineView.h"
#include "report/views/frxMemoView.h"
#include "report/views/frxPictureView.h"

#include <QStringList>
#include <algorithm>
#include <exception>
#include <optional>

namespace labelapp {
namespace {

    constexpr double kMmPerPixel = 25.4 / 96;
    constexpr double kMinDots = 2;
    // Modules pictured beyond the quiet zone, for the reader to find its edge.
    constexpr double kPictureModules = 6;

    QString mm(double pixels) { return QString::number(pixels * kMmPerPixel, 'f', 2); }

    QString fromAnsi(const std::string& s) { return QString::fromStdU16String(platform::fromAnsi(s)); }

    // What the reader should give back: the data the bars carry as zbar
    // reports it. None: the reader's conventions for the symbology differ
    // (start/stop or check characters, field separators) and any read counts.
    std::optional<QString> expectedLinear(TfrxBarCodeView& v)
    {
        const TfrxBarcode& bc = v.BarCode();
        switch (static_cast<TfrxBarcodeType>(v.BarType())) {
        case bcCodeEAN13:
        case bcCodeEAN8:
        case bcCodeUPC_A:
            return fromAnsi(bc.EncodedText());
        case bcCodeUPC_E0:
            return QStringLiteral("0") + fromAnsi(bc.EncodedText());
        case bcCode128:
        case bcCode128A:
        case bcCode128B:
        case bcCode128C:
            return fromAnsi(PrintedText(static_cast<TfrxBarcodeType>(v.BarType()), bc.Text()));
        default:
            return std::nullopt;
        }
    }

    // zbar does not read these at all.
    bool zbarReads(TfrxBarcodeType t)
    {
        return t != bcCodeMSI && t != bcCodePostNet && t != bcCode_2_5_industrial && t != bcCode_2_5_matrix
            && t != bcCodeUPC_E1 && t != bcCodeUPC_Supp2 && t != bcCodeUPC_Supp5;
    }

    // The decoders hand back bytes; the text may have gone in as UTF-8 or
    // in the ANSI code page.
    bool sameText(const QByteArray& read, const QString& expected)
    {
        return QString::fromUtf8(read) == expected
            || QString::fromStdU16String(platform::fromAnsi(read.toStdString())) == expected;
    }

    QString shown(const QByteArray& read)
    {
        QString s = QString::fromUtf8(read);
        for (QChar& c : s)
            if (c.unicode() < 0x20)
                c = u'?';
        return s;
    }

    // The reasons a scanner would stumble over that geometry can tell; a cut
    // quiet zone apart, since a two-dimensional symbol that reads all the
    // same finds itself by its own patterns.
    struct Obstacles {
        QStringList quietZone;
        QStringList others;
        [[nodiscard]] QString all() const { return (others + quietZone).join(QStringLiteral("; ")); }
    };

    Obstacles obstacles(const CheckedSymbol& s, const SymbolGeometry& g, int dpi)
    {
        Obstacles found;
        QStringList& reasons = found.others;
        const double dots = g.module * dpi / 96.0;
        if (dots < kMinDots - 1e-9)
            reasons << QStringLiteral("modules of %1 mm are %2 printer dots at %3 dpi, fewer than 2")
                           .arg(mm(g.module), QString::number(dots, 'f', 1))
                           .arg(dpi);
        const double room[4]
            = { g.symbol.left, g.symbol.top, s.labelWidth - g.symbol.right, s.labelHeight - g.symbol.bottom };
        for (int side = 0; side < 4; ++side) {
            const double need = g.quietModules[side] * g.module;
            if (need > 0 && room[side] < need - 0.01)
                found.quietZone << QStringLiteral(
                    "the label's %1 edge cuts the quiet zone (%2 modules, %3 mm; %4 mm left)")
                                       .arg(QString::fromLatin1(sideName(static_cast<Side>(side))))
                                       .arg(g.quietModules[side])
                                       .arg(mm(need), mm(std::max(room[side], 0.0)));
        }
        // Only ink counts: a text's box may reach over the symbol where its
        // letters do not.
        for (QObject* child : s.band.children()) {
            auto* other = qobject_cast<TfrxView*>(child);
            if (!other || other == &s.view || !other->Visible)
                continue;
            auto* memo = qobject_cast<TfrxMemoView*>(other);
            const bool mayCover = memo || qobject_cast<TfrxPictureView*>(other) || qobject_cast<TfrxLineView*>(other)
                || qobject_cast<TfrxBarCodeView*>(other) || qobject_cast<TfrxBarcode2DView*>(other);
            const Box box { other->Left(), other->Top(), other->Left() + other->Width(),
                other->Top() + other->Height() };
            if (!mayCover || !box.overlaps(g.symbol))
                continue;
            const double left = other->Left();
            const double top = other->Top();
            const double width = other->Width();
            const double height = other->Height();
            bool inked = false;
            try {
                other->GetData();
                inked = printsInside(*other, dpi, g.symbol);
            } catch (const std::exception&) {
                inked = true; // it could not say what it prints
            }
            // Drawing may size a barcode element; the template keeps its own.
            other->SetLeft(left);
            other->SetTop(top);
            other->SetWidth(width);
            other->SetHeight(height);
            if (inked)
                reasons << (memo ? QStringLiteral("the text %1 is over the bars").arg(other->objectName())
                                 : QStringLiteral("%1 is over the bars").arg(other->objectName()));
        }
        return found;
    }

    SymbolFinding failure(const QString& message) { return { message }; }

    SymbolFinding unreliable(const QString& why)
    {
        return why.isEmpty() ? SymbolFinding {} : failure(QStringLiteral("will not scan reliably: ") + why);
    }

    QString pdf417Fault(TfrxBarcode2DView& v)
    {
        const auto* pdf = dynamic_cast<const TfrxBarcodePDF417*>(&v.BarCode());
        if (!pdf)
            return {};
        const std::string fault = checkPdf417({ pdf->Codewords(), pdf->DataColumns(), pdf->ModuleRows(),
            pdf->ErrorLevel(), [pdf](int row, int column) { return pdf->IsDark(row, column); }, pdf->ModuleColumns() });
        return QString::fromStdString(fault);
    }

} // namespace

SymbolFinding verifySymbol(const CheckedSymbol& s, int dpi)
{
    auto* linear = qobject_cast<TfrxBarCodeView*>(&s.view);
    auto* matrix = qobject_cast<TfrxBarcode2DView*>(&s.view);
    if (!linear && !matrix)
        return {};
    // Sized to its symbol first, so that only the symbol's neighbourhood
    // (its quiet zone and some) need be pictured and read.
    if (linear)
        (void)linear->Encode();
    else
        (void)matrix->Encode();
    const SymbolGeometry geometry = symbolGeometry(s.view);
    const Box& box = geometry.symbol;
    double around = 0;
    for (double modules : geometry.quietModules)
        around = std::max(around, (modules + kPictureModules) * geometry.module);
    const Box window { std::min(box.left - around, s.view.Left()), std::min(box.top - around, s.view.Top()),
        std::max(box.right + around, s.view.Left() + s.view.Width()),
        std::max(box.bottom + around, s.view.Top() + s.view.Height()) };
    const QImage picture = printedPicture(s.view, s.labelWidth, s.labelHeight, dpi, window);
    const Obstacles found = obstacles(s, geometry, dpi);
    const QString why = found.all();
    if (picture.isNull())
        return failure(QStringLiteral("the label is too large to picture at %1 dpi").arg(dpi));

    std::optional<QString> expected;
    SymbolReader reader = SymbolReader::Zbar;
    if (linear) {
        if (!zbarReads(static_cast<TfrxBarcodeType>(linear->BarType())))
            return unreliable(why);
        expected = expectedLinear(*linear);
    } else {
        switch (matrix->BarType()) {
        case frx2D::TfrxBarcode2DType::bcCodePDF417: {
            // No reader: the structure stands in for one.
            const QString fault = pdf417Fault(*matrix);
            if (!fault.isEmpty())
                return failure(QStringLiteral("the PDF417 symbol is malformed: ") + fault);
            return unreliable(why);
        }
        case frx2D::TfrxBarcode2DType::bcCodeDataMatrix:
            reader = SymbolReader::Dmtx;
            break;
        default:
            break;
        }
        expected = matrix->Text();
    }

    std::vector<QByteArray> read;
    try {
        read = readSymbols(picture, reader);
    } catch (const SymbolReaderMissing& missing) {
        // Never a pass: nothing has read the symbol.
        return failure(QStringLiteral("cannot be verified: ") + QString::fromStdString(missing.what()));
    }
    if (read.empty())
        return failure(why.isEmpty() ? QStringLiteral("does not read at %1 dpi").arg(dpi)
                                     : QStringLiteral("does not read at %1 dpi: ").arg(dpi) + why);
    if (expected) {
        bool matched = false;
        for (const QByteArray& r : read)
            matched = matched || sameText(r, *expected);
        if (!matched)
            return failure(QStringLiteral("reads as \"%1\" instead of \"%2\"").arg(shown(read.front()), *expected));
    }
    // It reads here, on a perfect picture; a scanner on paper has less to go
    // on. A two-dimensional symbol whose only fault is a quiet zone cut by
    // the label's edge has its finder patterns to go by: worth a warning.
    if (matrix && found.others.isEmpty() && !found.quietZone.isEmpty())
        return { QStringLiteral("reads, but ") + found.quietZone.join(QStringLiteral("; ")), true };
    return unreliable(why);
}

std::vector<LabelProblem> checkAndVerifyLabels(
    const ItemList& list, TfrxReport& report, int dpi, const CheckProgress& progress)
{
    return checkLabels(
        list, report, [dpi](const CheckedSymbol& s) { return verifySymbol(s, dpi); }, progress);
}

std::vector<LabelProblem> runLabelCheck(
    const ItemList& list, TfrxReport& report, std::optional<int> verifyDpi, const CheckProgress& progress)
{
    std::vector<LabelProblem> rows = verifyDpi ? checkAndVerifyLabels(list, report, *verifyDpi, progress)
                                               : checkLabels(list, report, {}, progress);
    return withGeometryProblems(report, groupRepeatedProblems(std::move(rows), list));
}

} // namespace labelapp
