/*
 * Fills a designer registry with the engine's entries, then the linear and two-dimensional barcode
 * palette entries and one editor factory per view class name. designReport registers template
 * classes first, builds a fresh registry, and hands both to the engine's three-argument designer.
 */
#include "elements/designer/frxBarcodeDesigner.h"

#include "elements/Registration.h"
#include "elements/designer/frxBarcode2DEditor.h"
#include "elements/designer/frxBarcodeEditor.h"
#include "elements/linear/frxBarcode.h"
#include "elements/linear/frxBarcodeRTTI.h"
#include "elements/matrix/frxBarcode2D.h"
#include "report/designer/frxDesigner.h"

void RegisterBarcodeDesigner(report::DesignerRegistry& registry)
{
    RegisterLinearBarcode(registry.objects);
    RegisterBarcode2D(registry.objects);
    // The class name string is the key the designer uses to pick the editor; each call makes a new
    // editor bound to that document and component.
    registry.RegisterEditor(QStringLiteral("TfrxBarCodeView"),
        [](report::DesignerDocument& d, TfrxComponent& c) { return std::make_unique<TfrxBarcodeEditor>(d, c); });
    registry.RegisterEditor(QStringLiteral("TfrxBarcode2DView"),
        [](report::DesignerDocument& d, TfrxComponent& c) { return std::make_unique<TfrxBarcode2DEditor>(d, c); });
}

namespace elements {

void registerDesignerEntries(report::DesignerRegistry& registry)
{
    report::registerEngineDesignerObjects(registry);
    RegisterBarcodeDesigner(registry);
}

} // namespace elements

namespace report {

bool designReport(TfrxReport& report, QWidget* parent)
{
    // Copy and paste make objects by class name, as the template reader does.
    elements::registerTemplateClasses();
    // A local registry per call, so nothing registered here outlives this designer session.
    DesignerRegistry registry;
    elements::registerDesignerEntries(registry);
    return report::designReport(report, parent, registry);
}

} // namespace report
