#pragma once
// Verify what will print: every distinct symbol of the check before printing
// is printed alone on its label at the printer's resolution and read back by
// an independent decoder (zbar, libdmtx; a PDF417 symbol, for which there is
// no reader here, is checked against its structure instead). A symbol that
// does not read, or reads as something else, joins the check's problems
// with what would stop a scanner: modules narrower than two printer dots, a
// quiet zone the label's edge cuts, a text or picture over the bars.
#include "labelapp/core/LabelCheck.h"

#include <optional>

namespace labelapp {

inline constexpr int kDefaultVerifyDpi = 300;

// Why the symbol would not scan; empty when it reads as it should and
// nothing stands in its way. A QR Code or Data Matrix that reads although
// the label's edge cuts its quiet zone is a warning. Leaves the element
// sized to its symbol.
[[nodiscard]] SymbolFinding verifySymbol(const CheckedSymbol& symbol, int dpi);

// The check before printing with every distinct symbol verified at `dpi`.
[[nodiscard]] std::vector<LabelProblem> checkAndVerifyLabels(
    const ItemList& list, TfrxReport& report, int dpi, const CheckProgress& progress = {});

// The check as the window and the batch run it before printing: every row's
// symbols (each distinct one verified at `verifyDpi` when given), findings
// every printing row shares said once, the template's geometry first.
[[nodiscard]] std::vector<LabelProblem> runLabelCheck(
    const ItemList& list, TfrxReport& report, std::optional<int> verifyDpi, const CheckProgress& progress = {});

} // namespace labelapp
