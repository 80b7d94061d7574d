/*
 * Registers the engine's classes, the view classes and the two barcode views with their
 * enumerations, once per process, so that templates naming them can be read.
 */
#include "labelapp/core/TemplateClasses.h"

#include "barcode/linear/frxBarcode.h"
#include "barcode/matrix/frxBarcode2D.h"
#include "report/frxClassFactory.h"
#include "report/frxViews.h"

#include <mutex>

namespace labelapp {

void registerTemplateClasses()
{
    static std::once_flag once;
    // std::call_once makes a second or concurrent call wait for the first and then do nothing.
    std::call_once(once, [] {
        frxRegisterEngineClasses();
        frxRegisterViewClasses();
        frxRegisterClass<TfrxBarCodeView>();
        frxRegisterClass<TfrxBarcode2DView>();
        frxRegisterEnumerations(frxBarcodeTypes::staticMetaObject);
        frxRegisterEnumerations(frx2D::staticMetaObject);
    });
}

} // namespace labelapp
