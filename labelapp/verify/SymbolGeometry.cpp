#include "labelapp/verify/SymbolGeometry.h"

#include "elements/linear/frxBarcode.h"
#include "elements/matrix/frxBarcode2D.h"

#include <algorithm>
#include <utility>

namespace labelapp {
namespace {

    // Module units the element keeps beside the bars for printed digits (the
    // drawing takes them off the element's ends).
    int digitsBefore(TfrxBarcodeType t) { return t == bcCodeEAN13 || t == bcCodeUPC_A ? 8 : 0; }
    int digitsAfter(TfrxBarcodeType t) { return t == bcCodeUPC_A || t == bcCodeUPC_E0 || t == bcCodeUPC_E1 ? 9 : 0; }

    // Light modules a scanner needs before the first bar and after the last:
    // the EAN/UPC family's own margins, ten for the rest.
    std::pair<int, int> linearQuietZone(TfrxBarcodeType t)
    {
        switch (t) {
        case bcCodeEAN13:
            return { 11, 7 };
        case bcCodeEAN8:
            return { 7, 7 };
        case bcCodeUPC_A:
            return { 9, 9 };
        case bcCodeUPC_E0:
        case bcCodeUPC_E1:
            return { 9, 7 };
        case bcCodeUPC_Supp2:
        case bcCodeUPC_Supp5:
            return { 7, 5 };
        default:
            return { 10, 10 };
        }
    }

    SymbolGeometry linearGeometry(TfrxBarCodeView& v)
    {
        SymbolGeometry g;
        const TfrxBarcode& bc = v.BarCode();
        const auto typ = static_cast<TfrxBarcodeType>(v.BarType());
        const double zoom = v.Zoom();
        int narrow = 0;
        for (int w : bc.Modules())
            if (w > 0 && (narrow == 0 || w < narrow))
                narrow = w;
        g.module = std::max(narrow, 1) * zoom;
        const double before = digitsBefore(typ) * zoom;
        const double after = digitsAfter(typ) * zoom;
        const auto [lead, trail] = linearQuietZone(typ);
        const Box e { v.Left(), v.Top(), v.Left() + v.Width(), v.Top() + v.Height() };
        g.symbol = e;
        auto& q = g.quietModules;
        // Where the symbol starts: left at 0, right at 180, bottom at 90
        // (turned counter-clockwise), top at 270.
        switch (v.Rotation()) {
        case 90:
            g.symbol.top += after;
            g.symbol.bottom -= before;
            q[int(Side::Bottom)] = lead;
            q[int(Side::Top)] = trail;
            break;
        case 180:
            g.symbol.left += after;
            g.symbol.right -= before;
            q[int(Side::Right)] = lead;
            q[int(Side::Left)] = trail;
            break;
        case 270:
            g.symbol.top += before;
            g.symbol.bottom -= after;
            q[int(Side::Top)] = lead;
            q[int(Side::Bottom)] = trail;
            break;
        default:
            g.symbol.left += before;
            g.symbol.right -= after;
            q[int(Side::Left)] = lead;
            q[int(Side::Right)] = trail;
            break;
        }
        return g;
    }

    SymbolGeometry matrixGeometry(TfrxBarcode2DView& v)
    {
        SymbolGeometry g;
        const TfrxBarcode2DBase& bc = v.BarCode();
        const double zoom = v.Zoom();
        const int rotation = NormalizeRotation(v.Rotation());
        const bool turned = rotation == 90 || rotation == 270;
        const double quiet = bc.QuietZone * zoom;
        double across = bc.ModuleColumns() * bc.PixelWidth * zoom;
        double down = bc.ModuleRows() * bc.PixelHeight * zoom;
        if (turned)
            std::swap(across, down);
        double textBand = 0;
        if (bc.ShowText())
            textBand = bc.GetFooterHeight() * (bc.FontScaled() ? zoom : 1.0);
        double left = v.Left() + quiet;
        double top = v.Top() + quiet;
        if (rotation == 180)
            top += textBand;
        else if (rotation == 270)
            left += textBand;
        g.symbol = { left, top, left + across, top + down };
        // The module image may hold light modules of its own around the
        // symbol (QR Code's quiet zone); the symbol is where the dark ones are.
        int firstRow = bc.ModuleRows(), lastRow = -1, firstColumn = bc.ModuleColumns(), lastColumn = -1;
        for (int r = 0; r < bc.ModuleRows(); ++r)
            for (int c = 0; c < bc.ModuleColumns(); ++c)
                if (bc.IsDark(r, c)) {
                    firstRow = std::min(firstRow, r);
                    lastRow = std::max(lastRow, r);
                    firstColumn = std::min(firstColumn, c);
                    lastColumn = std::max(lastColumn, c);
                }
        if (lastRow >= 0) {
            const double pw = bc.PixelWidth * zoom;
            const double ph = bc.PixelHeight * zoom;
            const double rowsBefore = firstRow * ph, rowsAfter = (bc.ModuleRows() - 1 - lastRow) * ph;
            const double columnsBefore = firstColumn * pw, columnsAfter = (bc.ModuleColumns() - 1 - lastColumn) * pw;
            // Rows run down at 0, left to right at 90 (columns upwards), up at
            // 180, right to left at 270 (columns downwards).
            double inset[4] = { columnsBefore, rowsBefore, columnsAfter, rowsAfter }; // left, top, right, bottom
            if (rotation == 90)
                inset[0] = rowsBefore, inset[1] = columnsAfter, inset[2] = rowsAfter, inset[3] = columnsBefore;
            else if (rotation == 180)
                inset[0] = columnsAfter, inset[1] = rowsAfter, inset[2] = columnsBefore, inset[3] = rowsBefore;
            else if (rotation == 270)
                inset[0] = rowsAfter, inset[1] = columnsBefore, inset[2] = rowsBefore, inset[3] = columnsAfter;
            g.symbol.left += inset[0];
            g.symbol.top += inset[1];
            g.symbol.right -= inset[2];
            g.symbol.bottom -= inset[3];
        }
        // A PDF417 module is PixelWidth wide and a row taller; the others are square.
        double modulesQuiet = 4; // QR Code
        g.module = std::min(bc.PixelWidth, bc.PixelHeight) * zoom;
        switch (v.BarType()) {
        case frx2D::TfrxBarcode2DType::bcCodePDF417:
            g.module = bc.PixelWidth * zoom;
            modulesQuiet = 2;
            break;
        case frx2D::TfrxBarcode2DType::bcCodeDataMatrix:
            modulesQuiet = 1;
            break;
        default:
            break;
        }
        g.quietModules.fill(modulesQuiet);
        return g;
    }

} // namespace

SymbolGeometry symbolGeometry(TfrxView& view)
{
    if (auto* linear = qobject_cast<TfrxBarCodeView*>(&view))
        return linearGeometry(*linear);
    if (auto* matrix = qobject_cast<TfrxBarcode2DView*>(&view))
        return matrixGeometry(*matrix);
    return {};
}

const char* sideName(Side side)
{
    switch (side) {
    case Side::Left:
        return "left";
    case Side::Top:
        return "top";
    case Side::Right:
        return "right";
    default:
        return "bottom";
    }
}

} // namespace labelapp
