#include "labelapp/window/ReportDesign.h"

#include "barcode/designer/frxBarcodeDesigner.h"

namespace labelapp {

void designReport(TfrxReport& report, QWidget* parent) { frxDesignReport(report, parent); }

} // namespace labelapp
