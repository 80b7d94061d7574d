#pragma once
// What label tests share about the symbols on a 3 x 8 sheet of 70 x 37 mm
// labels: an EAN-13 of the record's code on a label, the check digit it
// prints, and one label cut out of a page picture.
#include "elements/linear/frxBarcode.h"
#include "report/model/frxPage.h"

#include <QImage>
#include <string>

namespace testsupport {

// An EAN-13 of the data set's field CODE, check digit computed, 80 report
// pixels high, its corner at 20, 30 of the label.
inline TfrxBarCodeView* addEan13(TfrxMasterData* master, double zoom = 1.0)
{
    auto* bc = new TfrxBarCodeView(master);
    bc->setObjectName(QStringLiteral("BarCode1"));
    bc->SetBarType(frxBarcodeTypes::bcCodeEAN13);
    bc->SetCalcCheckSum(true);
    bc->SetDataSetName(master->DataSetName);
    bc->SetDataField(QStringLiteral("CODE"));
    bc->SetLeft(20);
    bc->SetTop(30);
    bc->SetHeight(80);
    bc->SetZoom(zoom);
    return bc;
}

// The twelve digits with their EAN check digit.
inline std::string withCheckDigit(const std::string& body)
{
    int sum = 0;
    for (std::size_t i = 0; i < body.size(); ++i)
        sum += (body[i] - '0') * (i % 2 ? 3 : 1);
    return body + std::to_string((10 - sum % 10) % 10);
}

// Label `index` (along the rows) of a page picture of a 3 x 8 sheet.
inline QImage labelOf(const QImage& page, int index, double dpi = 300)
{
    const double w = 70 / 25.4 * dpi;
    const double h = 37 / 25.4 * dpi;
    return page.copy(
        static_cast<int>((index % 3) * w), static_cast<int>((index / 3) * h), static_cast<int>(w), static_cast<int>(h));
}

} // namespace testsupport
