/*
 * Forwards the window's design request to the report library's designer.
 */
#include "labelapp/window/ReportDesign.h"

#include "elements/designer/frxBarcodeDesigner.h"

namespace labelapp {

void designReport(TfrxReport& report, QWidget* parent) { report::designReport(report, parent); }

} // namespace labelapp
