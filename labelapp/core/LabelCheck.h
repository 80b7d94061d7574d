#pragma once
// Check before printing: every barcode element of the label template is
// encoded for every item row that prints, so a symbol that cannot be made or
// that runs off its label is found before the preview, not as a red text on
// page 37. Copies of a row are one label record repeated, and a text already
// checked on an element is not encoded again.
#include <QString>
#include <functional>
#include <vector>

class TfrxReport;
class TfrxMasterData;
class TfrxView;

namespace labelapp {

class ItemList;

struct LabelProblem {
    int row = 0; // 1-based row of the item list
    QString item; // the row's item code
    QString text; // what the element encodes for it
    QString symbology; // "EAN13", "QRCode", ...
    QString message; // the encoder's, or why the symbol does not fit
};

// One symbol that encoded and fits, as a further check sees it: the element
// holds the record's text at its design geometry, on a label of the band's
// size (report pixels). The check may move and size the element; the walk
// puts it back.
struct CheckedSymbol {
    TfrxView& view;
    TfrxMasterData& band;
    double labelWidth;
    double labelHeight;
};
// Returns why the symbol would not serve, empty when it would.
using SymbolCheck = std::function<QString(const CheckedSymbol&)>;

// The report holds the template and reads the label table that
// expandItemList filled from `list`. Problems come in row order, then in
// the elements' order on the band. The elements are left as they were.
// `further`, when given, runs once per element and distinct text that
// encoded and fits (verifying what will print).
[[nodiscard]] std::vector<LabelProblem> checkLabels(
    const ItemList& list, TfrxReport& report, const SymbolCheck& further = {});

// One line of the batch's --check output:
// row<TAB>item<TAB>text<TAB>symbology<TAB>message
[[nodiscard]] QString problemLine(const LabelProblem& problem);

} // namespace labelapp
