/*
 * Registers, once per process, the engine's template classes, both barcode view classes, their
 * enumerations, and the ZPL writer as the raw printer format.
 */
#include "elements/Registration.h"

#include "elements/linear/frxBarcode.h"
#include "elements/matrix/frxBarcode2D.h"
#include "elements/zpl/frxExportZPL.h"
#include "report/print/frxPrint.h"
#include "report/template/Registration.h"
#include "report/template/frxClassFactory.h"

#include <mutex>

namespace elements {

void registerTemplateClasses()
{
    static std::once_flag once;
    // call_once runs the lambda a single time even when several threads call at once; later calls
    // return without registering again.
    std::call_once(once, [] {
        report::registerTemplateClasses();
        report::registerClass<TfrxBarCodeView>();
        report::registerClass<TfrxBarcode2DView>();
        report::registerEnumerations(frxBarcodeTypes::staticMetaObject);
        report::registerEnumerations(frx2D::staticMetaObject);
        report::setRawPrinterFormat({ frxZplResolutionSupported, frxWriteZPL });
    });
}

} // namespace elements
