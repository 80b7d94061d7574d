#pragma once
// The barcode elements in the designer: their palette entries in the
// "Barcode" category and their component editors, and the designer as the
// label program opens it.
class QWidget;
namespace report {
class DesignerRegistry;
} // namespace report
class TfrxReport;

void RegisterBarcodeDesigner(report::DesignerRegistry& registry);

namespace elements {
// Every designer entry of a label: the engine's palette entries and bands
// and the barcode elements' entries and editors. The designer's one
// registration entry point, beside elements::registerTemplateClasses.
void registerDesignerEntries(report::DesignerRegistry& registry);
} // namespace elements

namespace report {

// The designer with the engine's elements and both barcode elements, opened
// modally on the report; returns when it closes (true when the template was
// saved).
bool designReport(TfrxReport& report, QWidget* parent);

} // namespace report
