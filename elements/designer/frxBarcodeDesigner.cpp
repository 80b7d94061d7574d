#include "elements/designer/frxBarcodeDesigner.h"

#include "elements/Registration.h"
#include "elements/designer/frxBarcode2DEditor.h"
#include "elements/designer/frxBarcodeEditor.h"
#include "elements/linear/frxBarcode.h"
#include "elements/linear/frxBarcodeRTTI.h"
#include "elements/matrix/frxBarcode2D.h"
#include "report/designer/frxDesigner.h"

void RegisterBarcodeDesigner(TfrxDesignerRegistry& registry)
{
    RegisterLinearBarcode(registry.objects);
    RegisterBarcode2D(registry.objects);
    registry.RegisterEditor(QStringLiteral("TfrxBarCodeView"),
        [](TfrxDesignerDocument& d, TfrxComponent& c) { return std::make_unique<TfrxBarcodeEditor>(d, c); });
    registry.RegisterEditor(QStringLiteral("TfrxBarcode2DView"),
        [](TfrxDesignerDocument& d, TfrxComponent& c) { return std::make_unique<TfrxBarcode2DEditor>(d, c); });
}

namespace elements {

void registerDesignerEntries(TfrxDesignerRegistry& registry)
{
    frxRegisterEngineDesignerObjects(registry);
    RegisterBarcodeDesigner(registry);
}

} // namespace elements

bool frxDesignReport(TfrxReport& report, QWidget* parent)
{
    // Copy and paste make objects by class name, as the template reader does.
    elements::registerTemplateClasses();
    TfrxDesignerRegistry registry;
    elements::registerDesignerEntries(registry);
    return frxDesignReport(report, parent, registry);
}
