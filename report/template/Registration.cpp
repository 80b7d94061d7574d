#include "report/template/Registration.h"

#include "report/data/frxDBComponents.h"
#include "report/data/frxDialogControls.h"
#include "report/extraviews/frxElements.h"
#include "report/model/frxPage.h"
#include "report/template/frxClassFactory.h"
#include "report/views/frxViews.h"

#include <mutex>

namespace report {

void registerTemplateClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        frxRegisterClass<TfrxReportPage>();
        frxRegisterClass<TfrxReportTitle>();
        frxRegisterClass<TfrxPageHeader>();
        frxRegisterClass<TfrxMasterData>();
        frxRegisterClass<TfrxPageFooter>();
        frxRegisterClass<TfrxReportSummary>();
        frxRegisterEnumerations(frx::staticMetaObject);
        frxRegisterDBComponents();
        frxRegisterDialogControls();
        frxRegisterClass<TfrxMemoView>();
        frxRegisterClass<TfrxSysMemoView>();
        frxRegisterClass<TfrxLineView>();
        frxRegisterClass<TfrxShapeView>();
        frxRegisterClass<TfrxPictureView>();
        frxRegisterElementClasses();
    });
}

} // namespace report
