#pragma once
// Check before printing: every barcode element of the label template is
// encoded for every item row that prints, so a symbol that cannot be made or
// that runs off its label is found before the preview, not as a red text on
// page 37. Copies of a row are one label record repeated, and a text already
// checked on an element is not encoded again.
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

class TfrxReport;
class TfrxMasterData;
class TfrxView;

namespace labelapp {

class ItemList;

struct LabelProblem {
    int row = 0; // 1-based row of the item list; 0 when it stands for every row
    QString item; // the row's item code
    QString text; // what the element encodes for it
    QString symbology; // "EAN13", "QRCode", ...; empty for the row's quantity
    QString message; // the encoder's, or why the labels would not be what the row says
    // The labels print and read, but with less to spare than they should:
    // worth knowing, no reason to hold the run back.
    bool warning = false;
    int rows = 1; // the printing rows it stands for (groupRepeatedProblems)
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
// Why the symbol would not serve; an empty message when it would.
struct SymbolFinding {
    QString message;
    bool warning = false;
};
using SymbolCheck = std::function<SymbolFinding(const CheckedSymbol&)>;

// (rows done, rows in all); false stops the check with LabelCheckCancelled.
using CheckProgress = std::function<bool(int done, int total)>;

class LabelCheckCancelled : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "the check was cancelled"; }
};

// The report holds the template and reads the label table that
// expandItemList filled from `list`. Problems come in row order, then in
// the elements' order on the band; a row's quantity comes first. The
// elements are left as they were. `further`, when given, runs once per
// element and distinct text that encoded and fits (verifying what will
// print).
[[nodiscard]] std::vector<LabelProblem> checkLabels(
    const ItemList& list, TfrxReport& report, const SymbolCheck& further = {}, const CheckProgress& progress = {});

// Why a quantity makes other labels than it says (2.5 makes 2, -1 none);
// empty when it makes exactly as many, or none on purpose (empty, 0).
[[nodiscard]] QString quantityProblem(std::optional<double> qty);

// A finding that every printing row of the list has in the same words (a
// template's matter, not a row's) becomes one problem with row 0 and
// `rows` set, where the first of them stood. A single printing row keeps
// its own.
[[nodiscard]] std::vector<LabelProblem> groupRepeatedProblems(std::vector<LabelProblem> problems, const ItemList& list);

// Whether any problem stops the labels from being what the list says.
[[nodiscard]] bool hasFailures(const std::vector<LabelProblem>& problems);

// The reason as a clerk reads it: "warning: " for a warning, "all 300
// rows: " for a group, then the message.
[[nodiscard]] QString problemReason(const LabelProblem& problem);

// One line of the batch's --check output:
// row<TAB>item<TAB>text<TAB>symbology<TAB>reason; the row is "all" for a group.
[[nodiscard]] QString problemLine(const LabelProblem& problem);

} // namespace labelapp
