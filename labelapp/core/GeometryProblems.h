#pragma once
// The check before printing names the template's geometry that cannot print
// (a paper of no size, a band of negative height, label columns beyond the
// paper) as well as the rows whose barcodes cannot: the layout would refuse
// that page anyway, and the check is where the user looks first.
#include "labelapp/core/LabelCheck.h"

#include <vector>

class TfrxReport;

namespace labelapp {

// The geometry problems of the report's template as check lines (row 0,
// written "all" since every label has them; no item, text or symbology;
// the message names the element and the value), followed by `rows`.
[[nodiscard]] std::vector<LabelProblem> withGeometryProblems(const TfrxReport& report, std::vector<LabelProblem> rows);

} // namespace labelapp
