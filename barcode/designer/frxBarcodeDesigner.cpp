/*
 * Registers the barcode elements with the report designer and opens it on a report.
 * RegisterBarcodeDesigner adds the linear and 2D object kinds to the registry and ties each view
 * class name to the editor that serves its menu and double-click. frxDesignReport registers the
 * classes and enumerations needed to create objects by class name, fills a fresh registry with the
 * engine's objects and then the barcode ones, and opens the designer with it.
 */
#include "barcode/designer/frxBarcodeDesigner.h"

#include "barcode/designer/frxBarcode2DEditor.h"
#include "barcode/designer/frxBarcodeEditor.h"
#include "barcode/linear/frxBarcode.h"
#include "barcode/linear/frxBarcodeRTTI.h"
#include "barcode/matrix/frxBarcode2D.h"
#include "report/designer/frxDesigner.h"
#include "report/frxClassFactory.h"
#include "report/frxViews.h"

void RegisterBarcodeDesigner(TfrxDesignerRegistry& registry)
{
    RegisterLinearBarcode(registry.objects);
    RegisterBarcode2D(registry.objects);
    registry.RegisterEditor(QStringLiteral("TfrxBarCodeView"),
        [](TfrxDesignerDocument& d, TfrxComponent& c) { return std::make_unique<TfrxBarcodeEditor>(d, c); });
    registry.RegisterEditor(QStringLiteral("TfrxBarcode2DView"),
        [](TfrxDesignerDocument& d, TfrxComponent& c) { return std::make_unique<TfrxBarcode2DEditor>(d, c); });
}

bool frxDesignReport(TfrxReport& report, QWidget* parent)
{
    // Copy and paste make objects by class name, as the template reader does.
    frxRegisterEngineClasses();
    frxRegisterViewClasses();
    frxRegisterClass<TfrxBarCodeView>();
    frxRegisterClass<TfrxBarcode2DView>();
    frxRegisterEnumerations(frxBarcodeTypes::staticMetaObject);
    frxRegisterEnumerations(frx2D::staticMetaObject);
    TfrxDesignerRegistry registry;
    frxRegisterEngineDesignerObjects(registry);
    RegisterBarcodeDesigner(registry);
    return frxDesignReport(report, parent, registry);
}
